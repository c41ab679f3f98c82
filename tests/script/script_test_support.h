// Helpers of the script tests: CP932 from UTF-8 source text, dumps read back as UTF-8, and a
// variable store over a map.
#pragma once

#include <map>
#include <string>

#include "host/cp932.h"
#include "script/script_dump.h"
#include "script/script_reader.h"
#include "script/variable_store.h"

namespace test {

// Parses a script written in UTF-8 and returns its dump in UTF-8.
inline std::string DumpUtf8(const std::string& utf8Script) {
  auto doc = ParseScript(cp932::FromUtf8(utf8Script));
  return cp932::ToUtf8(DumpDocument(*doc));
}

class MapStore : public CVariableStore {
 public:
  int GetInt(const std::string& name) override { return vars[name]; }
  void SetInt(const std::string& name, int value) override { vars[name] = value; }
  std::map<std::string, int> vars;
};

}  // namespace test
