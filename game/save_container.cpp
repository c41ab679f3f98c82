/*
 * Builds and parses the binary form of a save: a four-byte mark, a checksum, then a body of
 * chunks, each with an eight-byte head of complemented tag and payload length. The writer appends
 * to one growing body, and either Flush wraps it into a file or Detach hands it over bare, as the
 * snapshot ring holds it. Files and snapshots meet again in FromBody, which indexes the chunks up
 * to the end tag; only files pass the mark and checksum test first.
 */
#include "game/save_container.h"

#include <algorithm>

#include "host/safe_file.h"

namespace {

constexpr std::uint8_t kMagic[4] = {'S', 'A', 'V', '2'};

void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

// The first character lands in the lowest byte, so "VAR" gives 0x00524156; a shorter string leaves
// the high bytes zero.
std::uint32_t SaveTagFromString(const char* s) {
  std::uint32_t tag = 0;
  for (int i = 0; i < 4 && s[i]; ++i) tag |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])) << (8 * i);
  return tag;
}

// Sums little-endian words modulo 2^32, with a short tail padded by zeros: bytes 01 00 00 00 02
// give 1 + 2 = 3.
std::uint32_t SaveChecksum(const std::uint8_t* body, std::size_t size) {
  std::uint32_t sum = 0;
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) sum += GetU32(body + i);
  if (i < size) {
    std::uint8_t last[4] = {0, 0, 0, 0};
    std::copy(body + i, body + size, last);
    sum += GetU32(last);
  }
  return sum;
}

// --- Snapshot ring ---

void CSnapshotRing::Push(std::vector<std::uint8_t> body) {
  // Entry 0 is the newest. The shift runs from the back because the ranges overlap, and a full
  // ring loses its oldest body.
  std::move_backward(entries_.begin(), entries_.end() - 1, entries_.end());
  entries_[0].body = std::move(body);
}

void CSnapshotRing::Pop() {
  std::move(entries_.begin() + 1, entries_.end(), entries_.begin());
  entries_[kSize - 1].body.clear();
  entries_[kSize - 1].body.shrink_to_fit();
}

void CSnapshotRing::Clear() {
  for (auto& e : entries_) e = SaveSnapshot();
}

int CSnapshotRing::Count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const SaveSnapshot& s) { return !s.Empty(); }));
}

// --- Writer ---

std::size_t CSaveWriter::BeginChunk(std::uint32_t tag) {
  WriteInvertedInt(body_, static_cast<std::int32_t>(tag));
  // Placeholder for the length, which EndChunk patches once the payload size is known.
  WriteInvertedInt(body_, 0);
  chunkStart_ = body_.size();
  return chunkStart_;
}

void CSaveWriter::EndChunk() {
  if (chunkStart_ < 8) return;  // no chunk open
  const auto length = static_cast<std::uint32_t>(body_.size() - chunkStart_);
  // The length leaves out the head: a first chunk with 4 payload bytes has chunkStart_ 8 and
  // stores ~4 at offset 4.
  PutU32(body_.data() + chunkStart_ - 4, ~length);
  chunkStart_ = 0;
}

void CSaveWriter::Bits(std::int32_t bitCount, const std::vector<std::uint8_t>& bytes, std::size_t byteCount) {
  Int(bitCount);
  const std::size_t have = std::min(byteCount, bytes.size());
  Bytes(bytes.data(), have);
  for (std::size_t i = have; i < byteCount; ++i) body_.push_back(0xFF);  // a zero byte, complemented
}

std::vector<std::uint8_t> CSaveWriter::FileBytes() const {
  std::vector<std::uint8_t> file(8 + body_.size());
  std::copy(kMagic, kMagic + 4, file.begin());
  // The sum covers the body as stored, already complemented, while the mark and the sum itself are
  // written plain.
  PutU32(file.data() + 4, SaveChecksum(body_.data(), body_.size()));
  std::copy(body_.begin(), body_.end(), file.begin() + 8);
  return file;
}

// Without a path there is nothing to write and the body stays for Detach. A failed write keeps
// body and path, so the call can be repeated.
bool CSaveWriter::Flush() {
  if (path_.empty()) return true;
  const std::vector<std::uint8_t> file = FileBytes();
  if (!host::WriteFileSafely(path_, file.data(), file.size())) return false;
  body_.clear();
  path_.clear();
  return true;
}

std::vector<std::uint8_t> CSaveWriter::Detach() {
  std::vector<std::uint8_t> body = std::move(body_);
  body_.clear();
  chunkStart_ = 0;
  return body;
}

// --- Reader ---

bool CSaveReader::CheckFile(const std::vector<std::uint8_t>& file) {
  if (file.size() < 8 || file.size() > kMaxSaveFileSize) return false;
  if (!std::equal(kMagic, kMagic + 4, file.begin())) return false;
  return SaveChecksum(file.data() + 8, file.size() - 8) == GetU32(file.data() + 4);
}

std::optional<CSaveReader> CSaveReader::FromBody(std::vector<std::uint8_t> body) {
  CSaveReader reader;
  std::size_t pos = 0;
  for (;;) {
    if (body.size() - pos < 8) return std::nullopt;  // no room for a chunk head: no end chunk
    const std::uint32_t tag = ~GetU32(body.data() + pos);
    const std::uint32_t length = ~GetU32(body.data() + pos + 4);
    pos += 8;
    // Compared by subtraction, since pos + length could wrap where size_t is 32 bits; pos never
    // exceeds the size here.
    if (length > body.size() - pos) return std::nullopt;
    if (tag == kEndTag) break;
    // Stores offsets rather than pointers, so the entries hold after the body is moved into the
    // reader.
    reader.chunks_.push_back({tag, pos, length});
    pos += length;
  }
  reader.body_ = std::move(body);
  return reader;
}

std::optional<CSaveReader> CSaveReader::FromFileBytes(std::vector<std::uint8_t> file) {
  if (!CheckFile(file)) return std::nullopt;
  file.erase(file.begin(), file.begin() + 8);
  return FromBody(std::move(file));
}

std::optional<CSaveReader> CSaveReader::OpenFile(const std::string& path, std::int64_t* modifiedTime) {
  auto file = host::ReadWholeFile(path, kMaxSaveFileSize);
  if (!file) return std::nullopt;
  auto reader = FromFileBytes(std::move(*file));
  if (reader && modifiedTime) *modifiedTime = host::FileModifiedTime(path).value_or(0);
  return reader;
}

std::optional<CSaveReader> CSaveReader::FromSnapshot(const SaveSnapshot& snapshot) {
  if (snapshot.Empty() || snapshot.body.size() > kMaxSaveFileSize) return std::nullopt;
  // Parses a copy, so the snapshot stays in place for another load.
  return FromBody(snapshot.body);
}

std::optional<SavedBits> ReadSavedBits(CByteReader& in, BitBytes rounding, std::int32_t maxBits) {
  SavedBits bits;
  bits.bitCount = ReadInvertedInt(in);
  if (!in.Ok() || bits.bitCount < 0 || bits.bitCount > maxBits) return std::nullopt;
  const std::size_t n = static_cast<std::size_t>(bits.bitCount);
  // For 12 bits, rounding up reads 2 bytes and rounding down 1; the caller must choose the
  // rounding its writer used.
  const std::size_t bytes = rounding == BitBytes::kRoundUp ? (n + 7) / 8 : n / 8;
  if (bytes > in.Remaining()) return std::nullopt;  // checked before anything is allocated
  bits.bytes.resize(bytes);
  ReadInverted(in, bits.bytes.data(), bytes);
  return bits;
}
