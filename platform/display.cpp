/*
 * Owns the back buffer and records for each screen row which columns changed, so that erasing,
 * clipping and uploading can skip the rest. Changed areas are marked dirty first, then drawn
 * clipped to the spans; Present uploads them and empties the table once the window has shown them.
 * dirtyFirst_ and dirtyEnd_ bound the rows that may be dirty. Code that widens a span must widen
 * these bounds too, because the loops here visit no row outside them.
 */
#include "platform/display.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/system_info.h"
#include "host/unshown_message_box.h"
#include "platform/animation.h"
#include "platform/engine_globals.h"
#include "platform/log.h"
#include "platform/pixel_loops.h"

Rect IntersectRect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.Empty()) return Rect{};
  return r;
}

// The plain loops are in place from the start, so a buffer made with CreateBackBuffer can be drawn
// into without Init.
CDisplay::CDisplay(host::Host& host) : host_(host), loops_(&PlainPixelLoops()) {}

CDisplay::~CDisplay() = default;

namespace {

void LogMachine(const host::IWindow* window) {
  const host::CpuInfo cpu = host::QueryCpu();
  WriteLog("\nCPU\n");
  WriteLog("CPUID           0x%.8x\n", cpu.features);
  WriteLog("MMX             %s\n", cpu.mmx ? "対応"_sj : "非対応"_sj);
  WriteLog("ベンダーID      %s\n"_sj, cpu.vendor.c_str());

  // The kernel's release numbers stand in the version fields; the platform id is the Linux
  // kernel's (0), and the service-pack line carries the kernel's build string.
  const host::OsInfo os = host::QueryOs();
  WriteLog("\nOS\n");
  WriteLog("dwMajorVersion  %d\n", os.major);
  WriteLog("dwMinorVersion  %d\n", os.minor);
  WriteLog("dwBuildNumber   %d\n", os.build);
  WriteLog("dwPlatformId    %d\n", 0);
  WriteLog("szCSDVersion    %s\n", (os.sysname + " " + os.release + " " + os.version).c_str());

  if (!window) return;
  WriteLog("\nDirectDraw\n");
  WriteLog("ドライバの名前  %s\n"_sj, window->VideoDriverName().c_str());
  WriteLog("ドライバの記述  %s\n"_sj, window->RenderDriverName().c_str());
  WriteLog("liDriverVersion %d %d %d %d\n", 0, 0, 0, 0);
  WriteLog("dwVendorId      %d\n", 0);
  WriteLog("dwDeviceId      %d\n", 0);
  WriteLog("dwSubSysId      %d\n", 0);
  WriteLog("dwRevision      %d\n", 0);
}

}  // namespace

void CDisplay::CreateBackBuffer(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0u);
  // An empty span is {width, 0} so that min and max can widen it directly: at width 800, marking
  // columns 10 to 20 gives min(800, 10) = 10 and max(0, 20) = 20. A span of {0, 0} would keep its
  // left edge at 0.
  dirty_.assign(static_cast<std::size_t>(height_), DirtySpan{width_, 0});
  // Reset before MarkAllDirty, which merges into bounds that are not empty: those of a taller old
  // buffer would send later loops past the end of dirty_.
  dirtyFirst_ = dirtyEnd_ = 0;
  MarkAllDirty();
}

bool CDisplay::Init(bool windowed) {
  const host::CpuInfo cpu = host::QueryCpu();
  simdAvailable_ = cpu.sse2 && SimdPixelLoopsAvailable();
  loops_ = simdAvailable_ ? &SimdPixelLoops() : &PlainPixelLoops();
  // Logged before the window check, so the machine's data is in the log even when Init fails.
  LogMachine(host_.window);
  if (!host_.window || !host_.window->IsCreated()) return false;
  displayReady_ = true;
  active_ = true;
  windowed_ = true;
  CreateBackBuffer(ScreenWidth, ScreenHeight);
  // A saved full-screen choice that this machine cannot honour leaves the game in a window.
  if (!windowed && host_.window->SetFullScreen(true)) windowed_ = false;
  MarkAllDirty();
  return true;
}

