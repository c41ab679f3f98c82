// A page of message text laid out: where every glyph of every run goes (the run's own and its
// ruby's), in which cache, and each line's height, advance and width. Built once from the lines
// and the glyph caches; the live page grows it a run at a time as characters are typed, so a
// frame draws and measures nothing it has measured before.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/message_page.h"
#include "platform/glyph_cache.h"

using GlyphCaches = std::array<std::unique_ptr<CGlyphCache>, kGlyphCachePercents.size()>;

class CMessageLayout {
 public:
  // One character: its pen position relative to the page's top-left corner and line (y is 0 for
  // a run's own characters, minus the ruby's height for ruby), its code and its cache.
  struct Glyph {
    int x = 0, y = 0;
    unsigned code = 0;
    int font = 0;
    bool operator==(const Glyph&) const = default;
  };
  struct Run {
    int x = 0, width = 0;
    int font = -1;             // the run's cache, -1 when there is none (the run draws nothing)
    std::uint32_t colour = 0;  // 0 = the default colour when drawn
    int glyphEnd = 0;          // the run's glyphs (its own, then its ruby's) end here in the line
    bool operator==(const Run&) const = default;
  };
  struct Line {
    std::vector<Run> runs;
    std::vector<Glyph> glyphs;
    int height = 0;   // the tallest cell of the line's runs
    int advance = 0;  // how far the next line is down (LineAdvance)
    int width = 0;    // the sum of the runs' widths
    int largest = 0;  // the largest run size, percent
    std::size_t sourceRuns = 0;  // the runs of the page line it was laid from
    bool operator==(const Line&) const = default;
  };

  // Lays out the whole page with the caches and the line pitch.
  void Build(const MessageLines& lines, const GlyphCaches& fonts, int pitch);
  // Lays out the runs of line index that the layout does not hold yet (the typed ones).
  void Extend(const MessageLines& lines, int index, const GlyphCaches& fonts);
  // Whether the layout was built from lines of these run counts with this pitch.
  bool Fits(const MessageLines& lines, int pitch) const;

  const std::array<Line, kMessageLines>& Lines() const { return lines_; }
  int Pitch() const { return pitch_; }
  bool operator==(const CMessageLayout&) const = default;

 private:
  void AddRun(Line& line, const TextRun& run, const GlyphCaches& fonts);

  std::array<Line, kMessageLines> lines_;
  int pitch_ = 0;
};
