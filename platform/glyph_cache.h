// Text for one face at one size: characters are rasterised once at four times the cell size,
// box-filtered 4 x 4 into an alpha mask, and kept in a 256 x 256 atlas whose cells are reused in
// least-recently-used order. Strings draw as one tinted quad per character through the atlas, so
// text blends and clips like any image. User-defined characters (lead byte 0xF0) are cut from a
// picture strip instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/cp932.h"
#include "host/font_faces.h"
#include "platform/display.h"
#include "platform/image32.h"
#include "platform/size.h"

struct GlyphLoops;
struct PixelLoops;

// The bits of FontEffect that DrawString reads: the low two bits pick the style.
enum TextStyle {
  TEXT_PLAIN = 0,
  TEXT_SHADOW = 1,
  TEXT_OUTLINE = 2,
  TEXT_STYLE_MASK = 3,
  TEXT_NO_SHADOW_PASS = 4,  // skip the shadow or outline pass
  TEXT_NO_FACE_PASS = 8,    // skip the face pass
};

class CGlyphCache {
 public:
  static constexpr int kAtlasSide = 256;
  static constexpr int kMinCellSize = 2;
  static constexpr int kMaxCellSize = 128;
  static constexpr std::size_t kMaxFaceNameBytes = 31;
  static constexpr std::uint16_t kNone = 0xFFFF;

  // Opens the face through the owner's host fonts at 4 x cellSize pixels. cellSize is held to
  // 2..128 and the face name cut to 31 bytes on a character boundary. shadowColor is the colour
  // of the shadow and outline passes (only its red, green and blue count); userGlyphs is the
  // strip of user-defined characters ("system\font.png"), not owned, may be null.
  CGlyphCache(CDisplay* owner, std::string_view faceName, int cellSize, std::uint32_t shadowColor = 0,
              const CImage32* userGlyphs = nullptr);
  ~CGlyphCache();
  CGlyphCache(const CGlyphCache&) = delete;
  CGlyphCache& operator=(const CGlyphCache&) = delete;

  // Forgets every cached character (the atlas pixels stay).
  void Reset();
  // The cell that holds the character code (rendered into it when it was not cached), now the
  // most recently used. A code is its byte, or lead byte + 256 x trail byte.
  int GetCell(unsigned code);
  // Draws the code into the atlas square whose top-left corner is (x, y).
  void RenderGlyph(int x, int y, unsigned code);
  // Draws CP932 text (up to the end or a NUL) with its top-left corner at (x, y) in the colour
  // argb, with the style of FontEffect.
  void DrawString(int x, int y, std::string_view text, std::uint32_t argb);
  // One character code drawn at (x, y) as DrawString draws it (each pass of the style).
  void DrawCharacter(int x, int y, unsigned code, std::uint32_t argb);
  // The characters of CP932 text (up to the end or a NUL) as DrawString walks them:
  // f(code, pen offset of the character from the start of the text).
  template <typename F>
  void ForEachCharacter(std::string_view text, F&& f) const {
    text = UpToNul(text);
    std::int64_t pen = 0;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t n;
      const unsigned code = CodeAt(text, i, &n);
      f(code, pen);
      i += n;
      pen += n == 2 ? cellSize_ : cellSize_ / 2;
    }
  }
  // The code of the character at text[i] and its length: a lead byte followed by a byte that is
  // not NUL makes a double-byte character (lead in the low 8 bits).
  static unsigned CodeAt(std::string_view text, std::size_t i, std::size_t* length) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (cp932::IsLeadByte(b) && i + 1 < text.size() && text[i + 1] != '\0') {
      *length = 2;
      return b | (static_cast<unsigned>(static_cast<unsigned char>(text[i + 1])) << 8);
    }
    *length = 1;
    return b;
  }
  // The text up to its first NUL.
  static std::string_view UpToNul(std::string_view text) {
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
  }
  // Sum of the advances (the cell size for a double-byte character, half of it for a single
  // byte) by the cell size. No kerning, no line breaks.
  Size MeasureString(std::string_view text) const;

  void SetShadowColor(std::uint32_t colour) { shadowColor_ = colour; }
  std::uint32_t ShadowColor() const { return shadowColor_; }
  // A new strip; cached characters are forgotten so that old user glyphs are not shown.
  void SetUserGlyphImage(const CImage32* strip);

  int CellSize() const { return cellSize_; }
  int CellsPerRow() const { return cellsPerRow_; }
  int CellCount() const { return static_cast<int>(lru_.size()); }
  const std::string& FaceName() const { return faceName_; }
  // The family the machine found for the face name; empty without a face.
  std::string FamilyName() const { return face_ ? face_->FamilyName() : std::string(); }
  const CImage32& Atlas() const { return atlas_; }
  // The cell holding a code, or -1; the order of use is not touched.
  int FindCell(unsigned code) const;
  int LruHead() const { return head_; }
  // Draw every glyph through CImage32::Draw instead of the glyph blitter (tests, benchmarks).
  void SetExactDraw(bool on) { exactDraw_ = on; }
  int LruTail() const { return tail_; }

 private:
  struct LruEntry {
    std::uint16_t code = kNone, prev = kNone, next = kNone;
  };
  bool RenderUserGlyph(unsigned code);
  void RenderFaceGlyph(unsigned code);
  void DrawCell(std::int64_t x, std::int64_t y, int cell, std::uint32_t argb);
  // The code's cell drawn at each offset from (pen, y) in the colour.
  void DrawCode(std::int64_t pen, int y, unsigned code, std::uint32_t colour, const int (*offsets)[2], int count);
  // pass(colour, offsets, count) for the passes of FontEffect, in drawing order.
  template <typename Pass>
  void ForEachPass(std::uint32_t argb, Pass&& pass) const;

  CDisplay* owner_;
  std::unique_ptr<host::IFontFace> face_;
  std::string faceName_;
  int cellSize_;
  int cellsPerRow_;
  std::uint16_t head_ = 0, tail_ = 0;
  std::vector<std::uint16_t> codeMap_;  // code -> cell, kNone when not cached
  std::vector<LruEntry> lru_;
  CImage32 atlas_;
  std::vector<std::uint8_t> render_;    // 4s x 4s coverage
  std::vector<std::uint32_t> cell_;     // s x s pixels of the glyph being made
  // Per cell and row, the columns [begin, end) of its pixels of alpha 4 or more (two bytes).
  std::vector<std::uint8_t> ink_;
  std::uint32_t shadowColor_;
  const CImage32* userGlyphs_;
  bool exactDraw_ = false;
  // The glyph loops as wide as the display's pixel loops, looked up again when those change.
  const PixelLoops* loopsSeen_ = nullptr;
  const GlyphLoops* glyphLoops_ = nullptr;
};
