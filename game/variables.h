// The scenario's integer variables, the seen-flag and read-line bit sets, and the list tables.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/bit_set.h"
#include "platform/csv_table.h"

enum ListTable : int { LIST_ALBUM = 0, LIST_FLASHBACK = 1, LIST_MUSIC = 2, LIST_VOICE = 3, LIST_COUNT = 4 };

struct VariableRecord {
  int value = 0;
  int shared = 0;  // declared by "共有変数": survives a new game, kept in system.dat
  int noSave = 0;  // "セーブしない": a shared variable that system.dat does not keep
};

struct VariablesState {
  std::map<std::string, VariableRecord> ints;
  std::map<std::string, CBitSet> eventSeen;  // by set name
  std::map<std::string, CBitSet> readLines;  // by script name
  std::array<CCsvTable, LIST_COUNT> lists;
  std::array<std::vector<std::int32_t>, LIST_COUNT> listSeen;
};