void CDisplay::Shutdown() {
  displayReady_ = false;
  active_ = false;
  // Reads windowed_ before the reset below; the other way round, the window would stay in full
  // screen.
  if (!windowed_ && host_.window) host_.window->SetFullScreen(false);
  windowed_ = true;
  pixels_.clear();
  pixels_.shrink_to_fit();
  // With an empty table, MarkDirty and Present return at once, so calls after Shutdown do not
  // touch the freed buffer.
  dirty_.clear();
  dirty_.shrink_to_fit();
  dirtyFirst_ = dirtyEnd_ = 0;
  width_ = height_ = 0;
}

void CDisplay::ToggleFullScreen() {
  if (!host_.window) return;
  const bool wanted = !windowed_;
  // wanted is the next value of windowed_, while SetFullScreen takes the opposite sense: from a
  // window, wanted is false and the call passes true. windowed_ changes only after success.
  if (host_.window->SetFullScreen(!wanted)) {
    windowed_ = wanted;
  } else {
    // Back to the mode we had; the window stays as it was when even that fails.
    host_.window->SetFullScreen(!windowed_);
  }
  MarkAllDirty();
}

void CDisplay::DrawAnimation(CImage32* image, CAnimation* animation, int id, float x0, float y0, float x1, float y1,
                             int srcX0, int srcY0, int srcX1, int srcY1, std::uint32_t argb, int blend) {
  if (animation) animation->DrawRotatedImage(image, id, x0, y0, x1, y1, srcX0, srcY0, srcX1, srcY1, argb);
}

void CDisplay::OnPixelHit(std::uint32_t colour, int id) {}

host::MessageBoxResult CDisplay::ShowMessageBox(std::string_view text, std::string_view caption,
                                                host::MessageBoxButtons buttons) {
  if (host_.messageBox) return host_.messageBox->Show(text, caption, buttons);
  return host::AnswerUnshownMessageBox(text, caption, buttons);
}

// Any set other than the plain one counts as SIMD, including one given to SetLoops.
bool CDisplay::UsesSimd() const { return loops_ != &PlainPixelLoops(); }

void CDisplay::SetSimd(bool on) { loops_ = on ? &SimdPixelLoops() : &PlainPixelLoops(); }

DirtySpan CDisplay::Span(int row) const {
  if (row < 0 || row >= static_cast<int>(dirty_.size())) return DirtySpan{width_, 0};
  return dirty_[static_cast<std::size_t>(row)];
}

void CDisplay::MarkDirty(Rect rect) {
  if (dirty_.empty()) return;
  // Clipping keeps the row numbers below valid as indices into dirty_.
  const Rect r = IntersectRect(rect, Rect{0, 0, width_, height_});
  if (r.left >= r.right || r.top >= r.bottom) return;
  WidenDirtyRows(r.top, r.bottom);
  for (int y = r.top; y < r.bottom; ++y) {
    DirtySpan& s = dirty_[static_cast<std::size_t>(y)];
    // A row has a single span, so separate marks also cover the gap between them: columns 0 to 10
    // and 700 to 710 become 0 to 710.
    s.min = std::min(s.min, r.left);
    s.max = std::max(s.max, r.right);
  }
}

void CDisplay::ClipToDirtySpan(int row, int* x0, int* x1) const {
  const DirtySpan s = Span(row);
  *x0 = std::max(*x0, s.min);
  *x1 = std::min(*x1, s.max);
}

void CDisplay::WidenDirtyRows(int first, int end) {
  // Empty bounds are replaced, not merged. After ClearDirty both are 0, and merging rows 100 to
  // 110 would give 0 to 110.
  if (dirtyFirst_ >= dirtyEnd_) {
    dirtyFirst_ = first;
    dirtyEnd_ = end;
  } else {
    dirtyFirst_ = std::min(dirtyFirst_, first);
    dirtyEnd_ = std::max(dirtyEnd_, end);
  }
}

