// Files of the game folder. Game paths are CP932 with '\' separators and were made on a
// case-insensitive system: each component is converted to UTF-8 and matched without regard to
// the case of its letters. Paths never leave the game folder (the current directory), and only
// regular files are opened for reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The real (UTF-8, '/'-separated, relative) path of an existing file or folder, or nullopt.
std::optional<std::string> FindGamePath(std::string_view cp932Path);

// The real path at which a file may be created: existing folders matched as above, an existing
// file of the same name reused, a new last component kept as given. nullopt when the path
// leaves the game folder or a folder on the way does not exist.
std::optional<std::string> GamePathForWriting(std::string_view cp932Path);

// A regular file opened for reading.
class InputFile {
 public:
  static std::unique_ptr<InputFile> Open(std::string_view cp932Path);
  static std::unique_ptr<InputFile> OpenReal(const std::string& realPath);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::uint64_t Size() const { return size_; }
  bool Seek(std::uint64_t offset);
  // Reads up to n bytes; returns how many were read (0 at the end or on an error).
  std::size_t Read(void* buffer, std::size_t n);

 private:
  InputFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::uint64_t size_;
};

// Opens a file of the game folder for writing with C stdio (mode "w", "wb", ...), or null.
std::FILE* OpenGameFileForWriting(std::string_view cp932Path, const char* mode);

// Makes the folder current; false on failure.
bool ChangeDirectory(const std::string& realPath);
// The folder that holds the running program.
std::string ProgramFolder();

}  // namespace host
