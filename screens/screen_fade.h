// What the title and the extras share: the fade counter and its black cover, the pages of
// thumbnail slots with their blank and frame pictures, the completion digits and the category
// buttons of a layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/image32.h"

class CSceneLayout;

// A fade of FadeFrames frames: the counter climbs from 0 to FadeFrames, one step per update.
struct ScreenFade {
  int counter = 0;
  // One update of n frames: true (and nothing changes) once the counter has reached
  // FadeFrames; otherwise it climbs by n, held at FadeFrames.
  bool Step(int frames);
  void Restart() { counter = 0; }
  // The black cover while fading in (FadeFrames - counter) and out (counter).
  int InAlpha() const;
  int OutAlpha() const;
};

// a x 255 / frames in 64 bits, held to 0..255; a fade of no frames is black at once.
int FadeAlpha(std::int64_t a, std::int64_t frames);
// Black over the whole screen at that alpha; nothing at 0.
void DrawBlackCover(CDisplay& display, int alpha);

// The number of controls named by format ("サムネイル%d") with 0, 1, 2 ... before the first
// missing one.
int CountNumberedControls(const CSceneLayout& layout, const char* format);
// Pages of perPage slots (at least one slot) for that many rows: rounded up, 0 for no rows.
int PageCount(int rows, int perPage);
// seen x 100 / max(total, 1) in 64 bits.
int Percent(std::int64_t seen, std::int64_t total);
// "達成率3" (hundreds, from 100), "達成率2" (tens, from 10) and "達成率1" (ones) as cells.
void DrawPercentDigits(CSceneLayout& layout, int percent);

// The category buttons under the point, in control order: controls named "カテゴリ" and at
// least one more byte that is an ASCII digit (so "カテゴリ画像%d" is none); their numbers,
// read with saturation at the int range.
std::vector<int> CategoryButtonsAt(const CSceneLayout& layout, int x, int y);
// Whether the layout has the button "カテゴリ%d" of that category.
bool HasCategoryButton(const CSceneLayout& layout, int category);

// The first of folder\name.bmp, .png, .tm2 that exists; the .tm2 name when none does. And the
// frame picture: folder\cursor.png, or cursor.tm2 without it.
std::string BlankImagePath(const std::string& folderAndName);
std::string FramePicturePath(const std::string& folder);

// The pictures of one page of slots, one per slot.
class SlotPictures {
 public:
  explicit SlotPictures(int slots) : pictures_(static_cast<std::size_t>(slots > 0 ? slots : 0)) {}
  // Slot i shows the picture pathOfRow(page x slots + i) gives for a row inside rows, the blank
  // picture past them. Paths are resolved from the root.
  template <class PathOfRow>
  void Load(CDisplay& display, int page, int rows, const std::string& blank, PathOfRow pathOfRow) {
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      const std::int64_t n = std::int64_t{page} * static_cast<std::int64_t>(pictures_.size()) + static_cast<std::int64_t>(i);
      pictures_[i] = LoadPicture(display, n >= 0 && n < rows ? pathOfRow(static_cast<int>(n)) : blank);
    }
    display.MarkAllDirty();
  }
  int Count() const { return static_cast<int>(pictures_.size()); }
  CImage32* At(int i) const {
    return i >= 0 && i < Count() ? pictures_[static_cast<std::size_t>(i)].get() : nullptr;
  }

 private:
  static std::unique_ptr<CImage32> LoadPicture(CDisplay& display, const std::string& path);
  std::vector<std::unique_ptr<CImage32>> pictures_;
};

// The picture at the control's top-left corner, cut to the control's size; nothing without one.
void BlitIntoRect(CImage32* picture, const Rect& rect);
// The selection frame over a slot: the frame picture, or a translucent rectangle without one.
void DrawSlotFrame(CDisplay& display, CImage32* frame, const Rect& rect);
