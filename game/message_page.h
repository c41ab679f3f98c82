// Pages of message text: the runs of one character (or one ruby group) each, the 32 lines of a
// page, and the stored page the backlog and saved games keep.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_document.h"

// The glyph caches, in percent of the base font size.
constexpr std::array<int, 5> kGlyphCachePercents = {50, 75, 100, 150, 200};
enum GlyphCacheIndex { FONT_50 = 0, FONT_75 = 1, FONT_100 = 2, FONT_150 = 3, FONT_200 = 4 };

// Lines of one page; a page never scrolls, characters past the last line are dropped.
constexpr int kMessageLines = 32;

struct TextRun {
  std::string text;          // CP932
  std::string ruby;          // CP932, may be empty
  int size = 100;            // percent of the base font size
  std::uint32_t colour = 0;  // 0xAARRGGBB; 0 = the default colour when drawn
  bool operator==(const TextRun&) const = default;
};

using MessageLine = std::vector<TextRun>;
using MessageLines = std::array<MessageLine, kMessageLines>;

// A page as stored: the window style it was shown in, its speaker, its voice and its lines.
class CMessagePage {
 public:
  CMessagePage() = default;
  CMessagePage(int style, std::string speaker, std::string voice, MessageLines lines)
      : style(style), speaker(std::move(speaker)), voice(std::move(voice)), lines(std::move(lines)) {}

  // True when any line holds a run.
  bool HasText() const;
  bool operator==(const CMessagePage&) const = default;

  int style = 0;
  std::string speaker;
  std::string voice;
  MessageLines lines;
};

// The glyph cache a run of this size (percent) is drawn with: the first of 50, 75, 100, 150 and
// 200 percent that is not below the size, the 200 % cache for anything larger. The run keeps its
// own size for the line height.
int GlyphCacheIndexForSize(int size);

// How far a line moves the next one down: the line pitch scaled by the largest run size of the
// line, 0 for an empty line.
int LineAdvance(int pitch, const MessageLine& line);
// The same for a line whose largest run size (percent) is largest.
int LineAdvanceForSize(int pitch, int largest);

// True when ch starts with one of the characters of set (both CP932; the set is walked one
// character at a time, so a trail byte never matches on its own).
bool IsCharInSet(const char* set, const char* ch);

// The line-breaking look-ahead for a character about to be laid out: end is where the
// character would end; the character elements that follow it in its script line (from index
// next on) are added on, each by width(text, size), while they are characters that must stay
// with the one before them ("禁則文字改行", newlineSet) or may hang past the edge ("禁則文字",
// hangSet). True when a character of the first kind would end past right: the line breaks
// before the character, which then moves down together with it.
template <typename WidthFn>
bool KinsokuLookAheadBreaks(const CScriptLine* line, int next, int end, int right, const char* hangSet,
                            const char* newlineSet, WidthFn width);

template <typename WidthFn>
bool KinsokuLookAheadBreaks(const CScriptLine* line, int next, int end, int right, const char* hangSet,
                            const char* newlineSet, WidthFn width) {
  if (!line) return false;
  long long e = end;
  for (int i = next; i < line->GetCount(); ++i) {
    const auto* c = dynamic_cast<const CCharacterElement*>(line->GetElement(i));
    if (!c) return false;
    const std::string text = c->GetText();
    e += width(text, c->Size());
    if (IsCharInSet(newlineSet, text.c_str())) {
      if (e > right) return true;
    } else if (!IsCharInSet(hangSet, text.c_str())) {
      return false;
    }
  }
  return false;
}
