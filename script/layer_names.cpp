/*
 * Converts layer numbers to and from script names, builds their captions, and reads hex colours.
 */
#include "script/layer_names.h"

#include <cstdint>

#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "platform/csv_table.h"
#include "script/attributes.h"

std::string GetLayerName(int layer) { return layer == 0 ? "BG" : "PERSON" + std::to_string(layer); }

// Matching is case-sensitive: "bg" changes nothing, so the caller must set layer beforehand.
void ParseLayerName(std::string_view text, int& layer) {
  if (text == "BG") layer = 0;
  else if (text.starts_with("PERSON")) layer = AtoiLike(text.substr(6));
}

std::string GetLayerCaption(int layer) {
  return layer == 0 ? std::string("背景"_sj) : Concat({"人物"_sj, DecimalText(layer)});
}

int ParseHex(std::string_view text) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < text.size(); i += cp932::CharLength(text, i)) {
    // A two-byte character is skipped whole: its trail byte may look like a hex letter.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (cp932::IsLeadByte(c)) continue;
    // For "#1A", '#' is skipped, '1' gives 1 and 'A' gives 1 * 16 + 10 = 26.
    if (c >= '0' && c <= '9') value = value * 16 + (c - '0');
    else if (c >= 'A' && c <= 'F') value = value * 16 + (c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') value = value * 16 + (c - 'a' + 10);
  }
  // Eight F digits come back as -1.
  return static_cast<int>(value);
}
