// A CSV table: a header row naming the columns, then rows of text cells. No quoting, no
// trimming, no escapes; lines end in LF or CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CFileReader;

class CCsvTable {
 public:
  // Reads the table through the archive layer; false when the file exists nowhere. A reload
  // starts from an empty table.
  bool Load(const std::string& path);
  // Parses a table from text (as Load does with the file's bytes).
  void Parse(const std::string& text);

  // The index of the first header cell equal to text, or -1.
  int FindColumn(const std::string& text) const;
  // The cell, or def when the row or column does not exist.
  std::string GetCell(int row, int column, const std::string& def) const;
  // The cell's atoi value, or def when the cell is missing or empty.
  int GetInt(int row, int column, int def) const;
  int GetRowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<std::string>& Header() const { return header_; }

 private:
  void ReadFrom(CFileReader& file);
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

// The engine's atoi: leading blanks and a sign, digits up to the first other byte, no digits
// gives 0; a value beyond the int range saturates at INT_MIN or INT_MAX.
int AtoiLike(std::string_view s);
