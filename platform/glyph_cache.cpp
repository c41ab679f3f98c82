/*
 * Turns character codes into tinted glyphs on the display through an atlas of equal square cells.
 * A string is walked once for each pass of the current text style, and each character goes from
 * its code to a cell and from there to the screen at the offsets of that pass. A cell lookup that
 * misses takes over the least recently used cell, renders the glyph into a scratch square, copies
 * that into the atlas and records which columns of each row carry ink. The code map and the linked
 * list over the cells must stay in step, and the ink table must match the atlas pixels, because
 * drawing skips whatever the table leaves out.
 */
#include "platform/glyph_cache.h"

#include <algorithm>
#include <cstring>

#include "host/cp932.h"
#include "platform/engine_globals.h"
#include "platform/glyph_loops.h"
#include "platform/pixel_loops.h"


void CGlyphCache::DrawCell(std::int64_t x, std::int64_t y, int cell, std::uint32_t argb) {
  // The atlas square drawn 1:1 at whole pixels, tinted, alpha-blended: the pixels that
  // CImage32::Draw gives for this case (the tests hold the two equal), without its general
  // triangle set-up and per-pixel texture stepping. The whole cell goes through one call of the
  // glyph loops as wide as the display's pixel loops, each row cut to the glyph's ink; a white
  // colour tints by 128/128, which leaves the pixels as they are.
  if (!owner_ || !owner_->Pixels()) return;
  const int s = cellSize_;
  const std::int64_t screenW = owner_->Width(), screenH = owner_->Height();
  // Cells wholly off the screen end here, while the coordinates are still 64-bit. Only after this
  // test do the narrowing casts below keep their values, and at least one row and one column are
  // left to draw.
  if (x >= screenW || y >= screenH || x + s <= 0 || y + s <= 0) return;
  const std::vector<DirtySpan>& spans = owner_->DirtyTable();
  if (spans.size() < static_cast<std::size_t>(screenH)) return;
  // The address of the pixel loops serves as the cache key. loopsSeen_ starts null, so the first
  // draw that gets this far sets glyphLoops_.
  if (&owner_->Loops() != loopsSeen_) {
    loopsSeen_ = &owner_->Loops();
    glyphLoops_ = &GlyphLoopsFor(*loopsSeen_);
  }
  // The 129 lets full opacity reach an exact copy: alpha 255 gives f = 129, and a glyph pixel of
  // alpha 255 then weighs (255 * 129) >> 8 = 128, which is the whole of the >> 7 blend.
  const int f = static_cast<int>((argb >> 24) * 129 / 255);
  const int tint[3] = {static_cast<int>((argb & 0xFF) * 128 / 255), static_cast<int>(((argb >> 8) & 0xFF) * 128 / 255),
                       static_cast<int>(((argb >> 16) & 0xFF) * 128 / 255)};
  // Inside the screen from here on: the cell's corner lies within one cell of it.
  const int cellX = static_cast<int>(x), cellY = static_cast<int>(y), width = static_cast<int>(screenW);
  // Rows are counted within the cell. With cellY = -5 and s = 16, rows 5 to 15 are drawn, and the
  // screen, atlas, span and ink pointers below all start at row 5 to stay aligned.
  const int rowBegin = std::max(0, -cellY), rowEnd = std::min(s, static_cast<int>(screenH) - cellY);
  const int x0 = std::max(cellX, 0), x1 = std::min(cellX + s, width);
  const int srcX = (cell % cellsPerRow_) * s, srcY = (cell / cellsPerRow_) * s;
  glyphLoops_->drawCell(owner_->Pixels() + static_cast<std::size_t>(cellY + rowBegin) * screenW, width,
                        atlas_.Pixels() + static_cast<std::size_t>(srcY + rowBegin) * kAtlasSide + srcX, kAtlasSide,
                        spans.data() + cellY + rowBegin, &ink_[(static_cast<std::size_t>(cell) * s + rowBegin) * 2],
                        rowEnd - rowBegin, cellX, x0, x1, f, tint);
}

