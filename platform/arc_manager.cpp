/*
 * Reads the directories of ARC2 archives into memory and serves resources by path from them,
 * falling back to loose files. AddArchive checks a directory completely before the pack joins the
 * list, and Find walks that list in order for the other lookups. Find opens the archive file anew
 * for each load, so every stream has its own file position. Entries named as PNG are stored with
 * their bits inverted and the others LZSS-packed; LoadEntry undoes both, while OpenRaw hands out
 * the stored bytes.
 */
#include "platform/arc_manager.h"

#include <algorithm>
#include <cstring>

#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/files.h"
#include "platform/log.h"
#include "platform/lzss.h"
#include "platform/paths.h"

namespace {

// Reads an archive file through a 4,096-byte buffer, never past its end.
class BufferedInput {
 public:
  explicit BufferedInput(host::InputFile& file) : file_(file) {}
  // Gives the next byte as 0 to 255, or -1 at the end or when a read yields nothing. The file
  // itself stands up to 4,096 bytes ahead of the byte returned.
  int Next() {
    if (cur_ == end_) {
      std::size_t n = file_.Read(buffer_, sizeof buffer_);
      if (n == 0) return -1;
      cur_ = 0;
      end_ = n;
    }
    return buffer_[cur_++];
  }
  // Least significant byte first: the bytes 34 12 00 00 (hex) give 0x1234.
  bool ReadU32(std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      int c = Next();
      if (c < 0) return false;
      v |= static_cast<std::uint32_t>(c) << (8 * i);
    }
    return true;
  }

 private:
  host::InputFile& file_;
  std::uint8_t buffer_[4096];
  std::size_t cur_ = 0, end_ = 0;
};

// The header is the magic and the count, four bytes each. The smallest record is an offset, a size
// and a length byte with an empty name, 4 + 4 + 1.
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kMinRecordSize = 9;

}  // namespace

CRawStream::CRawStream(std::unique_ptr<host::InputFile> file, std::uint64_t offset, std::uint64_t size)
    : file_(std::move(file)), offset_(offset), size_(size) {
  file_->Seek(offset_);
}

CRawStream::~CRawStream() = default;

bool CRawStream::Seek(std::uint64_t pos) {
  if (pos > size_ || !file_->Seek(offset_ + pos)) return false;
  pos_ = pos;
  return true;
}

std::size_t CRawStream::Read(void* buffer, std::size_t n) {
  // pos_ never exceeds size_, because Seek refuses such positions and reads are cut here, so the
  // subtraction cannot wrap.
  std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - pos_));
  std::size_t got = want ? file_->Read(buffer, want) : 0;
  pos_ += got;
  return got;
}

CArcManager& CArcManager::Instance() {
  static CArcManager manager;
  return manager;
}

bool CArcManager::AddArchive(const std::string& path, const std::string& prefix) {
  auto file = host::InputFile::Open(path);
  if (!file) return false;
  const std::uint64_t length = file->Size();
  BufferedInput in(*file);
  char magic[4];
  for (char& c : magic) {
    int b = in.Next();
    if (b < 0) return false;
    c = static_cast<char>(b);
  }
  if (std::memcmp(magic, "ARC2", 4) != 0) return false;

  auto pack = std::make_unique<Pack>();
  pack->path = path;
  pack->keyPrefix = prefix.empty() ? std::string() : cp932::ToUpper(prefix) + "\\";
  pack->length = length;

  // The directory comes from a file a player can replace: every count, name, offset and size
  // must fit in the file, or the archive is refused whole.
  std::uint32_t count = 0;
  if (!in.ReadU32(count)) return false;
  // Eight bytes have been read by now, so the subtraction does not wrap. A file of 100 bytes can
  // hold at most 92 / 9 = 10 records.
  if (static_cast<std::uint64_t>(count) * kMinRecordSize > length - kHeaderSize) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry entry{};
    if (!in.ReadU32(entry.offset) || !in.ReadU32(entry.size)) return false;
    int nameLength = in.Next();
    if (nameLength < 0) return false;
    std::string name(static_cast<std::size_t>(nameLength), '\0');
    for (char& c : name) {
      int b = in.Next();
      if (b < 0) return false;
      c = static_cast<char>(~b);
    }
    if (entry.offset > length) return false;
    const std::uint64_t remaining = length - entry.offset;
    const bool stored = GetFileExtension(name) == "PNG";
    // For a stored entry the size counts bytes in the file; for a packed one it counts expanded
    // bytes, so it may exceed the remainder, but not what that remainder could expand to. This
    // bounds the buffer LoadEntry allocates.
    if (stored ? entry.size > remaining : entry.size > LzssMaxExpansion(remaining)) return false;
    pack->directory.insert_or_assign(cp932::ToUpper(name), entry);  // a repeated name keeps the later record
  }
  packs_.push_back(std::move(pack));
  return true;
}

