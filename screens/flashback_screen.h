// The flashback list, an extra of the title: the scenes of system\flashback\list.csv by
// category ("カテゴリ"), in pages of thumbnail slots ("サムネイル%d" of bg.scn). A seen scene
// replays its script ("シナリオ") as a game of its own; when it ends the list comes back at
// the same category, page and slot. Runs in MODE_TITLE.
#pragma once

#include <memory>
#include <vector>

#include "game/modes.h"
#include "game/scene_layout.h"
#include "screens/screen_fade.h"

class CGame;
class CCsvTable;

class CFlashbackScreen final : public CScreenTask {
 public:
  enum State { kFadeIn = 0, kBrowsing = 1, kFadeToReplay = 2, kFadeToTitle = 3 };

  // fromTitle starts at the first category, page and slot; otherwise (back from a replay) at
  // the remembered ones.
  CFlashbackScreen(CGame& game, bool fromTitle);
  ~CFlashbackScreen() override;
  CFlashbackScreen(const CFlashbackScreen&) = delete;
  CFlashbackScreen& operator=(const CFlashbackScreen&) = delete;

  int Update(int frames, int x, int y) override;  // always 1
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override;  // always 1
  int OnCancel() override;                                           // always 1
  void Draw(int x, int y) override;

  void SelectCategory(int category, int page, int cursor);
  void SetPage(int page);
  void ReplayScene();

  State GetState() const { return state_; }
  int PerPage() const { return perPage_; }
  int PageCount() const { return pageCount_; }
  int Completion() const { return completion_; }
  const std::vector<int>& Rows() const { return rows_; }

 private:
  bool RowSeen(std::int64_t position) const;  // a position in the category's rows
  void StartReplay();

  CGame& game_;
  State state_ = kFadeIn;
  ScreenFade fade_;
  int pageCount_ = 0;
  int perPage_ = 1;
  int completion_ = 0;
  CCsvTable* list_ = nullptr;
  std::unique_ptr<CSceneLayout> layout_;
  std::unique_ptr<CImage32> frame_;
  SlotPictures slots_{0};
  std::vector<int> rows_;  // the list's rows of the category, in list order
};
