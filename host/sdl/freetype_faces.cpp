/*
 * Turns a CP932 font name and a pixel size into a face that draws 8-bit coverage, and lists the
 * families to choose from. Open asks fontconfig, through MatchFace, for a file and face index,
 * loads them with FreeType and hands the face to a FreeTypeFace, which frees it. ListFamilies
 * gathers a record for each Japanese scalable face and passes them to SelectableFamilies. Both use
 * what the constructor set up: Open needs FreeType and fontconfig, listing only fontconfig.
 */
#include "host/sdl/freetype_faces.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/cp932.h"

namespace host {

struct FreeTypeFaces::Library {
  FT_Library ft = nullptr;
  bool fontconfig = false;
  // FT_Done_FreeType also discards faces still open, so each FreeTypeFace has to be gone by then.
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
  // FcInit's configuration, with its caches, is ours for the backend's lifetime.
  FcConfig* config = nullptr;
};

namespace {

constexpr int kMaxPixelSize = 4096;

class FreeTypeFace final : public IFontFace {
 public:
  FreeTypeFace(FT_Face face, int pixelSize) : face_(face), pixelSize_(pixelSize) {
    // Where the baseline falls inside the em box: the face's ascent over its whole height.
    long ascender = face->ascender, descender = face->descender;
    if (face->size && (ascender <= 0 || ascender - descender <= 0)) {
      // These are scaled metrics instead of font units; only the ratio counts, so the unit drops
      // out.
      ascender = face->size->metrics.ascender;
      descender = face->size->metrics.descender;
    }
    const double total = static_cast<double>(ascender) - static_cast<double>(descender);
    // With ascender 880, descender -120 and size 24 this is 24 * 880 / 1000 = 21.12, so 21; the
    // fallback also gives 21.
    baseline_ = total > 0 ? static_cast<int>(std::lround(pixelSize * static_cast<double>(ascender) / total))
                          : pixelSize * 7 / 8;
    baseline_ = std::clamp(baseline_, 0, pixelSize);
  }
  ~FreeTypeFace() override { FT_Done_Face(face_); }

  std::string FamilyName() const override { return face_->family_name ? face_->family_name : ""; }
  int PixelSize() const override { return pixelSize_; }

  bool Render(char32_t character, std::uint8_t* canvas, int width, int height, int stride) override {
    if (!canvas || width <= 0 || height <= 0 || stride < width) return false;
    // Cleared by row, width bytes each, so padding up to stride is untouched and a glyph that
    // fails to load leaves a blank canvas.
    for (int row = 0; row < height; ++row) std::memset(canvas + static_cast<std::size_t>(row) * stride, 0, width);
    // A character the face lacks gives index 0, and the face's missing-glyph shape is drawn.
    const FT_UInt index = FT_Get_Char_Index(face_, character);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    if (face_->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0)
      return false;
    const FT_Bitmap& bm = face_->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    const int left = face_->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline: baseline 21 and top 18 put the first row at 3.
    // Rows and columns outside the canvas are clipped.
    const int top = baseline_ - face_->glyph->bitmap_top;
    for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
      const int y = top + r;
      if (y < 0 || y >= height) continue;
      const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
      std::uint8_t* dst = canvas + static_cast<std::size_t>(y) * stride;
      for (int c = 0; c < static_cast<int>(bm.width); ++c) {
        const int x = left + c;
        if (x < 0 || x >= width) continue;
        // Gray bytes are copied as coverage; mono packs eight pixels a byte, leftmost in the high
        // bit, so column 10 is bit 5 of byte 1.
        dst[x] = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? src[c] : ((src[c >> 3] >> (7 - (c & 7))) & 1) ? 255 : 0;
      }
    }
    return true;
  }

 private:
  FT_Face face_;
  int pixelSize_;
  int baseline_ = 0;
};

// The file and face index fontconfig picks for a family name in Japanese text.
bool MatchFace(FcConfig* config, const std::string& family, std::string* file, int* index) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  // An empty family leaves the choice to the language and the defaults. Fontconfig returns its
  // nearest font, so an unknown name can still open a face, though of another family.
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcLangSetDestroy(langs);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  int faceIndex = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (ok) {
    *file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
    *index = faceIndex;
  }
  // path points into match, so the string had to be copied before this.
  FcPatternDestroy(match);
  return ok;
}

FontFamilyRecord::Spacing SpacingOf(FcPattern* font) {
  int spacing = FC_PROPORTIONAL;
  // A font that states no spacing is taken as proportional.
  if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) != FcResultMatch) spacing = FC_PROPORTIONAL;
  switch (spacing) {
    case FC_DUAL: return FontFamilyRecord::Spacing::kDual;
    case FC_MONO: return FontFamilyRecord::Spacing::kMono;
    case FC_CHARCELL: return FontFamilyRecord::Spacing::kCharCell;
    default: return FontFamilyRecord::Spacing::kProportional;
  }
}

// A listed face as it describes itself: its family names with their languages, spacing and
// whether it scales.
FontFamilyRecord RecordOf(FcPattern* font) {
  FontFamilyRecord record;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch && family; ++i) {
    FcChar8* language = nullptr;
    // Names and languages are parallel lists matched by index; a name without a language gets an
    // empty one.
    if (FcPatternGetString(font, FC_FAMILYLANG, i, &language) != FcResultMatch) language = nullptr;
    record.names.emplace_back(language ? reinterpret_cast<const char*>(language) : "",
                              reinterpret_cast<const char*>(family));
  }
  record.spacing = SpacingOf(font);
  FcBool scalable = FcFalse;
  record.scalable = FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
  return record;
}

}  // namespace

FreeTypeFaces::FreeTypeFaces() : lib_(std::make_unique<Library>()) {
  if (FT_Init_FreeType(&lib_->ft) != 0) lib_->ft = nullptr;
  lib_->config = FcInitLoadConfigAndFonts();
  lib_->fontconfig = lib_->config != nullptr;
}

FreeTypeFaces::~FreeTypeFaces() {
  if (lib_->config) FcConfigDestroy(lib_->config);
}

std::unique_ptr<IFontFace> FreeTypeFaces::Open(std::string_view cp932FaceName, int pixelSize) {
  if (!lib_->ft || !lib_->fontconfig || pixelSize <= 0 || pixelSize > kMaxPixelSize) return nullptr;
  std::string file;
  int index = 0;
  if (!MatchFace(lib_->config, cp932::ToUtf8(cp932FaceName), &file, &index)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib_->ft, file.c_str(), index, &face) != 0) return nullptr;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    // No FreeTypeFace owns the face yet, so it is freed by hand.
    FT_Done_Face(face);
    return nullptr;
  }
  return std::make_unique<FreeTypeFace>(face, pixelSize);
}

std::vector<std::string> FreeTypeFaces::ListFamilies() {
  if (!lib_->fontconfig) return {};
  FcPattern* pattern = FcPatternCreate();
  // Listed fonts carry just these properties, so whatever RecordOf reads has to be named here.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, FC_SCALABLE, nullptr);
  std::vector<FontFamilyRecord> records;
  if (pattern && objects) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (FcFontSet* set = FcFontList(lib_->config, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) records.push_back(RecordOf(set->fonts[i]));
      FcFontSetDestroy(set);
    }
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return SelectableFamilies(records);
}

}  // namespace host
