// The process-wide list of ARC2 archives. Every loader asks it for a resource by its path
// (relative to the program folder, CP932) and gets the bytes from the first archive holding the
// path, else from the loose file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_reader.h"

namespace host {
class InputFile;
}

// An entry (or loose file) handed out as stored, for streaming decoders.
class CRawStream {
 public:
  CRawStream(std::unique_ptr<host::InputFile> file, std::uint64_t offset, std::uint64_t size);
  ~CRawStream();
  std::uint64_t Size() const { return size_; }
  std::uint64_t Position() const { return pos_; }
  bool Seek(std::uint64_t pos);  // relative to the entry's start
  std::size_t Read(void* buffer, std::size_t n);

 private:
  std::unique_ptr<host::InputFile> file_;
  std::uint64_t offset_, size_, pos_ = 0;
};

class CArcManager {
 public:
  static CArcManager& Instance();

  // Adds an archive at the end of the lookup order. False (nothing added) when the file cannot
  // be opened, is not "ARC2", or its directory does not fit the file.
  bool AddArchive(const std::string& path, const std::string& prefix);
  // The decoded entry, or nullopt when no archive holds the path.
  std::optional<std::vector<std::uint8_t>> LoadEntry(const std::string& path);
  // LoadEntry, else the whole loose file, else nullopt.
  std::optional<std::vector<std::uint8_t>> LoadFile(const std::string& path);
  // A reader over the decoded entry, else over the loose file, else null.
  std::unique_ptr<CFileReader> OpenFile(const std::string& path);
  // The entry as stored (neither inverted nor expanded), else the loose file, else null.
  std::unique_ptr<CRawStream> OpenRaw(const std::string& path);
  // True when a directory holds the path or the loose file can be opened.
  bool Exists(const std::string& path);
  // Writes the archive list to the diagnostic log.
  void LogArchives();

  // Forgets every archive. The engine adds archives only at start-up; tests start afresh.
  void RemoveAll() { packs_.clear(); }

  // Loose files larger than this are not read into memory.
  static constexpr std::uint64_t kMaxLooseFileSize = 512ull << 20;

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint32_t size;
  };
  struct Pack {
    std::string path;
    std::string keyPrefix;  // upper-cased prefix and '\', or empty
    std::uint64_t length;
    std::unordered_map<std::string, Entry> directory;
  };
  struct Hit {
    const Pack* pack;
    Entry entry;
    std::unique_ptr<host::InputFile> file;
  };
  // The first pack that holds the path and whose file opens (when openFile is set).
  std::optional<Hit> Find(const std::string& path, bool openFile);

  std::vector<std::unique_ptr<Pack>> packs_;
};
