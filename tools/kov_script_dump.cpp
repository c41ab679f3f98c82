// Prints the structure of an .adv scenario: every line with its kind and nesting delta, and every
// element with its attributes.
//
//   kov_script_dump [--as GAME_PATH] FILE
//       FILE is read as UTF-8 when it is valid UTF-8 (an authored source), else as CP932 (a built
//       game file). GAME_PATH (for example scenario\mainScript.adv) is the name the game would
//       open it by, against whose folder the paths in its tags resolve. The listing is printed in
//       UTF-8, followed by a structure check; the exit status is 1 when the check fails.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "host/cp932.h"
#include "platform/paths.h"
#include "script/script_dump.h"
#include "script/script_reader.h"

namespace {

bool IsValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string gamePath, file;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--as" && i + 1 < argc) gamePath = argv[++i];
    else if (file.empty()) file = arg;
    else file.clear(), i = argc;
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: kov_script_dump [--as GAME_PATH] FILE\n");
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kov_script_dump: cannot read %s\n", file.c_str());
    return 2;
  }
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  if (IsValidUtf8(bytes)) bytes = cp932::FromUtf8(bytes);

  BaseFolderScope folder(cp932::FromUtf8(gamePath));
  auto doc = ParseScript(bytes);
  std::cout << cp932::ToUtf8(DumpDocument(*doc));
  const std::string fault = CheckDocumentStructure(*doc);
  std::cout << "-- " << doc->GetCount() << " lines; " << (fault.empty() ? "structure sound" : fault) << "\n";
  return fault.empty() ? 0 : 1;
}
