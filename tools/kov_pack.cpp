// The archive packer and the demo build.
//
//   kov_pack archive OUTPUT FOLDER [--text]
//       Packs every file below FOLDER into the ARC2 archive OUTPUT, named by its path below
//       FOLDER with '\' separators. --text converts the names and text files from UTF-8 to CP932.
//   kov_pack game SOURCE OUTPUT
//       Builds a playable game folder from one authored in UTF-8: SOURCE/system becomes the
//       archive OUTPUT/system, everything else is copied; names and text files become CP932.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cp932.h"
#include "tools/arc_writer.h"

namespace fs = std::filesystem;

namespace {

bool IsTextFile(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".csv" || ext == ".adv" || ext == ".scn" || ext == ".anm" || ext == ".txt";
}

std::vector<std::uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::vector<std::uint8_t>& data) {
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
  }
  fs::rename(tmp, p);
}

// Authored text is UTF-8; the engine reads CP932. A character CP932 lacks is an author's error.
std::vector<std::uint8_t> ToCp932(const std::vector<std::uint8_t>& utf8, const fs::path& where) {
  std::string in(utf8.begin(), utf8.end());
  if (in.size() >= 3 && in.compare(0, 3, "\xEF\xBB\xBF") == 0) in.erase(0, 3);
  std::string out = cp932::FromUtf8(in);
  if (cp932::ToUtf8(out) != in) throw std::runtime_error(where.string() + ": text that CP932 cannot hold");
  return std::vector<std::uint8_t>(out.begin(), out.end());
}

std::string GameName(const fs::path& relative, bool text) {
  std::string name;
  for (const auto& part : relative) {
    if (!name.empty()) name += '\\';
    name += text ? cp932::FromUtf8(part.string()) : part.string();
  }
  return name;
}

std::vector<ArcEntry> CollectEntries(const fs::path& folder, bool text) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<ArcEntry> entries;
  for (const fs::path& file : files) {
    ArcEntry entry;
    entry.name = GameName(fs::relative(file, folder), text);
    entry.data = ReadFile(file);
    if (text && IsTextFile(file)) entry.data = ToCp932(entry.data, file);
    entries.push_back(std::move(entry));
  }
  return entries;
}

void PackArchive(const fs::path& output, const fs::path& folder, bool text) {
  WriteFile(output, BuildArchive(CollectEntries(folder, text)));
}

void BuildGame(const fs::path& source, const fs::path& output) {
  fs::create_directories(output);
  for (const auto& e : fs::directory_iterator(source)) {
    fs::path name = e.path().filename();
    if (e.is_directory() && name == "system") {
      PackArchive(output / "system", e.path(), true);
    } else if (e.is_directory()) {
      for (const auto& f : fs::recursive_directory_iterator(e.path())) {
        if (!f.is_regular_file()) continue;
        fs::path rel = fs::relative(f.path(), source);
        fs::path target = output / rel;
        fs::create_directories(target.parent_path());
        auto data = ReadFile(f.path());
        WriteFile(target, IsTextFile(f.path()) ? ToCp932(data, f.path()) : data);
      }
    } else if (e.is_regular_file()) {
      auto data = ReadFile(e.path());
      WriteFile(output / name, IsTextFile(e.path()) ? ToCp932(data, e.path()) : data);
    }
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: kov_pack archive OUTPUT FOLDER [--text]\n"
               "       kov_pack game SOURCE OUTPUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 4 && std::strcmp(argv[1], "archive") == 0) {
      bool text = argc == 5 && std::strcmp(argv[4], "--text") == 0;
      if (argc > 5 || (argc == 5 && !text)) return Usage();
      PackArchive(argv[2], argv[3], text);
      return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "game") == 0) {
      BuildGame(argv[2], argv[3]);
      return 0;
    }
    return Usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kov_pack: %s\n", e.what());
    return 1;
  }
}
