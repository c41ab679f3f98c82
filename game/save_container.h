// The "SAV2" container of saves and system data: "SAV2", a 32-bit word sum of the stored body,
// then the body: chunks of a complemented tag, a complemented payload length and the payload
// (inverted fields, platform/inverted_fields.h), ended by the chunk "END ".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/inverted_fields.h"

// Save slot numbers besides the numbered slots 0 .. SaveSlotCount - 1.
enum SaveSlotKind : int { SLOT_QUICK = -1, SLOT_RING = -2, SLOT_SINGLE = -3 };

// Four characters as a tag: the first character is the lowest byte.
constexpr std::uint32_t MakeSaveTag(const char (&s)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[3])) << 24;
}
std::uint32_t SaveTagFromString(const char* s);  // the first four bytes of a tag string
constexpr std::uint32_t kEndTag = MakeSaveTag("END ");

// The largest container file or body accepted (a save is dominated by its thumbnail).
constexpr std::size_t kMaxSaveFileSize = 256u << 20;

// The unsigned sum of the body as little-endian 32-bit words, a short last word zero-filled.
std::uint32_t SaveChecksum(const std::uint8_t* body, std::size_t size);

// One in-memory body: exactly the chunk list, no magic and no checksum.
struct SaveSnapshot {
  std::vector<std::uint8_t> body;
  bool Empty() const { return body.empty(); }
};

// The ring of eight snapshots taken before the player decides; entry 0 is the newest.
class CSnapshotRing {
 public:
  static constexpr int kSize = 8;
  void Push(std::vector<std::uint8_t> body);  // drops the oldest
  void Pop();                                 // drops entry 0, the rest move up
  void Clear();
  const SaveSnapshot& Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  bool Empty() const { return entries_[0].Empty(); }
  int Count() const;

 private:
  std::array<SaveSnapshot, kSize> entries_;
};

// Builds a body in memory. Nothing touches the disk until Flush; a writer destroyed without a
// flush writes nothing (a failed save must be seen, never done silently in a destructor).
class CSaveWriter {
 public:
  // 'path' is the real path of the target file, empty for an in-memory body.
  explicit CSaveWriter(std::string path = {}) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

  // Opens a chunk: the complemented tag and a length placeholder; returns the payload start.
  std::size_t BeginChunk(std::uint32_t tag);
  // Closes the open chunk: its complemented payload length goes into the placeholder.
  void EndChunk();
  // A chunk with nothing in it.
  void EmptyChunk(std::uint32_t tag) {
    BeginChunk(tag);
    EndChunk();
  }

  // Payload fields of the open chunk.
  void Bytes(const void* data, std::size_t size) { WriteInverted(body_, data, size); }
  void Int(std::int32_t value) { WriteInvertedInt(body_, value); }
  void String(std::string_view text) { WriteInvertedString(body_, text); }
  // A bit array: the bit count, then 'byteCount' bytes of 'bytes' (zeros past its end).
  void Bits(std::int32_t bitCount, const std::vector<std::uint8_t>& bytes, std::size_t byteCount);

  const std::vector<std::uint8_t>& Body() const { return body_; }
  // "SAV2", the checksum and the body: the bytes of the file.
  std::vector<std::uint8_t> FileBytes() const;
  // Writes the file safely (temporary file, checked writes, flush, rename). True when the path
  // is empty or the file was written; on failure the old file stays as it was and the body is
  // kept, so that the caller can report the failure.
  bool Flush();
  // Hands the body to the caller (for the in-memory slots); the writer is then empty.
  std::vector<std::uint8_t> Detach();

 private:
  std::vector<std::uint8_t> body_;
  std::string path_;
  std::size_t chunkStart_ = 0;  // payload start of the open chunk, 0 when none is open
};

// One chunk of a verified body.
struct SaveChunk {
  std::uint32_t tag = 0;
  std::size_t offset = 0;  // of the payload in the body
  std::size_t size = 0;
};

// A verified body and its chunk list. Opening checks the whole structure before anything is
// used: the magic and checksum of a file, every chunk's 8-byte head and a length that fits the
// body, and a final "END " chunk; anything else is rejected.
class CSaveReader {
 public:
  // The bytes of a container file.
  static std::optional<CSaveReader> FromFileBytes(std::vector<std::uint8_t> file);
  // A container file at a real path; 'modifiedTime' receives its last-modification time.
  static std::optional<CSaveReader> OpenFile(const std::string& path, std::int64_t* modifiedTime = nullptr);
  // A copy of an in-memory body (an empty snapshot is rejected).
  static std::optional<CSaveReader> FromSnapshot(const SaveSnapshot& snapshot);
  // Magic, size and checksum of a file's bytes, without walking the chunks.
  static bool CheckFile(const std::vector<std::uint8_t>& file);

  const std::vector<SaveChunk>& Chunks() const { return chunks_; }  // without the end chunk
  // A reader over one chunk's payload: fields cannot be read past the chunk.
  CByteReader Payload(const SaveChunk& chunk) const { return CByteReader(body_.data() + chunk.offset, chunk.size); }
  const std::vector<std::uint8_t>& Body() const { return body_; }

 private:
  static std::optional<CSaveReader> FromBody(std::vector<std::uint8_t> body);
  std::vector<std::uint8_t> body_;
  std::vector<SaveChunk> chunks_;
};

// Bit-array field: reads the bit count, and byteCount(bits) bytes when the count is in
// 0 .. maxBits and the bytes fit in the payload; nullopt otherwise.
struct SavedBits {
  std::int32_t bitCount = 0;
  std::vector<std::uint8_t> bytes;
};
enum class BitBytes { kRoundUp, kRoundDown };  // (n + 7) / 8 or n / 8 bytes
std::optional<SavedBits> ReadSavedBits(CByteReader& in, BitBytes rounding, std::int32_t maxBits);