// Members are initialised in the order the class declares them, and several sizes build on earlier
// ones: cellSize_, then cellsPerRow_, then lru_, then ink_. A cell size of 24 gives 10 cells per
// row and 100 in all, with 16 pixels left over at the right and bottom of the atlas.
CGlyphCache::CGlyphCache(CDisplay* owner, std::string_view faceName, int cellSize, std::uint32_t shadowColor,
                         const CImage32* userGlyphs)
    : owner_(owner),
      faceName_(cp932::SafeCut(faceName, kMaxFaceNameBytes)),
      cellSize_(std::clamp(cellSize, kMinCellSize, kMaxCellSize)),
      cellsPerRow_(kAtlasSide / cellSize_),
      codeMap_(0x10000, kNone),
      lru_(static_cast<std::size_t>(cellsPerRow_) * static_cast<std::size_t>(cellsPerRow_)),
      atlas_(owner, kAtlasSide, kAtlasSide),
      render_(static_cast<std::size_t>(4 * cellSize_) * static_cast<std::size_t>(4 * cellSize_)),
      cell_(static_cast<std::size_t>(cellSize_) * static_cast<std::size_t>(cellSize_)),
      ink_(lru_.size() * static_cast<std::size_t>(cellSize_) * 2, 0),
      shadowColor_(shadowColor),
      userGlyphs_(userGlyphs) {
  // Without an owner or host fonts face_ stays null, and characters that need the face come out
  // blank.
  if (owner_ && owner_->Host().fonts) face_ = owner_->Host().fonts->Open(faceName_, 4 * cellSize_);
  Reset();
}

CGlyphCache::~CGlyphCache() = default;

void CGlyphCache::Reset() {
  const auto n = static_cast<std::uint16_t>(lru_.size());
  // Only codes that own a cell are cleared from the map, which saves a sweep over its 65536
  // entries. The cells are then chained 0 to n - 1, and since misses take the tail, an empty cache
  // fills from the last cell down.
  for (std::uint16_t c = 0; c < n; ++c) {
    if (lru_[c].code != kNone) codeMap_[lru_[c].code] = kNone;
    lru_[c].code = kNone;
    lru_[c].prev = c == 0 ? kNone : static_cast<std::uint16_t>(c - 1);
    lru_[c].next = c + 1 == n ? kNone : static_cast<std::uint16_t>(c + 1);
  }
  head_ = 0;
  tail_ = static_cast<std::uint16_t>(n - 1);
}

void CGlyphCache::SetUserGlyphImage(const CImage32* strip) {
  userGlyphs_ = strip;
  Reset();
}

int CGlyphCache::FindCell(unsigned code) const {
  // Codes above 16 bits are refused here, whereas GetCell cuts them to their low 16 bits.
  if (code > 0xFFFF) return -1;
  const std::uint16_t c = codeMap_[code];
  return c == kNone ? -1 : c;
}

int CGlyphCache::GetCell(unsigned code) {
  code &= 0xFFFF;
  std::uint16_t c = codeMap_[code];
  if (c == kNone) {
    c = tail_;
    // The evicted code must lose its map entry before the cell changes hands, or it would go on
    // finding this cell and draw the new glyph.
    if (lru_[c].code != kNone) codeMap_[lru_[c].code] = kNone;
    lru_[c].code = static_cast<std::uint16_t>(code);
    codeMap_[code] = c;
    RenderGlyph((c % cellsPerRow_) * cellSize_, (c / cellsPerRow_) * cellSize_, code);
  }
  if (c != head_) {
    LruEntry& e = lru_[c];
    // Unlink; the cell is not the head, so it has a previous one.
    lru_[e.prev].next = e.next;
    if (e.next != kNone) lru_[e.next].prev = e.prev;
    else tail_ = e.prev;
    e.prev = kNone;
    e.next = head_;
    lru_[head_].prev = c;
    head_ = c;
  }
  return c;
}

