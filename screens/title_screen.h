// The title (the screen task of MODE_TITLE): a layout chosen by the settings' "タイトル画面"
// rows, a greeting voice chosen by their "タイトルボイス" rows, the title music, and fifteen
// items, each a control of the layout by its name: two starts, continue, configuration, the
// three extras on the extras layout system\title\omake.scn, quit and five web addresses.
// Choosing a start or an extra fades the screen to black first.
#pragma once

#include <array>
#include <memory>

#include "game/modes.h"
#include "game/scene_layout.h"
#include "screens/screen_fade.h"

class CGame;

enum TitleItem : int {
  TITLE_START = 0,
  TITLE_CONTINUE = 1,
  TITLE_CONFIG = 2,
  TITLE_ALBUM = 3,
  TITLE_FLASHBACK = 4,
  TITLE_MUSIC = 5,
  TITLE_EXTRAS = 6,
  TITLE_QUIT = 7,
  TITLE_START2 = 8,
  TITLE_BACK = 9,
  TITLE_WEB = 10,  // 10 .. 14: "Web", "Web1" .. "Web4"
  TITLE_ITEM_COUNT = 15,
};

// The items' names (CP932), by index: the controls of the layouts and the voices' keys.
const std::array<const char*, TITLE_ITEM_COUNT>& TitleItemNames();

class CTitleScreen final : public CScreenTask {
 public:
  enum Phase { kFadeIn = 0, kChoosing = 1, kFadeOut = 2 };

  explicit CTitleScreen(CGame& game);
  ~CTitleScreen() override;
  CTitleScreen(const CTitleScreen&) = delete;
  CTitleScreen& operator=(const CTitleScreen&) = delete;

  int Update(int frames, int x, int y) override;  // always 1
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override;  // always 1
  int OnCancel() override;                                           // always 1
  void Draw(int x, int y) override;

  // The action of the highlighted item; 'repeat' is set for a held key, which opens no web
  // address a second time.
  void ChooseItem(bool repeat = false);

  Phase GetPhase() const { return phase_; }
  int FadeCounter() const { return fade_.counter; }
  const CSceneLayout& Layout() const { return *layouts_[0]; }
  const CSceneLayout* ExtrasLayout() const { return layouts_[1].get(); }

 private:
  CSceneLayout* Shown() const;
  void Highlight(int item);  // the voice, the cursor sound and both controls redrawn
  void InvalidateItem(int item);
  void StartFadeOut();
  void PlayTitleVoice();
  void LeaveTitle(int item);

  CGame& game_;
  Phase phase_ = kFadeIn;
  ScreenFade fade_;
  std::array<std::unique_ptr<CSceneLayout>, 2> layouts_;
};

// The task of MODE_TITLE: the flashback list when a replay comes back to it, else a new title,
// greeted with the voice "タイトル" when the title is entered from another mode.
std::unique_ptr<CScreenTask> CreateTitleModeScreen(CGame& game, bool enteredFromOtherMode);
