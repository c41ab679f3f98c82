// The display base of the game object: the 32-bit back buffer every drawing operation writes
// into, one dirty column span per screen row, presentation of the dirty spans to the window,
// window or full-screen mode, the untextured drawing primitives, and the engine's message box.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "platform/pixel_loops.h"

class CImage32;
class CAnimation;
struct PixelLoops;

// A rectangle, right and bottom exclusive.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  // left <= x < right and top <= y < bottom: an empty rectangle holds no point.
  bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
  bool operator==(const Rect&) const = default;
};
// The intersection; all zeros when the two do not meet.
Rect IntersectRect(const Rect& a, const Rect& b);

// Half-open column range [min, max) of one row; empty when min >= max.
struct DirtySpan {
  int min = 0, max = 0;
  bool operator==(const DirtySpan&) const = default;
};

// The quiet frames (frames in which nothing changes by itself) of something that will not change
// by itself at all.
constexpr int kQuietForever = 0x7FFFFFFF;

// One vertex of a shaded mesh.
struct MeshVertex {
  float x, y;
  std::uint32_t colour;  // 0xAARRGGBB
};

class CDisplay {
 public:
  explicit CDisplay(host::Host& host);
  virtual ~CDisplay();
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  host::Host& Host() const { return host_; }

  // Logs the machine, makes the back buffer (ScreenWidth x ScreenHeight, zeroed) and the dirty
  // table (all dirty), and sets the window or full-screen mode. False when there is no window.
  // When full screen cannot be set the display starts in the window.
  bool Init(bool windowed);
  void Shutdown();

  bool IsWindowed() const { return windowed_; }
  // Switches between window and full screen; falls back to the previous mode on failure.
  virtual void ToggleFullScreen();
  // Draws a rectangle of an image of an animation; the game routes it through its screen effect.
  virtual void DrawAnimation(CImage32* image, CAnimation* animation, int id, float x0, float y0, float x1, float y1,
                             int srcX0, int srcY0, int srcX1, int srcY1, std::uint32_t argb, int blend);
  // The hit-map colour (0x00BBGGRR, 0xFFFFFFFF outside the map) under the pointer.
  virtual void OnPixelHit(std::uint32_t colour, int id);
  // A file was read and decoded while the game ran (a picture first used): the game keeps that
  // time out of its animations. The base does nothing.
  virtual void OnBlockingLoad() {}
  // The one home of the engine's message boxes (CP932 texts); returns when the player answered.
  // The base asks the host's box; the game draws its own in its window once it has one.
  virtual host::MessageBoxResult ShowMessageBox(std::string_view text, std::string_view caption,
                                                host::MessageBoxButtons buttons);

  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  bool IsDisplayReady() const { return displayReady_; }

  // The back buffer: Width() x Height() pixels 0xAARRGGBB, row-major; empty before Init.
  std::uint32_t* Pixels() { return pixels_.data(); }
  const std::uint32_t* Pixels() const { return pixels_.data(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The row's dirty span; {width, 0} (empty) for rows outside the table.
  DirtySpan Span(int row) const;

  // Widens the spans of the rows of the rectangle (clipped to the screen) to cover it.
  void MarkDirty(Rect rect);
  void MarkAllDirty() { MarkDirty({0, 0, width_, height_}); }
  // Narrows [*x0, *x1) to the row's dirty span; the range may come out empty.
  void ClipToDirtySpan(int row, int* x0, int* x1) const;
  void ClearDirty();
  // The rows [first, end) outside which no row is dirty (empty when nothing is): loops over the
  // screen's rows start and stop there, so a frame that changes a few rows walks only those.
  struct RowRange { int first, end; };
  RowRange DirtyRows() const { return {dirtyFirst_, dirtyEnd_}; }
  // Whether any row has a dirty span; whether any row of [top, bottom) has.
  bool AnyDirty() const;
  bool AnyDirtyRows(int top, int bottom) const;
  // The whole dirty table, and a table merged back into it (each row widened to cover its span):
  // what a modal layer sets aside while it owns the picture.
  const std::vector<DirtySpan>& DirtyTable() const { return dirty_; }
  void MarkDirtyTable(const std::vector<DirtySpan>& spans);
  // Every pixel inside the dirty spans := 0.
  void EraseDirty();
  // Uploads the dirty spans (rows with equal spans in one upload), shows them and empties the
  // table. A lost picture marks the whole screen dirty. Nothing happens when nothing is dirty.
  void Present();

  // Untextured primitives, clipped to the screen and to the dirty spans.
  void DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, std::uint32_t colour0,
                    std::uint32_t colour1, std::uint32_t colour2);
  void DrawMesh(const MeshVertex* vertices, int columns, int rows);
  void DrawGradientQuad(int x0, int y0, int x1, int y1, std::uint32_t topLeft, std::uint32_t topRight,
                        std::uint32_t bottomRight, std::uint32_t bottomLeft);
  void FillRect(int x0, int y0, int x1, int y1, std::uint32_t argb);

  // The inner loops in use: the widest set the processor has (chosen by Init), else plain.
  const PixelLoops& Loops() const { return *loops_; }
  bool UsesSimd() const;
  void SetSimd(bool on);  // for tests and benchmarks: the widest set, or the plain one
  void SetLoops(const PixelLoops& loops) { loops_ = &loops; }

  // Makes the back buffer and dirty table without a window (tests, tools).
  void CreateBackBuffer(int width, int height);
  // Exchanges the back buffer with a buffer of the same size (nothing happens otherwise), so a
  // picture can be drawn into a second buffer with the drawing operations, and back.
  void SwapBackBuffer(PixelBuffer& other) {
    if (other.size() == pixels_.size()) pixels_.swap(other);
  }

 protected:
  host::Host& host_;
  bool active_ = false;
  bool displayReady_ = false;
  bool windowed_ = true;

 private:
  void WidenDirtyRows(int first, int end);
  std::vector<DirtySpan> dirty_;
  int dirtyFirst_ = 0, dirtyEnd_ = 0;  // see DirtyRows
  PixelBuffer pixels_;
  int width_ = 0, height_ = 0;
  bool simdAvailable_ = false;
  const PixelLoops* loops_;
};

// Formats the message printf-style (at most 259 bytes, cut on a character boundary) and shows it
// with the display's ShowMessageBox, caption "error", one OK button. Without a display the text
// goes to standard error.
void ShowErrorBox(CDisplay* display, const char* format, ...) __attribute__((format(printf, 2, 3)));