void CGlyphCache::RenderGlyph(int x, int y, unsigned code) {
  // CopyBlock does no clipping of its own, so a square that leaves the atlas has to be turned away
  // here.
  if (x < 0 || y < 0 || x + cellSize_ > kAtlasSide || y + cellSize_ > kAtlasSide) return;
  if (!RenderUserGlyph(code)) RenderFaceGlyph(code);
  atlas_.CopyBlock(x, y, cellSize_, cellSize_, cell_.data());
  const int s = cellSize_, cells = cellsPerRow_ * s;
  if (x % s == 0 && y % s == 0 && x < cells && y < cells) {
    // The columns of each row that can change the screen: from the first pixel of alpha 4 or
    // more to the last (the blend leaves the screen as it is below 4).
    std::uint8_t* ink = &ink_[static_cast<std::size_t>((y / s) * cellsPerRow_ + x / s) * s * 2];
    for (int i = 0; i < s; ++i, ink += 2) {
      const std::uint32_t* row = &cell_[static_cast<std::size_t>(i) * s];
      // A row with nothing visible ends with begin = end = s, an empty range that the drawing
      // loops skip.
      int begin = 0, end = s;
      while (begin < end && (row[begin] >> 24) < 4) ++begin;
      while (end > begin && (row[end - 1] >> 24) < 4) --end;
      ink[0] = static_cast<std::uint8_t>(begin);
      ink[1] = static_cast<std::uint8_t>(end);
    }
    return;
  }
  // A square off the cell grid: every cell it touches may hold ink anywhere.
  for (int cy = std::max(0, y / s); cy <= std::min(cellsPerRow_ - 1, (y + s - 1) / s); ++cy)
    for (int cx = std::max(0, x / s); cx <= std::min(cellsPerRow_ - 1, (x + s - 1) / s); ++cx) {
      std::uint8_t* ink = &ink_[static_cast<std::size_t>(cy * cellsPerRow_ + cx) * s * 2];
      for (int i = 0; i < s; ++i, ink += 2) {
        ink[0] = 0;
        ink[1] = static_cast<std::uint8_t>(s);
      }
    }
}

bool CGlyphCache::RenderUserGlyph(unsigned code) {
  const unsigned lead = code & 0xFF, trail = (code >> 8) & 0xFF;
  // The strip is a row of square pictures as wide as the strip is high, the first for trail byte
  // 0x40. Returning false hands the code to the face instead.
  if (lead != 0xF0 || trail < 0x40 || !userGlyphs_ || userGlyphs_->Empty() || userGlyphs_->Height() <= 0) return false;
  const std::int64_t l = userGlyphs_->Height(), pictureWidth = userGlyphs_->Width();
  const std::int64_t offset = static_cast<std::int64_t>(trail - 0x40) * l;
  const std::int64_t s4 = 4 * static_cast<std::int64_t>(cellSize_);
  const std::uint32_t* src = userGlyphs_->Pixels();
  for (int i = 0; i < cellSize_; ++i) {
    for (int j = 0; j < cellSize_; ++j) {
      std::uint32_t sum[4] = {0, 0, 0, 0};
      for (int m = 0; m < 4; ++m) {
        // Each cell pixel averages 16 point samples of the picture. With l = 48 and a cell of 24,
        // s4 is 96, so i = 1 and m = 2 read row 48 * 6 / 96 = 3.
        const std::int64_t row = l * (4 * i + m) / s4;
        for (int k = 0; k < 4; ++k) {
          // A trail byte whose picture lies past the end of the strip repeats the last column
          // rather than reading into the next row.
          const std::int64_t col = std::min(offset + l * (4 * j + k) / s4, pictureWidth - 1);
          const std::uint32_t p = src[static_cast<std::size_t>(row * pictureWidth + col)];
          for (int ch = 0; ch < 4; ++ch) sum[ch] += (p >> (8 * ch)) & 0xFF;
        }
      }
      cell_[static_cast<std::size_t>(i) * cellSize_ + j] =
          (sum[0] >> 4) | ((sum[1] >> 4) << 8) | ((sum[2] >> 4) << 16) | ((sum[3] >> 4) << 24);
    }
  }
  return true;
}

void CGlyphCache::RenderFaceGlyph(unsigned code) {
  const int side = 4 * cellSize_;
  bool drawn = false;
  // Control characters have no shape of their own; they stay blank.
  if (face_ && (code & 0xFF) >= 0x20) {
    // The low byte goes first because a code keeps its lead byte there. Only the first code point
    // of the conversion is rendered.
    char bytes[2] = {static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF)};
    const std::u32string utf32 = cp932::ToUtf32(std::string_view(bytes, code > 0xFF ? 2 : 1));
    if (!utf32.empty()) drawn = face_->Render(utf32[0], render_.data(), side, side, side);
  }
  // render_ is shared by all glyphs, so it is cleared when nothing was drawn; otherwise the
  // previous shape could show up again.
  if (!drawn) std::fill(render_.begin(), render_.end(), std::uint8_t{0});
  for (int i = 0; i < cellSize_; ++i) {
    for (int j = 0; j < cellSize_; ++j) {
      unsigned sum = 0;
      const std::uint8_t* p = &render_[static_cast<std::size_t>(4 * i) * side + 4 * j];
      for (int m = 0; m < 4; ++m, p += side) sum += p[0] + p[1] + p[2] + p[3];
      // The colour is white so that the tint alone decides it at draw time. Sixteen full samples
      // sum to 4080, and 4080 >> 4 = 255; eight of them give 127.
      cell_[static_cast<std::size_t>(i) * cellSize_ + j] = 0x00FFFFFFu | ((sum >> 4) << 24);
    }
  }
}

