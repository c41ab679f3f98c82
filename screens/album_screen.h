// The album, an extra of the title: the pictures of system\album\list.csv by category, in pages
// of thumbnails (bg.scn), with the completion and each picture's variant counts; a seen picture
// opens in a full-screen viewer (image.scn over it) that steps through the row's seen variants
// (a cross-fade) and the category's seen rows (through black), pans a picture larger than the
// screen, and may offer the row's wallpaper expression. Shift held hides the viewer's overlay.
// Runs in MODE_TITLE.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/modes.h"
#include "game/scene_layout.h"
#include "platform/animation.h"
#include "screens/screen_fade.h"

class CGame;
class CCsvTable;

class CAlbumScreen final : public CScreenTask {
 public:
  enum State { kFadeIn = 0, kList = 1, kViewer = 2, kCrossFade = 3, kThroughBlack = 4, kPan = 5, kFadeOut = 6 };

  explicit CAlbumScreen(CGame& game);
  ~CAlbumScreen() override;
  CAlbumScreen(const CAlbumScreen&) = delete;
  CAlbumScreen& operator=(const CAlbumScreen&) = delete;

  int Update(int frames, int x, int y) override;  // always 1
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override;  // always 1
  int OnCancel() override;                                           // always 1
  void Draw(int x, int y) override;

  void SelectCategory(int category);
  void SetPage(int page);
  void ShowPicture(int position, int variant);
  void StepPicture(int direction);
  void AdvanceViewer();

  // The variant a row opens on: 0 when seen, else the first seen one among those the row has,
  // 0 when none. Bits are the seen flags modulo 32, as they are stored.
  static int FirstSeenVariant(std::uint32_t flags, int variants);

  State GetState() const { return state_; }
  int Counter() const { return counter_; }
  int Page() const { return page_; }
  int Cursor() const { return cursor_; }
  int Category() const { return category_; }
  int Completion() const { return completion_; }
  int ViewerIndex() const { return viewerIndex_; }
  int ViewerVariant() const { return viewerVariant_; }
  int Blend() const { return blend_; }
  int PanX() const { return panX_; }
  int PanY() const { return panY_; }
  bool OverlayVisible() const { return overlay_; }
  const std::vector<int>& Rows() const { return rows_; }

 private:
  std::string Cell(int row, int column) const;
  int Variants(int row) const;  // cells from "画像" up to the first empty one
  std::uint32_t Seen(int row) const;
  bool RowSeen(int position) const;
  int RowAt(int position) const;  // -1 outside the category's rows
  void ComputeCompletion();
  void BackToList(const char* sound);
  void Enter(State state);
  void KeepOutgoing();

  CGame& game_;
  State state_ = kFadeIn;
  int counter_ = 0;
  int page_ = 0, pageCount_ = 1, perPage_ = 1, category_ = 0, cursor_ = 0;
  int viewerIndex_ = 0, viewerVariant_ = 0, blend_ = 0, completion_ = 0;
  bool overlay_ = true;
  int panDirection_ = 0, panX_ = 0, panY_ = 0, outPanX_ = 0, outPanY_ = 0;
  CCsvTable* list_ = nullptr;
  int pictureColumn_ = -1;
  std::unique_ptr<CSceneLayout> layout_, viewer_;
  SlotPictures slots_{0};
  std::unique_ptr<CImage32> frame_;
  std::unique_ptr<CAnimation> current_, outgoing_;
  std::vector<int> rows_;
};
