/*
 * Turns the text runs of a page into glyph positions, line by line. Build resets each line and
 * lets Extend fill it; Extend alone adds just the runs a line has gained since, and Fits tells
 * from run counts and pitch whether the stored result still matches.
 */
#include "game/message_layout.h"

#include <algorithm>

void CMessageLayout::AddRun(Line& line, const TextRun& run, const GlyphCaches& fonts) {
  const int index = GlyphCacheIndexForSize(run.size);
  const CGlyphCache* cache = fonts[static_cast<std::size_t>(index)].get();
  Run laid;
  laid.x = line.width;
  laid.colour = run.colour;
  line.largest = std::max(line.largest, run.size);
  line.advance = LineAdvanceForSize(pitch_, line.largest);
  if (cache) {
    laid.font = index;
    laid.width = cache->MeasureString(run.text).cx;
    line.height = std::max(line.height, cache->CellSize());
    cache->ForEachCharacter(run.text, [&](unsigned code, std::int64_t offset) {
      line.glyphs.push_back({laid.x + static_cast<int>(offset), 0, code, index});
    });
    // The ruby in the smallest cache, centred above the run.
    if (const CGlyphCache* ruby = fonts[FONT_50].get(); ruby && !run.ruby.empty()) {
      const Size rs = ruby->MeasureString(run.ruby);
      // A ruby 30 wide over a run 20 wide at x 100 starts at 100 - 10 / 2 = 95; a narrower one
      // starts inside the run.
      const int rx = laid.x - (rs.cx - laid.width) / 2;
      ruby->ForEachCharacter(run.ruby, [&](unsigned code, std::int64_t offset) {
        line.glyphs.push_back({rx + static_cast<int>(offset), -rs.cy, code, FONT_50});
      });
    }
  }
  laid.glyphEnd = static_cast<int>(line.glyphs.size());
  line.runs.push_back(laid);
  line.width += laid.width;
}

void CMessageLayout::Extend(const MessageLines& lines, int index, const GlyphCaches& fonts) {
  if (index < 0 || index >= kMessageLines) return;
  Line& line = lines_[static_cast<std::size_t>(index)];
  const MessageLine& source = lines[static_cast<std::size_t>(index)];
  // Runs already laid are not looked at again, so this relies on a line only growing at its end.
  for (std::size_t i = line.sourceRuns; i < source.size(); ++i) AddRun(line, source[i], fonts);
  line.sourceRuns = source.size();
}

void CMessageLayout::Build(const MessageLines& lines, const GlyphCaches& fonts, int pitch) {
  pitch_ = pitch;
  for (int i = 0; i < kMessageLines; ++i) {
    lines_[static_cast<std::size_t>(i)] = Line{};
    Extend(lines, i, fonts);
  }
}

bool CMessageLayout::Fits(const MessageLines& lines, int pitch) const {
  if (pitch != pitch_) return false;
  // Only run counts are compared; an edit that keeps the count needs a fresh Build.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines_[i].sourceRuns != lines[i].size()) return false;
  return true;
}
