// A bounds-checked reader over bytes from a file. Every read past the end fails, sets the
// failed flag and yields zeros, so a parser can read a record and test Ok() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class CByteReader {
 public:
  CByteReader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

  bool Ok() const { return ok_; }
  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return size_ - pos_; }
  std::size_t Size() const { return size_; }
  const std::uint8_t* Data() const { return data_; }

  bool Seek(std::size_t pos) {
    if (pos > size_) return Fail();
    pos_ = pos;
    return true;
  }
  bool Skip(std::size_t n) {
    if (n > Remaining()) return Fail();
    pos_ += n;
    return true;
  }
  std::uint8_t U8() {
    if (Remaining() < 1) return Fail(), 0;
    return data_[pos_++];
  }
  std::uint16_t U16() {
    if (Remaining() < 2) return Fail(), 0;
    std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (Remaining() < 4) return Fail(), 0;
    std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                      (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                      (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  // n bytes as a string, or empty (and failed) when fewer remain.
  std::string Bytes(std::size_t n) {
    if (n > Remaining()) return Fail(), std::string();
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  bool Copy(void* out, std::size_t n) {
    if (n > Remaining()) return Fail();
    if (n != 0) std::memcpy(out, data_ + pos_, n);  // out may be null for an empty copy
    pos_ += n;
    return true;
  }

 private:
  bool Fail() {
    ok_ = false;
    pos_ = size_;
    return false;
  }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};
