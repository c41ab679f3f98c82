// A set of bits stored as bytes, bit i in byte i / 8 at position i % 8 (least significant
// first), as the game's seen-flag and read-line sets and their save records hold them.
#pragma once

#include <cstdint>
#include <vector>

class CBitSet {
 public:
  explicit CBitSet(int bits = 0) : bytes_(static_cast<std::size_t>(bits > 0 ? (bits + 7) / 8 : 0), 0), size_(bits > 0 ? bits : 0) {}
  // A set restored from stored bytes; the size is bounded by the bytes given.
  static CBitSet FromBytes(int bits, std::vector<std::uint8_t> bytes) {
    CBitSet set;
    if (bits < 0) bits = 0;
    if (static_cast<std::uint64_t>(bits) > static_cast<std::uint64_t>(bytes.size()) * 8) bits = static_cast<int>(bytes.size() * 8);
    bytes.resize(static_cast<std::size_t>((bits + 7) / 8));
    set.bytes_ = std::move(bytes);
    set.size_ = bits;
    return set;
  }

  int Size() const { return size_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  bool Test(int bit) const { return bit >= 0 && bit < size_ && (bytes_[static_cast<std::size_t>(bit) / 8] >> (bit % 8)) & 1; }
  // Sets a bit, growing the set to 'newSize' bits first when the bit lies beyond it.
  void Set(int bit, int newSize) {
    if (bit < 0) return;
    if (bit >= size_) Resize(newSize);
    bytes_[static_cast<std::size_t>(bit) / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  void Resize(int bits) {
    size_ = bits;
    bytes_.resize(static_cast<std::size_t>((bits + 7) / 8), 0);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  int size_;
};
