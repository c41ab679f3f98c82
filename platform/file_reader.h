// Sequential readers over a resource's bytes: a decoded archive entry held in memory, or a loose
// file read through a 4,096-byte buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {
class InputFile;
}

class CFileReader {
 public:
  virtual ~CFileReader() = default;
  CFileReader(const CFileReader&) = delete;
  CFileReader& operator=(const CFileReader&) = delete;

  virtual std::uint64_t Length() const = 0;

  // The next byte, or -1 at the end.
  int ReadByte() {
    if (cur_ == end_ && !Refill()) return -1;
    return *cur_++;
  }
  // Reads up to n bytes; returns how many.
  std::size_t Read(void* buffer, std::size_t n);
  // Reads one line ending in LF or CR LF (the end is not stored); false at the end of the data.
  // A CR not followed by LF is kept in the line.
  bool ReadLine(std::string& line);
  // Everything from the current position to the end.
  std::vector<std::uint8_t> ReadAll();

 protected:
  CFileReader() = default;
  // Makes more bytes available in [cur_, end_); false at the end.
  virtual bool Refill() = 0;
  const std::uint8_t* cur_ = nullptr;
  const std::uint8_t* end_ = nullptr;
};

// A memory file over a decoded archive entry; it owns the bytes.
class CArcMemFile final : public CFileReader {
 public:
  explicit CArcMemFile(std::vector<std::uint8_t> bytes);
  std::uint64_t Length() const override { return bytes_.size(); }

 private:
  bool Refill() override { return false; }
  std::vector<std::uint8_t> bytes_;
};

// A loose file of the game folder, read through a 4,096-byte buffer.
class CLooseFile final : public CFileReader {
 public:
  explicit CLooseFile(std::unique_ptr<host::InputFile> file);
  ~CLooseFile() override;
  std::uint64_t Length() const override;

 private:
  bool Refill() override;
  std::unique_ptr<host::InputFile> file_;
  std::uint8_t buffer_[4096];
};