Size CGlyphCache::MeasureString(std::string_view text) const {
  text = UpToNul(text);
  std::int64_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n;
    CodeAt(text, i, &n);
    // These advances must match those of ForEachCharacter. At cell size 25 a single byte advances
    // 12, and the extra pixels of a shadow or outline are not counted.
    width += n == 2 ? cellSize_ : cellSize_ / 2;
    i += n;
  }
  return {static_cast<int>(std::min<std::int64_t>(width, INT32_MAX)), cellSize_};
}

void CGlyphCache::DrawCode(std::int64_t pen, int y, unsigned code, std::uint32_t colour, const int (*offsets)[2],
                           int count) {
  const int s = cellSize_;
  const int c = GetCell(code);
  for (int k = 0; k < count; ++k) {
    const std::int64_t px = pen + offsets[k][0], py = static_cast<std::int64_t>(y) + offsets[k][1];
    if (exactDraw_) {
      const int sx = (c % cellsPerRow_) * s, sy = (c / cellsPerRow_) * s;
      atlas_.Draw(static_cast<float>(px), static_cast<float>(py), static_cast<float>(px + s),
                  static_cast<float>(py + s), sx, sy, sx + s, sy + s, colour, 0);
    } else {
      DrawCell(px, py, c, colour);
    }
  }
}

// The shadow or outline pass comes before the face so that the face ends up on top. A style with
// both low bits set matches neither, and draws just the plain face.
template <typename Pass>
void CGlyphCache::ForEachPass(std::uint32_t argb, Pass&& pass) const {
  static constexpr int kFace[][2] = {{0, 0}};
  static constexpr int kShadow[][2] = {{1, 0}, {0, 1}, {1, 1}};
  // The outline is the glyph at the four corners of a 2-pixel square with the face in the middle,
  // so outlined text has its face one pixel right of and below the given position.
  static constexpr int kOutline[][2] = {{2, 2}, {0, 2}, {2, 0}, {0, 0}};
  static constexpr int kOutlineFace[][2] = {{1, 1}};
  const int style = FontEffect & TEXT_STYLE_MASK;
  // The shadow takes its opacity from the text colour, so both fade together.
  const std::uint32_t shadow = (shadowColor_ & 0x00FFFFFFu) | (argb & 0xFF000000u);
  if (!(FontEffect & TEXT_NO_SHADOW_PASS)) {
    if (style == TEXT_SHADOW) pass(shadow, kShadow, 3);
    else if (style == TEXT_OUTLINE) pass(shadow, kOutline, 4);
  }
  if (!(FontEffect & TEXT_NO_FACE_PASS)) {
    if (style == TEXT_OUTLINE) pass(argb, kOutlineFace, 1);
    else pass(argb, kFace, 1);
  }
}

void CGlyphCache::DrawString(int x, int y, std::string_view text, std::uint32_t argb) {
  text = UpToNul(text);
  // A pass covers the whole string before the next begins, which keeps the shadow of one character
  // from falling on the face of its neighbour.
  ForEachPass(argb, [&](std::uint32_t colour, const int (*offsets)[2], int count) {
    ForEachCharacter(text, [&](unsigned code, std::int64_t offset) { DrawCode(x + offset, y, code, colour, offsets, count); });
  });
}

void CGlyphCache::DrawCharacter(int x, int y, unsigned code, std::uint32_t argb) {
  ForEachPass(argb, [&](std::uint32_t colour, const int (*offsets)[2], int count) {
    DrawCode(x, y, code, colour, offsets, count);
  });
}
