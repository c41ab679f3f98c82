// Expressions over any bytes: no fault, no undefined behaviour (the fuzz build runs under UBSan),
// and a bounded number of variables touched.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "script/expression.h"

namespace {

class Store : public CVariableStore {
 public:
  int GetInt(const std::string& name) override { return vars[name]; }
  void SetInt(const std::string& name, int value) override { vars[name] = value; }
  std::map<std::string, int> vars;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  Store store;
  // Prepared values at the edges of the range, so that the traps are reached.
  store.vars["a"] = INT32_MIN;
  store.vars["b"] = -1;
  store.vars["c"] = 0;
  store.vars["d"] = INT32_MAX;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)EvaluateExpression(store, text, 7);
  if (store.vars.size() > 4 + size) __builtin_trap();
  return 0;
}
