/*
 * Helpers for message text that pick a glyph cache, compute how far lines advance and match CP932
 * characters.
 */
#include "game/message_page.h"

#include <algorithm>
#include <cstring>

#include "host/cp932.h"

bool CMessagePage::HasText() const {
  for (const MessageLine& line : lines)
    if (!line.empty()) return true;
  return false;
}

int GlyphCacheIndexForSize(int size) {
  const int last = static_cast<int>(kGlyphCachePercents.size()) - 1;
  // Size 110 passes over 50, 75 and 100 and gives index 3, the 150 % cache.
  for (int i = 0; i < last; ++i)
    if (kGlyphCachePercents[static_cast<std::size_t>(i)] >= size) return i;
  return last;
}

int LineAdvance(int pitch, const MessageLine& line) {
  int largest = 0;
  for (const TextRun& run : line) largest = std::max(largest, run.size);
  return LineAdvanceForSize(pitch, largest);
}

int LineAdvanceForSize(int pitch, int largest) {
  // A script may ask for any size: the product is kept in range.
  const std::int64_t advance = std::int64_t{pitch} * std::max(largest, 0) / 100;
  // Pitch 30 at largest size 150 gives 45; a negative pitch ends up as 0.
  return static_cast<int>(std::clamp<std::int64_t>(advance, 0, 1 << 20));
}

bool IsCharInSet(const char* set, const char* ch) {
  if (!set || !ch || !*ch) return false;
  const std::size_t chLength = std::strlen(ch);
  for (const char* p = set; *p;) {
    // A lead byte just before the terminator counts as one byte, so the walk cannot step over the
    // end.
    const std::size_t n = (cp932::IsLeadByte(static_cast<unsigned char>(*p)) && p[1]) ? 2 : 1;
    if (n <= chLength && std::memcmp(p, ch, n) == 0) return true;
    p += n;
  }
  return false;
}
