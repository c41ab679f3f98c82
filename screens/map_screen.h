// The town map (the screen task of MODE_MAP): a layout whose controls are the map's places. The
// schedule (map_schedule.h) gives each place a script, a person and messages; the player points
// at a place, clicks it, reads its after-move message, and the map fades out into the place's
// script (called, so that the map comes back when it ends, or jumped to with the GOTO flag).
//
// Controls used by name: any named control is a place, drawn while it is hovered; "背景:<place>"
// behind the hovered place, "地名:<place>" over the people; "メッセージ" the message window,
// "テキスト" its text area (left and top place the first line), "カーソル" the click-wait icon's
// corner ("テキスト" without it); "クイックセーブ" and "クイックロード" buttons, drawn while the
// pointer is over them; "AP1", "AP2", ... the action points; the date digits of DrawDateDigits.
// Without the layout the screen shows nothing and offers nothing but the quick keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/modes.h"
#include "game/scene_layout.h"
#include "platform/animation.h"

class CGame;
struct GameDateTime;
struct SettingsState;

// One place: a control of the layout, filled by the schedule (all empty at construction).
struct CMapPlace {
  std::unique_ptr<CAnimation> person;  // null when none stands there
  int row = -1;                        // the schedule row whose script the place runs
  std::string script;                  // empty: the place cannot be chosen
  std::string message;                 // shown while the place is hovered
  std::string afterMessage;            // typed after the place is chosen
};

enum class MapPhase { kFadeIn = 0, kChoosing = 1, kAfterMove = 2, kFadeOut = 3, kFinished = 4 };

struct MapScreenState {
  int hovered = -1;  // the hovered place, -1 for none
  MapPhase phase = MapPhase::kFadeIn;
  int fade = 0;          // frames of the fade, 0 .. FadeFrames
  std::string message;   // the after-move message being typed; empty when none is up
  int shown = 0;         // bytes of it shown, 0 .. its length
  bool overQuickSave = false, overQuickLoad = false;  // the pointer at the last update
};

class CMapScreen final : public CScreenTask {
 public:
  // Loads the layout (resolved from the root), fills the places from the schedule, which may
  // start a place-less event at once (the screen is then finished), and plays the BGM on channel 1.
  CMapScreen(CGame& game, std::string schedule, const std::string& layoutName, std::string bgm, bool jump);
  ~CMapScreen() override;
  CMapScreen(const CMapScreen&) = delete;
  CMapScreen& operator=(const CMapScreen&) = delete;

  int Update(int frames, int x, int y) override;  // 0 once the chosen event has started
  // The hover follows the pointer position that Update is given.
  void OnMouseMove(std::uint32_t flags, int x, int y) override {}
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override;  // 1 when it advanced the message
  int OnCancel() override;  // 1 when it took back a chosen place
  void Draw(int x, int y) override;

  void SetPhase(MapPhase phase);
  // Shows the rest of the typed message, or closes it when it is all shown.
  void AdvanceMessage();
  // Fills the places from the schedule (map_schedule.cpp); people are resolved against the
  // layout file's folder.
  void LoadSchedule(const std::string& schedule, const std::string& layoutPath);

  MapPhase Phase() const { return s_.phase; }
  int Hovered() const { return s_.hovered; }
  int FadeCounter() const { return s_.fade; }
  const std::string& Message() const { return s_.message; }
  int ShownCount() const { return s_.shown; }
  const std::vector<CMapPlace>& Places() const { return places_; }
  const CSceneLayout& Layout() const { return *layout_; }

 private:
  bool StepFade(int frames);  // true once the fade was already full
  void Hover(int x, int y);
  int PlaceAt(int x, int y) const;
  int RunChosenEvent();
  bool OpenEventScript(const std::string& script);
  void PlayBgm();
  void MarkPlace(int place);
  void MarkText(std::string_view text, int count);
  void MarkQuickButtons(int x, int y);
  Rect ClickWaitIconRect() const;
  void DrawPlaceControls(const char* prefix);
  void DrawActionPoints();
  void DrawMessageWindow();
  void DrawMessageText(std::string_view text, int count);
  // The schedule's part (map_schedule.cpp).
  void GiveMessages(int place, const std::string& message, const std::string& afterMessage);
  bool StartPlacelessEvent(const std::string& script, int row);
  void PlacePerson(int place, const std::string& person, const std::string& layoutPath);

  CGame& game_;
  const std::string schedule_;  // the schedule file; also names the event-seen set of its rows
  const std::string bgm_;
  const bool jump_;
  std::unique_ptr<CSceneLayout> layout_;
  std::vector<CMapPlace> places_;  // one per layout control, in control order
  MapScreenState s_;
};

std::unique_ptr<CScreenTask> CreateMapScreen(CGame& game, const std::string& schedule, const std::string& layoutName,
                                             const std::string& bgm, bool jump);

// The layout of map 'map' at the time of day of 'date': the slot is the last threshold of the
// settings' "時刻" row reached (the first threshold is never compared; minutes compared
// unsigned), the name entry map x slots + slot of the "マップN" table; empty outside the table.
std::string MapLayoutName(const SettingsState& settings, const GameDateTime& date, int map);

// The lines of a map message as they are drawn: broken at '/', the first 'count' bytes (-1: all),
// a double-byte character cut by the count shown whole, a lead byte without its trail dropped.
std::vector<std::string> MapMessageLines(std::string_view text, int count);
