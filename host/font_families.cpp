/*
 * Builds the font list offered to the player: each face is reduced to one name, filtered,
 * converted to CP932, and the result is sorted and stripped of repeats.
 */
#include <algorithm>

#include "host/cp932.h"
#include "host/font_faces.h"

namespace host {

namespace {

constexpr std::size_t kMaxFaceNameBytes = 31;

// The pointer refers into face, so it is valid only while the record lives; null when the face has
// no names.
const std::string* ShownName(const FontFamilyRecord& face) {
  if (face.names.empty()) return nullptr;
  for (const auto& [language, name] : face.names)
    if (language == "ja" || language.rfind("ja-", 0) == 0) return &name;
  return &face.names.front().second;
}

}  // namespace

std::vector<std::string> SelectableFamilies(const std::vector<FontFamilyRecord>& faces) {
  std::vector<std::string> out;
  for (const FontFamilyRecord& face : faces) {
    const std::string* name = ShownName(face);
    if (!face.scalable || face.spacing == FontFamilyRecord::Spacing::kProportional || !name || name->empty() ||
        name->front() == '@')
      continue;
    std::string cp932Name = cp932::FromUtf8(*name);
    // A name that does not come back unchanged has characters CP932 lacks.
    if (cp932::ToUtf8(cp932Name) != *name || cp932Name.size() > kMaxFaceNameBytes) continue;
    out.push_back(std::move(cp932Name));
  }
  std::sort(out.begin(), out.end());
  // unique drops only equal neighbours, so the sort must come first; several styles of one family
  // then leave a single entry.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace host
