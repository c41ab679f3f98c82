// A scene layout from a .scn file: named rectangular controls, each with an image (a cell grid
// and a source offset inside it) and an opacity, plus a background image and a nominal size.
// Screens find controls by name, hit-test their rectangles, draw them and mark them dirty.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/image32.h"
#include "platform/size.h"

struct SceneControl {
  Rect rect;             // from POS; right and bottom exclusive
  int srcX = 0, srcY = 0;  // from SRC
  std::string name;      // from NAME, "" when absent
  CImage32* image = nullptr;  // from the layout's image cache
  int alpha = 255;       // 0..255
};

class CSceneLayout {
 public:
  // More controls than this in one file are read past and dropped.
  static constexpr std::size_t kMaxControls = 4096;

  // Loads the layout; a missing file shows "%s ファイルが開けません" and leaves it empty. game
  // is the display that images draw into and dirty rectangles are marked on; not owned. The
  // pictures the file names are decoded at their first use (a control's or the background's
  // image asked for, drawn or sized), each against the layout's own folder, and the display is
  // told of the blocking load: a layout's pictures that are never shown cost nothing.
  CSceneLayout(CDisplay* game, const std::string& path);
  ~CSceneLayout();
  CSceneLayout(const CSceneLayout&) = delete;
  CSceneLayout& operator=(const CSceneLayout&) = delete;

  // The image of that name (as written in the file), loaded on first use against the current
  // base folder; null for a null or empty name. A missing file gives an empty image.
  CImage32* GetImage(const char* name);
  // Index of the first control with exactly that name; -1 when none.
  int FindControl(const char* name) const;
  // The control's rectangle (without the origin); empty outside the controls.
  Rect GetControlRect(int index) const;
  Rect GetNamedControlRect(const char* name) const;
  // The named control's image size; (0, 0) without such a control or image.
  Size GetImageSize(const char* name) const;
  void SetOrigin(int x, int y) {
    originX_ = x;
    originY_ = y;
  }
  int OriginX() const { return originX_; }
  int OriginY() const { return originY_; }
  const char* GetFileName() const { return fileName_.c_str(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  CImage32* Background() const { return Resolve(-1); }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  const SceneControl& Control(int index) const {
    Resolve(index);
    return controls_[static_cast<std::size_t>(index)];
  }

  // Keyboard navigation: among the named controls that exist with a non-empty rectangle, in
  // reading order (top, then left), the one step places after current (an index into names),
  // wrapping around. The first in reading order when current is -1; current itself when it is
  // not among them; -1 from -1 when none qualifies.
  int NextControl(const char* const* names, int count, int current, int step) const;
  // Null name: the background and every control; "": the background and the unnamed controls;
  // any other name: the controls of that name. alpha is the caller's fade (0..1), cell the
  // cell of the image grid (0 first), shift the position in an image wider than its control
  // (0 left end, 1 right end). Returns the control count.
  int Draw(const char* name, float alpha, int cell, float shift);
  // One control, or the background for index -1.
  void DrawControl(int index, float alpha, int cell, float shift);
  // Marks what Draw with the same name would draw dirty. Returns the control count.
  int Invalidate(const char* name);

 private:
  void Load();
  // The image of control index (-1: the background), decoded now when it has not been yet.
  CImage32* Resolve(int index) const;

  CDisplay* game_;
  // Filled as pictures are first used (Resolve is const, as the accessors that use it are).
  mutable std::map<std::string, std::unique_ptr<CImage32>> images_;
  mutable std::vector<SceneControl> controls_;
  mutable CImage32* background_ = nullptr;
  // The picture names from the file not decoded yet: per control, and the background's.
  mutable std::vector<std::string> pendingImages_;
  mutable std::string pendingBackground_;
  std::string fileName_;
  int originX_ = 0, originY_ = 0;
  int width_ = 0, height_ = 0;
};
