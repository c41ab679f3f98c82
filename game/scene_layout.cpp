/*
 * Reads a scene layout from its text file and finds, orders, draws and invalidates its controls.
 * Loading stores only the names of the images; Resolve fetches an image when it is first needed,
 * and the layout keeps it by name so that controls naming the same file share it. Index -1 stands
 * for the background in drawing and resolving, but for "not found" in lookups. Positions are kept
 * relative to the layout, and the origin is added only when something is drawn or marked dirty.
 * Sums are formed in 64 bits and clamped to int afterwards.
 */
#include "game/scene_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "host/cp932_literal.h"
#include "platform/arc_manager.h"
#include "platform/csv_table.h"
#include "platform/file_reader.h"
#include "platform/paths.h"

namespace {

inline int ClampInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

inline Rect Offset(const Rect& r, int dx, int dy) {
  return {ClampInt(std::int64_t{r.left} + dx), ClampInt(std::int64_t{r.top} + dy), ClampInt(std::int64_t{r.right} + dx),
          ClampInt(std::int64_t{r.bottom} + dy)};
}

// The top byte of a drawing colour from a fade (held to 0..1) times an opacity of 0..255.
inline std::uint32_t WhiteWithAlpha(float alpha, int opacity) {
  // NaN is caught first, since clamp would let it through and its conversion to int is undefined.
  // A fade of 0.5 with opacity 255 gives 127.
  const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  const int top = std::clamp(static_cast<int>(a * static_cast<float>(opacity)), 0, 255);
  return 0x00FFFFFFu | (static_cast<std::uint32_t>(top) << 24);
}

// A null name selects every control, but an empty one only the controls without a name.
inline bool Selected(const SceneControl& c, const char* name) { return !name || c.name == name; }

}  // namespace

CSceneLayout::CSceneLayout(CDisplay* game, const std::string& path) : game_(game), fileName_(path) { Load(); }

CSceneLayout::~CSceneLayout() = default;

void CSceneLayout::Load() {
  BaseFolderScope folder(fileName_);
  std::unique_ptr<CFileReader> file = CArcManager::Instance().OpenFile(fileName_);
  // After a failed open the layout stays empty but usable: lookups find nothing and drawing does
  // nothing.
  if (!file) {
    ShowErrorBox(game_, "%s ファイルが開けません"_sj, fileName_.c_str());
    return;
  }
  std::vector<std::string> t;
  // Positions are held to +-2^24: far past any screen, and small enough that the screens can add
  // a few of them (a centre, an offset by the origin) without leaving int.
  static constexpr int kMaxCoordinate = 1 << 24;
  auto num = [&t](std::size_t i) { return std::clamp(AtoiLike(t[i]), -kMaxCoordinate, kMaxCoordinate); };
  while (ReadTokenLine(*file, t)) {
    // The token count is checked before any operand is read; a line that is too short is ignored,
    // like an unknown keyword.
    if (t[0] == "BG" && t.size() >= 2) {
      background_ = nullptr;
      pendingBackground_ = t[1];
    } else if (t[0] == "SIZE" && t.size() >= 3) {
      width_ = num(1);
      height_ = num(2);
    } else if (t[0] == "CONTROL") {
      SceneControl c;
      std::string image;
      bool more = true;
      // 'more' tells the two ways out apart: it stays true at "CONTROL END" and is false at the
      // end of the file. A control cut off by the end of the file is still stored.
      while ((more = ReadTokenLine(*file, t))) {
        const std::string& k = t[0];
        if (k == "CONTROL" && t.size() >= 2 && t[1] == "END") break;
        if (k == "NAME" && t.size() >= 2) c.name = t[1];
        else if (k == "POS" && t.size() >= 5) c.rect = {num(1), num(2), num(3), num(4)};
        else if (k == "IMAGE" && t.size() >= 2) image = t[1];
        else if (k == "SRC" && t.size() >= 3) c.srcX = num(1), c.srcY = num(2);
        // Percent, held to 0..100 so that the opacity stays a byte.
        else if (k == "ALPHA" && t.size() >= 2) c.alpha = std::clamp(num(1), 0, 100) * 255 / 100;
      }
      // Both lists grow together, because Resolve uses one index for the control and its pending
      // image name. Controls beyond the limit are read but dropped.
      if (controls_.size() < kMaxControls) {
        controls_.push_back(std::move(c));
        pendingImages_.push_back(std::move(image));
      }
      if (!more) break;
    }
  }
}

