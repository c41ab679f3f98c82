// The music room, an extra of the title: the pieces of system\music\list.csv as a list of titles
// in the control "ファイル" (a scroll bar when they do not fit), optional thumbnail slots in
// pages, play, stop, previous and next piece, the playing piece's picture and the share of
// pieces heard. Pieces the game has not played are locked. The list and the slots designate the
// same piece: the track page x slots + cursor. Runs in MODE_TITLE; the music goes on after it.
#pragma once

#include <memory>

#include "game/modes.h"
#include "game/scene_layout.h"
#include "screens/screen_fade.h"

class CGame;
class CCsvTable;

// The list's lines: line height, visible lines, and the scroll bar's parts, all from the list
// control, the line height and the number of pieces. A list under three lines has a bar with
// its arrows but no track, no thumb and no drag.
struct MusicListGeometry {
  MusicListGeometry(const Rect& list, int lineHeight, int rows);
  Rect list;             // the control "ファイル"
  int lineHeight = 0;    // L, 0 without a font
  int visible = 1;       // V
  int rows = 0;
  bool bar = false;      // more pieces than lines
  bool track = false;    // the bar has a track (V >= 3) for its thumb
  int Bottom() const;    // top + V x L
  int TrackLength() const { return track ? (visible - 2) * lineHeight : 0; }
  int ThumbTop(int first) const;
  int ThumbBottom(int first) const;
  int MaxFirst() const { return rows > visible ? rows - visible : 0; }
};

class CMusicRoomScreen final : public CScreenTask {
 public:
  enum State { kFadeIn = 0, kIdle = 1, kFadeOut = 2 };

  explicit CMusicRoomScreen(CGame& game);
  ~CMusicRoomScreen() override;  // ends a drag; the music goes on
  CMusicRoomScreen(const CMusicRoomScreen&) = delete;
  CMusicRoomScreen& operator=(const CMusicRoomScreen&) = delete;

  int Update(int frames, int x, int y) override;  // always 1
  void OnMouseMove(std::uint32_t flags, int x, int y) override;
  void OnLButtonDown(std::uint32_t flags, int x, int y) override;
  void OnLButtonUp(std::uint32_t flags, int x, int y) override;
  int OnKeyDown(int key, int repeat, std::uint32_t flags) override;  // always 1
  int OnCancel() override;                                           // always 1
  void Draw(int x, int y) override;

  void SetPage(int page);
  void PlayTrack();

  State GetState() const { return state_; }
  int Track() const;  // page x slots + cursor
  int Cursor() const { return cursor_; }
  int Page() const { return page_; }
  int First() const { return first_; }
  int Slots() const { return slots_.Count(); }
  int Completion() const { return completion_; }
  bool HasPicture() const { return picture_ != nullptr; }
  MusicListGeometry Geometry() const;

 private:
  int Rows() const;
  bool Unlocked(std::int64_t track) const;
  void Designate(int track);  // page and cursor of a track, slots reloaded when the page turns
  void ScrollToTrack();
  void StepTrack(int direction);
  void ClickList(int x, int y);

  CGame& game_;
  State state_ = kFadeIn;
  ScreenFade fade_;
  int cursor_ = 0, first_ = 0, page_ = 0, pageCount_ = 1, completion_ = 0;
  int dragFirst_ = 0, dragX_ = 0, dragY_ = 0;
  CCsvTable* list_ = nullptr;
  std::unique_ptr<CSceneLayout> layout_;
  SlotPictures slots_{0};
  std::unique_ptr<CImage32> frame_, picture_;
};
