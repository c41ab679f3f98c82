/*
 * Records progress in variables_: script integers by name, seen events and read lines as bit sets,
 * and seen flags for the rows of the list tables. Marking an event or a line creates its bit set
 * or enlarges it, while the const queries use find and answer false for a set that was never made.
 * Read lines are filed under script_.name, so marking and asking both concern the script loaded at
 * that moment. List flags are never resized here, so rows beyond listSeen are ignored.
 */
#include "game/game.h"

#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "platform/paths.h"

// The lookup inserts a missing name, so even a read can add a variable and the method cannot be
// const.
int CGame::GetInt(const std::string& name) { return variables_.ints[name].value; }

void CGame::SetInt(const std::string& name, int value) { variables_.ints[name].value = value; }

bool CGame::IsEventSeen(const std::string& set, int bit) const {
  auto it = variables_.eventSeen.find(set);
  return it != variables_.eventSeen.end() && it->second.Test(bit);
}

void CGame::MarkEventSeen(const std::string& set, int bit) {
  if (bit < 0) return;
  CBitSet& bits = variables_.eventSeen.try_emplace(set, 256).first->second;
  // Grows to the smallest power of two above the bit.
  int size = bits.Size();
  if (bit >= size) {
    size = 1;
    while (size <= bit && size < (1 << 30)) size <<= 1;
    // Bit 300 gives 512. The doubling stops at 1 << 30 to keep the shift from overflowing, so a
    // bit that high is dropped.
    if (size <= bit) return;
  }
  bits.Set(bit, size);
}

void CGame::MarkLineRead(int line) {
  if (line < 0) return;
  CBitSet& bits = variables_.readLines.try_emplace(script_.name, 32).first->second;
  // Doubles until it exceeds the line.
  int size = std::max(bits.Size(), 32);
  while (size <= line && size < (1 << 30)) size <<= 1;
  if (size <= line) return;
  bits.Set(line, size);
}

bool CGame::IsLineRead(int line) const {
  auto it = variables_.readLines.find(script_.name);
  return it != variables_.readLines.end() && it->second.Test(line);
}

CCsvTable* CGame::GetListTable(ListTable table) {
  if (table < 0 || table >= LIST_COUNT) return nullptr;
  return &variables_.lists[table];
}

int CGame::GetListSeenFlags(ListTable table, int row) const {
  if (table < 0 || table >= LIST_COUNT) return 0;
  const auto& flags = variables_.listSeen[table];
  return row >= 0 && static_cast<std::size_t>(row) < flags.size() ? flags[static_cast<std::size_t>(row)] : 0;
}

void CGame::SetListSeenFlags(ListTable table, int row, int flags) {
  if (table < 0 || table >= LIST_COUNT) return;
  auto& seen = variables_.listSeen[table];
  if (row >= 0 && static_cast<std::size_t>(row) < seen.size()) seen[static_cast<std::size_t>(row)] = flags;
}

namespace {

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && cp932::ToUpper(a) == cp932::ToUpper(b);
}

const char* ListKeyColumn(ListTable table) {
  switch (table) {
    case LIST_ALBUM: return "画像"_sj;
    case LIST_FLASHBACK: return "シナリオ"_sj;
    case LIST_MUSIC: return "ファイル"_sj;
    default: return "キャラクター"_sj;
  }
}

}  // namespace

void CGame::MarkListSeen(ListTable table, const std::string& file) {
  if (file.empty() || table < 0 || table >= LIST_COUNT) return;
  const CCsvTable& list = variables_.lists[table];
  auto& flags = variables_.listSeen[table];
  const int key = list.FindColumn(ListKeyColumn(table));
  const bool variants = table == LIST_ALBUM && GetSetting("アルバム差分判定"_sj, "") == "あり"_sj;
  BaseFolderScope root(GetRootFolder());
  for (int row = 0; row < list.GetRowCount() && static_cast<std::size_t>(row) < flags.size(); ++row) {
    // An album row lists its pictures from the key column rightwards up to the first empty cell;
    // other tables have one file per row.
    for (int c = key;; ++c) {
      const std::string cell = list.GetCell(row, c, "");
      if (!cell.empty() && EqualIgnoringAsciiCase(ResolvePath(cell), file)) {
        // With variants each column owns a bit: column key + 2 sets value 4, and column key + 32
        // shares bit 0 again. Without them one match sets every bit.
        if (variants) flags[static_cast<std::size_t>(row)] |= static_cast<std::int32_t>(1u << ((c - key) & 31));
        else flags[static_cast<std::size_t>(row)] = -1;
      }
      if (table != LIST_ALBUM || cell.empty() || key < 0) break;
    }
  }
}