// Gives the image of a control, or the background for a negative index. The pending name is taken
// away on the first call, so later calls return the stored pointer at once.
CImage32* CSceneLayout::Resolve(int index) const {
  std::string* pending = index < 0 ? &pendingBackground_ : &pendingImages_[static_cast<std::size_t>(index)];
  CImage32*& image = index < 0 ? background_ : controls_[static_cast<std::size_t>(index)].image;
  if (pending->empty()) return image;
  const std::string name = std::move(*pending);
  pending->clear();
  // Must be asked before GetImage, which adds the name to the map.
  const bool decodes = images_.find(name) == images_.end();
  {
    // The folder is set again because the path is resolved only now, after the scope in Load has
    // ended.
    BaseFolderScope folder(fileName_);
    image = const_cast<CSceneLayout*>(this)->GetImage(name.c_str());
  }
  if (decodes && game_) game_->OnBlockingLoad();
  return image;
}

// The map owns the images, and callers get plain pointers that they must not delete. Adding
// further images does not move the existing ones.
CImage32* CSceneLayout::GetImage(const char* name) {
  if (!name || !*name) return nullptr;
  auto it = images_.find(name);
  if (it == images_.end())
    it = images_.emplace(name, std::make_unique<CImage32>(game_, ResolvePath(name), 1.0f)).first;
  return it->second.get();
}

// The first control of a name wins here, whereas Draw and Invalidate treat all controls of that
// name.
int CSceneLayout::FindControl(const char* name) const {
  if (!name) return -1;
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].name == name) return static_cast<int>(i);
  return -1;
}

Rect CSceneLayout::GetControlRect(int index) const {
  // Accepts the -1 of a failed lookup, so an unknown name ends as an empty rectangle.
  if (index < 0 || index >= ControlCount()) return {};
  return controls_[static_cast<std::size_t>(index)].rect;
}

Rect CSceneLayout::GetNamedControlRect(const char* name) const { return GetControlRect(FindControl(name)); }

// May load the image, as its size is known only from the picture itself.
Size CSceneLayout::GetImageSize(const char* name) const {
  const int i = FindControl(name);
  const CImage32* image = i < 0 ? nullptr : Resolve(i);
  if (!image) return {};
  return {image->Width(), image->Height()};
}

// Steps through the named controls in reading order, from top to bottom and then left to right,
// wrapping at both ends. Names without a control or with an empty rectangle are left out. Results
// are indices into 'names', not control indices.
int CSceneLayout::NextControl(const char* const* names, int count, int current, int step) const {
  std::vector<std::pair<std::int32_t, int>> order;
  for (int j = 0; names && j < count; ++j) {
    const Rect r = GetControlRect(FindControl(names[j]));
    if (r.Empty()) continue;
    // The top fills the upper 16 bits and the left the lower 16, so one comparison orders by both:
    // top 1, left 500 gives 66036 and comes before top 2, left 0 with 131072.
    const auto key = static_cast<std::int32_t>((static_cast<std::uint32_t>(r.top) << 16) |
                                               (static_cast<std::uint32_t>(r.left) & 0xFFFFu));
    order.emplace_back(key, j);
  }
  // A stable sort keeps controls at the same position in the order of 'names'.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (order.empty()) return current;
  if (current == -1) return order.front().second;
  const auto n = static_cast<std::int64_t>(order.size());
  for (std::int64_t p = 0; p < n; ++p) {
    if (order[static_cast<std::size_t>(p)].second != current) continue;
    // The second remainder brings negative steps back into range: from place 0 of 3, step -1 gives
    // (-1 + 3) % 3 = 2.
    const std::int64_t q = ((p + step) % n + n) % n;
    return order[static_cast<std::size_t>(q)].second;
  }
  return current;
}

