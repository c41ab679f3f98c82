/*
 * Splits text lines at commas into a header and data rows, then answers lookups by cell position.
 * Load and Parse differ in the reader they hand to ReadFrom, which takes the first line as the
 * header and later ones as rows. A caller turns a column name into an index with FindColumn and
 * passes it to GetCell or GetInt; the -1 of a failed search is accepted there and gives the
 * default.
 */
#include "platform/csv_table.h"

#include <cstdint>

#include "platform/arc_manager.h"

namespace {
// A comma at the end adds no empty last cell: "a,,b," gives "a", "" and "b". An empty line gives
// no cells.
std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t comma = line.find(',', start);
    if (comma == std::string::npos) comma = line.size();
    cells.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  return cells;
}
}  // namespace

int AtoiLike(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Saturates at the ends of the int range instead of overflowing.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
  std::int64_t value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // At most 2147483648 * 10 + 9 before the clamp, which 64 bits hold with ease.
    value = value * 10 + (s[i++] - '0');
    if (value > limit) value = limit;
  }
  return static_cast<int>(negative ? -value : value);
}

void CCsvTable::ReadFrom(CFileReader& file) {
  header_.clear();
  rows_.clear();
  std::string line;
  for (bool first = true; file.ReadLine(line); first = false) {
    if (first) header_ = SplitCells(line);
    else rows_.push_back(SplitCells(line));
  }
}

bool CCsvTable::Load(const std::string& path) {
  // Emptied before the open, so a failed load does not leave the old table behind.
  header_.clear();
  rows_.clear();
  auto file = CArcManager::Instance().OpenFile(path);
  if (!file) return false;
  ReadFrom(*file);
  return true;
}

void CCsvTable::Parse(const std::string& text) {
  CArcMemFile file(std::vector<std::uint8_t>(text.begin(), text.end()));
  ReadFrom(file);
}

int CCsvTable::FindColumn(const std::string& text) const {
  for (std::size_t i = 0; i < header_.size(); ++i)
    if (header_[i] == text) return static_cast<int>(i);
  return -1;
}

std::string CCsvTable::GetCell(int row, int column, const std::string& def) const {
  if (row < 0 || row >= GetRowCount() || column < 0) return def;
  const auto& cells = rows_[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(column) >= cells.size()) return def;
  return cells[static_cast<std::size_t>(column)];
}

int CCsvTable::GetInt(int row, int column, int def) const {
  std::string cell = GetCell(row, column, std::string());
  return cell.empty() ? def : AtoiLike(cell);
}
