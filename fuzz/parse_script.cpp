// The .adv reader over any bytes: the document is sound (at least one line, no elements on block
// lines, the running sum of nesting deltas never below 0 and 0 at the end), every line and element
// lookup answers, the dump is made, and the work stays linear in the input.
#include <chrono>
#include <cstdint>
#include <string_view>

#include "script/script_dump.h"
#include "script/script_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto start = std::chrono::steady_clock::now();
  auto doc = ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc || !CheckDocumentStructure(*doc).empty()) __builtin_trap();
  // Every byte makes at most one line or one element.
  std::size_t lines = static_cast<std::size_t>(doc->GetCount()), elements = 0;
  for (int n = 0; n < doc->GetCount(); ++n) {
    CScriptLine* line = doc->GetLine(n);
    line->Layout();
    elements += static_cast<std::size_t>(line->GetCount());
    for (int i = 0; i < line->GetCount(); ++i) (void)line->GetElement(i)->GetText();
  }
  if (lines + elements > 2 * size + 2) __builtin_trap();
  (void)DumpDocument(*doc);
  // Linear time: far below a second even for the largest inputs the fuzzer makes.
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  if (us.count() > 200000 + static_cast<long long>(size) * 200) __builtin_trap();
  return 0;
}