int CSceneLayout::Draw(const char* name, float alpha, int cell, float shift) {
  if (!name || !*name) DrawControl(-1, alpha, cell, shift);
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (Selected(controls_[i], name)) DrawControl(static_cast<int>(i), alpha, cell, shift);
  return ControlCount();
}

void CSceneLayout::DrawControl(int index, float alpha, int cell, float shift) {
  if (index == -1) {
    // Resolve also fills background_, which the next line relies on.
    if (Resolve(-1))
      background_->Blit(originX_, originY_, background_->Width(), background_->Height(), 0, 0, WhiteWithAlpha(alpha, 255));
    return;
  }
  if (index < 0 || index >= ControlCount()) return;
  const SceneControl& c = Control(index);
  if (!c.image) return;
  const std::int64_t imageW = c.image->Width(), imageH = c.image->Height();
  const std::int64_t w = std::int64_t{c.rect.right} - c.rect.left, h = std::int64_t{c.rect.bottom} - c.rect.top;
  std::int64_t sx = c.srcX, sy = c.srcY;
  // Cells are numbered row by row: an image 300 wide on a control 100 wide has 3 columns, so cell
  // 4 moves the source by one width and one height.
  if (cell != 0) {
    // A control without width has one column.
    std::int64_t columns = w > 0 ? imageW / w : 1;
    if (columns < 2) columns = 1;
    sx += (cell % columns) * w;
    sy += (cell / columns) * h;
  }
  if (shift != 0.0f && std::isfinite(shift)) {
    // Slides the view across a larger image: with width 100, image width 300 and shift 0.5, sx
    // grows by 100, and a shift of 1 reaches the right end. The clamp below keeps the conversion
    // to an integer defined.
    const double shifted = static_cast<double>(sx) - static_cast<double>(shift) * static_cast<double>(w - imageW);
    sx = static_cast<std::int64_t>(std::clamp(shifted, -2147483648.0, 2147483647.0));
  }
  // The image sits with its pixel (sx, sy) on the control's corner, cut to the control.
  const Rect placed{ClampInt(c.rect.left - sx), ClampInt(c.rect.top - sy), ClampInt(c.rect.left - sx + imageW),
                    ClampInt(c.rect.top - sy + imageH)};
  // With a negative source offset the image starts inside the control: for left 50 and sx -10 it
  // begins at 60, and the source position passed to Blit becomes -10 + 60 - 50 = 0.
  const Rect d = IntersectRect(c.rect, placed);
  if (d.Empty()) return;
  const Rect screen = Offset(d, originX_, originY_);
  c.image->Blit(screen.left, screen.top, ClampInt(std::int64_t{d.right} - d.left), ClampInt(std::int64_t{d.bottom} - d.top), ClampInt(sx + d.left - c.rect.left),
                ClampInt(sy + d.top - c.rect.top), WhiteWithAlpha(alpha, c.alpha));
}

int CSceneLayout::Invalidate(const char* name) {
  if (!game_) return ControlCount();
  // The background has no rectangle in the layout, so its image may have to be loaded here just to
  // learn the area.
  if ((!name || !*name) && Resolve(-1))
    game_->MarkDirty(Offset({0, 0, background_->Width(), background_->Height()}, originX_, originY_));
  for (const SceneControl& c : controls_)
    if (Selected(c, name)) game_->MarkDirty(Offset(c.rect, originX_, originY_));
  return ControlCount();
}
