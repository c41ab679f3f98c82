/*
 * Keeps one process-wide folder string and turns backslash paths into full ones and back, next to
 * a few file helpers. SetBaseFolder stores only the folder part of a path, so the stored value is
 * either empty or ends in '\', and both path functions build on that. It hands back the previous
 * value, which a caller passes in again to restore it. ResolvePath joins a name to the folder, and
 * MakeRelativePath calls it first, then works out the way back.
 */
#include "platform/paths.h"

#include "host/cp932.h"
#include "host/files.h"
#include "platform/file_reader.h"

namespace {
std::string g_baseFolder;

bool StartsWithIgnoringAsciiCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// Cuts a folder string after its last '\' (to empty when it has none).
void CutAfterLastSeparator(std::string& folder) {
  // A folder that still ends in '\' would come back unchanged, so callers drop that last character
  // first.
  std::size_t slash = cp932::FindLastChar(folder, '\\');
  folder.resize(slash == std::string::npos ? 0 : slash + 1);
}
}  // namespace

std::string SetBaseFolder(std::string filePath) {
  std::string previous = g_baseFolder;
  std::size_t slash = cp932::FindLastChar(filePath, '\\');
  g_baseFolder = slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);
  return previous;
}

const std::string& GetRootFolder() {
  static const std::string root;
  return root;
}

const std::string& GetBaseFolder() { return g_baseFolder; }

std::string ResolvePath(const std::string& rel) {
  if (g_baseFolder.empty() || rel.empty()) return rel;
  std::string folder = g_baseFolder;
  std::size_t start = 0;
  // With the base "data\anm\", "..\img\a.bmp" first shortens the folder to "data\" and then gives
  // "data\img\a.bmp". Once the folder is empty, further "..\" are dropped without effect.
  while (rel.compare(start, 3, "..\\") == 0) {
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    CutAfterLastSeparator(folder);
    start += 3;
  }
  return folder + rel.substr(start);
}

std::string MakeRelativePath(const std::string& path) {
  if (g_baseFolder.empty() || path.empty()) return path;
  std::string resolved = ResolvePath(path);
  std::string folder = g_baseFolder;
  std::string up;
  // Tries the base folder, then each parent, adding one "..\" per level. When no parent matches,
  // the resolved path is returned without them.
  while (!folder.empty()) {
    if (StartsWithIgnoringAsciiCase(resolved, folder)) return up + resolved.substr(folder.size());
    folder.pop_back();
    CutAfterLastSeparator(folder);
    up += "..\\";
  }
  return resolved;
}

std::string GetFileExtension(const std::string& path) {
  std::size_t dot = cp932::FindLastChar(path, '.');
  std::size_t slash = cp932::FindLastChar(path, '\\');
  if (dot == std::string::npos) return {};
  // A dot before the last '\' belongs to a folder name.
  if (slash != std::string::npos && dot < slash) return {};
  return cp932::ToUpper(std::string_view(path).substr(dot + 1));
}

bool ReadTokenLine(CFileReader& file, std::vector<std::string>& tokens) {
  tokens.clear();
  constexpr std::size_t kLineMax = 259;
  for (;;) {
    std::string line;
    int c = file.ReadByte();
    if (c < 0) return false;
    while (c >= 0) {
      if (c == '\n') break;
      // A NUL ends reading at once and drops what the line held so far.
      if (c == 0) return false;
      line.push_back(static_cast<char>(c));
      // The rest of a longer line is read as the next line.
      if (line.size() == kLineMax) break;
      c = file.ReadByte();
    }
    std::size_t i = 0;
    auto separator = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (i < line.size()) {
      if (separator(line[i])) {
        ++i;
      } else if (line[i] == '"') {
        std::size_t close = line.find('"', i + 1);
        // An unclosed quote takes the rest of the line.
        if (close == std::string::npos) close = line.size();
        tokens.push_back(line.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        std::size_t end = i;
        while (end < line.size() && !separator(line[end])) ++end;
        tokens.push_back(line.substr(i, end - i));
        i = end;
      }
    }
    if (!tokens.empty()) return true;
  }
}

bool ChangeToProgramFolder(const std::string& gameFolder) {
  return host::ChangeDirectory(gameFolder.empty() ? host::ProgramFolder() : gameFolder);
}
