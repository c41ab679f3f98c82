/*
 * Helpers for fades, pages of slots, completion figures and category buttons. ScreenFade counts
 * frames, FadeAlpha turns the count into an alpha and DrawBlackCover paints it. The layout
 * functions look controls up by name at each call and keep no state. SlotPictures owns its
 * pictures, while BlitIntoRect and DrawSlotFrame accept a null or empty one.
 */
#include "screens/screen_fade.h"

#include <algorithm>
#include <climits>

#include "game/scene_layout.h"
#include "game/system_screen.h"
#include "host/cp932_literal.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

bool ScreenFade::Step(int frames) {
  // Tested before the count moves: the update that reaches FadeFrames still returns false, so the
  // final alpha can be drawn, and the next one returns true.
  if (counter >= FadeFrames) return true;
  counter = static_cast<int>(std::min<std::int64_t>(std::int64_t{counter} + std::max(frames, 0), FadeFrames));
  return false;
}

int ScreenFade::InAlpha() const { return FadeAlpha(std::int64_t{FadeFrames} - counter, FadeFrames); }
int ScreenFade::OutAlpha() const { return FadeAlpha(counter, FadeFrames); }

int FadeAlpha(std::int64_t a, std::int64_t frames) {
  if (frames <= 0) return a > 0 ? 255 : 0;
  // Frame 10 of 30 gives 2550 / 30 = 85.
  return static_cast<int>(std::clamp<std::int64_t>(a * 255 / frames, 0, 255));
}

void DrawBlackCover(CDisplay& display, int alpha) {
  if (alpha <= 0) return;
  // The alpha is the top byte over black. Without the cap, 256 would be shifted out of the 32 bits
  // and leave 0.
  display.FillRect(0, 0, ScreenWidth, ScreenHeight, static_cast<std::uint32_t>(std::min(alpha, 255)) << 24);
}

int CountNumberedControls(const CSceneLayout& layout, const char* format) {
  // The bound on n ends the loop even when the format gives the same name for each n.
  int n = 0;
  while (n < layout.ControlCount() && layout.FindControl(NumberedName(format, n).c_str()) >= 0) ++n;
  return n;
}

int PageCount(int rows, int perPage) {
  const std::int64_t p = std::max(perPage, 1);
  // 13 rows at 6 a page are (13 + 5) / 6 = 3 pages; no rows are 5 / 6 = 0.
  return static_cast<int>((std::int64_t{std::max(rows, 0)} + p - 1) / p);
}

int Percent(std::int64_t seen, std::int64_t total) {
  // Rounds down: 199 of 200 is 99, so 100 appears only once seen has reached total.
  return static_cast<int>(std::clamp<std::int64_t>(seen * 100 / std::max<std::int64_t>(total, 1), INT_MIN, INT_MAX));
}

void DrawPercentDigits(CSceneLayout& layout, int percent) {
  if (percent >= 100) layout.Draw("達成率3"_sj, 1.0f, percent / 100 % 10, 0.0f);
  if (percent >= 10) layout.Draw("達成率2"_sj, 1.0f, percent / 10 % 10, 0.0f);
  // The ones are drawn even for 0. The sum keeps the cell in 0..9 for a negative percent: -3 gives
  // 7.
  layout.Draw("達成率1"_sj, 1.0f, ((percent % 10) + 10) % 10, 0.0f);
}

namespace {

// The number after the prefix: its digits, held to the int range.
int SaturatedNumber(const std::string& digits) {
  std::int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    // Capped after each digit, so v * 10 stays far inside 64 bits however many digits follow.
    v = std::min<std::int64_t>(v * 10 + (c - '0'), INT_MAX);
  }
  return static_cast<int>(v);
}

}  // namespace

std::vector<int> CategoryButtonsAt(const CSceneLayout& layout, int x, int y) {
  const std::string prefix = "カテゴリ"_sj;
  std::vector<int> hits;
  for (int i = 0; i < layout.ControlCount(); ++i) {
    const std::string& name = layout.Control(i).name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const char digit = name[prefix.size()];
    if (digit < '0' || digit > '9' || !layout.GetControlRect(i).Contains(x, y)) continue;
    hits.push_back(SaturatedNumber(name.substr(prefix.size())));
  }
  return hits;
}

bool HasCategoryButton(const CSceneLayout& layout, int category) {
  // A negative category is refused before a control name is made from it.
  return category >= 0 && layout.FindControl(NumberedName("カテゴリ%d"_sj, category).c_str()) >= 0;
}

std::string BlankImagePath(const std::string& folderAndName) {
  for (const char* ext : {".bmp", ".png"})
    if (CArcManager::Instance().Exists(folderAndName + ext)) return folderAndName + ext;
  return folderAndName + ".tm2";
}

std::string FramePicturePath(const std::string& folder) {
  const std::string png = folder + "\\cursor.png";
  return CArcManager::Instance().Exists(png) ? png : folder + "\\cursor.tm2";
}

std::unique_ptr<CImage32> SlotPictures::LoadPicture(CDisplay& display, const std::string& path) {
  // Has to be in force before ResolvePath runs, and ends with the function.
  BaseFolderScope root(GetRootFolder());
  return std::make_unique<CImage32>(&display, ResolvePath(path));
}

void BlitIntoRect(CImage32* picture, const Rect& rect) {
  if (!picture || picture->Empty() || rect.Empty()) return;
  picture->Blit(rect.left, rect.top, std::min(rect.right - rect.left, picture->Width()),
                std::min(rect.bottom - rect.top, picture->Height()), 0, 0, 0xFFFFFFFFu);
}

void DrawSlotFrame(CDisplay& display, CImage32* frame, const Rect& rect) {
  if (frame && !frame->Empty()) return BlitIntoRect(frame, rect);
  if (!rect.Empty()) display.FillRect(rect.left, rect.top, rect.right, rect.bottom, 0x80FF3C18u);
}
