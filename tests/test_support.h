// Shared pieces of the tests: a temporary game folder made current for the test's duration.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/arc_manager.h"
#include "platform/paths.h"

namespace test {

// Changes state of the whole process (working directory, open archives, base folder), so tests
// using it must not run at the same time in one process.
class TempGameFolder {
 public:
  TempGameFolder() {
    char pattern[] = "/tmp/kov-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, which is why the pattern is a writable array.
    root_ = ::mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    CArcManager::Instance().RemoveAll();
    SetBaseFolder(GetRootFolder());
  }
  ~TempGameFolder() {
    CArcManager::Instance().RemoveAll();
    SetBaseFolder(GetRootFolder());
    // Leaves the folder before deleting it, so the process is not left in a removed directory.
    std::filesystem::current_path(previous_);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would delete the same folder a second time.
  TempGameFolder(const TempGameFolder&) = delete;
  TempGameFolder& operator=(const TempGameFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }

  // Writes a file at a real (UTF-8, '/') path below the folder, making its folders.
  void Write(const std::string& realPath, const std::string& bytes) const {
    std::filesystem::path p = root_ / realPath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void Write(const std::string& realPath, const std::vector<std::uint8_t>& bytes) const {
    Write(realPath, std::string(bytes.begin(), bytes.end()));
  }
  std::string Read(const std::string& realPath) const {
    // A missing file reads as an empty string, not as an error.
    std::ifstream in(root_ / realPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path root_, previous_;
};

inline std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace test