std::optional<CArcManager::Hit> CArcManager::Find(const std::string& path, bool openFile) {
  const std::string upper = cp932::ToUpper(path);
  for (const auto& pack : packs_) {
    // With the prefix "data", the path "data\a.png" is looked up as "A.PNG". The backslash in the
    // key keeps "data2\a.png" from matching.
    if (upper.compare(0, pack->keyPrefix.size(), pack->keyPrefix) != 0) continue;
    auto it = pack->directory.find(upper.substr(pack->keyPrefix.size()));
    if (it == pack->directory.end()) continue;
    Hit hit{pack.get(), it->second, nullptr};
    if (openFile) {
      hit.file = host::InputFile::Open(pack->path);
      if (!hit.file) continue;  // an archive that cannot be reopened is passed over
    }
    return hit;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> CArcManager::LoadEntry(const std::string& path) {
  auto hit = Find(path, true);
  if (!hit) return std::nullopt;
  // The result has the directory's size from the start and is zero-filled, so a failed seek or a
  // short read leaves zeros, not a shorter buffer.
  std::vector<std::uint8_t> out(hit->entry.size, 0);
  if (out.empty()) return out;
  if (!hit->file->Seek(hit->entry.offset)) return out;
  if (GetFileExtension(path) == "PNG") {
    std::size_t n = hit->file->Read(out.data(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(~out[i]);
  } else {
    BufferedInput in(*hit->file);
    LzssExpand(in, out.data(), out.size());
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> CArcManager::LoadFile(const std::string& path) {
  if (auto entry = LoadEntry(path)) return entry;
  auto file = host::InputFile::Open(path);
  if (!file || file->Size() > kMaxLooseFileSize) return std::nullopt;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(file->Size()));
  out.resize(file->Read(out.data(), out.size()));
  return out;
}

std::unique_ptr<CFileReader> CArcManager::OpenFile(const std::string& path) {
  if (auto entry = LoadEntry(path)) return std::make_unique<CArcMemFile>(std::move(*entry));
  auto file = host::InputFile::Open(path);
  if (!file) return nullptr;
  return std::make_unique<CLooseFile>(std::move(file));
}

std::unique_ptr<CRawStream> CArcManager::OpenRaw(const std::string& path) {
  if (auto hit = Find(path, true)) {
    std::uint64_t length = hit->file->Size();
    std::uint64_t offset = std::min<std::uint64_t>(hit->entry.offset, length);
    // The file was opened again and may differ from the one checked. A packed entry's size also
    // counts expanded bytes, so the stream is cut at the end of the file.
    std::uint64_t size = std::min<std::uint64_t>(hit->entry.size, length - offset);
    return std::make_unique<CRawStream>(std::move(hit->file), offset, size);
  }
  auto file = host::InputFile::Open(path);
  if (!file) return nullptr;
  std::uint64_t size = file->Size();
  return std::make_unique<CRawStream>(std::move(file), 0, size);
}

bool CArcManager::Exists(const std::string& path) {
  // Only the directory is consulted here; the archive file is not opened.
  if (Find(path, false)) return true;
  return host::InputFile::Open(path) != nullptr;
}

void CArcManager::LogArchives() {
  WriteLog("\n%s\n", "アーカイブ"_sj);
  for (const auto& pack : packs_) WriteLog("%s %dB\n", pack->path.c_str(), static_cast<int>(pack->length));
}