void CDisplay::ClearDirty() {
  // Rows outside the bounds are already empty, so resetting these empties the whole table.
  for (int y = dirtyFirst_; y < dirtyEnd_; ++y) dirty_[static_cast<std::size_t>(y)] = DirtySpan{width_, 0};
  dirtyFirst_ = dirtyEnd_ = 0;
}

bool CDisplay::AnyDirty() const { return AnyDirtyRows(0, height_); }

bool CDisplay::AnyDirtyRows(int top, int bottom) const {
  // Limiting the range to the dirty bounds also keeps the index inside dirty_ when top is negative
  // or bottom lies below the screen.
  const int end = std::min(bottom, dirtyEnd_);
  for (int y = std::max(top, dirtyFirst_); y < end; ++y)
    if (dirty_[static_cast<std::size_t>(y)].min < dirty_[static_cast<std::size_t>(y)].max) return true;
  return false;
}

void CDisplay::MarkDirtyTable(const std::vector<DirtySpan>& spans) {
  const std::size_t rows = std::min(spans.size(), dirty_.size());
  for (std::size_t y = 0; y < rows; ++y) {
    // Clamped to the present width, as rows is to the present height, so a table set aside from a
    // buffer of another size can be merged. Empty spans must not widen the row bounds.
    const int first = std::max(spans[y].min, 0), end = std::min(spans[y].max, width_);
    if (first >= end) continue;
    WidenDirtyRows(static_cast<int>(y), static_cast<int>(y) + 1);
    dirty_[y].min = std::min(dirty_[y].min, first);
    dirty_[y].max = std::max(dirty_[y].max, end);
  }
}

void CDisplay::EraseDirty() {
  for (int y = dirtyFirst_; y < dirtyEnd_; ++y) {
    int x0 = 0, x1 = width_;
    ClipToDirtySpan(y, &x0, &x1);
    if (x0 < x1)
      std::memset(&pixels_[static_cast<std::size_t>(y) * width_ + x0], 0, static_cast<std::size_t>(x1 - x0) * 4);
  }
}

void CDisplay::Present() {
  if (!displayReady_ || !host_.window || dirty_.empty()) return;
  bool any = false;
  for (int y = dirtyFirst_; y < dirtyEnd_;) {
    const DirtySpan s = dirty_[static_cast<std::size_t>(y)];
    if (s.min >= s.max) {
      ++y;
      continue;
    }
    // Counts the rows below with the same span, to send them as one rectangle: rows 5 to 9 with
    // {10, 200} become one upload, 190 wide and 5 high.
    int n = 1;
    while (y + n < dirtyEnd_ && dirty_[static_cast<std::size_t>(y + n)] == s) ++n;
    host_.window->Upload(pixels_.data(), width_, s.min, y, s.max - s.min, n);
    any = true;
    y += n;
  }
  if (!any) return;
  // The spans are cleared only after a successful flip; cleared earlier, a failed frame would
  // never be sent again.
  if (host_.window->Flip()) {
    ClearDirty();
  } else {
    // The window lost its picture (a mode change, a reset render target): send it all again.
    MarkAllDirty();
  }
}

void ShowErrorBox(CDisplay* display, const char* format, ...) {
  char buffer[260];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // After a formatting error the buffer's content cannot be relied on, so the box shows an empty
  // text. For a long message n is the uncut length, which may exceed the buffer, so it is not used
  // as a size.
  if (n < 0) buffer[0] = '\0';
  // vsnprintf cuts at a byte; a lone lead byte left at the end would eat the terminator's place.
  std::string_view text = cp932::SafeCut(buffer, sizeof buffer - 1);
  if (display) display->ShowMessageBox(text, "error", host::MessageBoxButtons::kOk);
  else host::AnswerUnshownMessageBox(text, "error", host::MessageBoxButtons::kOk);
}
