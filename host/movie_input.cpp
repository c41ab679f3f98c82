/*
 * Adapts an open file or a byte vector to the one input interface a movie is read through. Each
 * factory moves its argument into an adapter, which owns the data from then on; Seek sets the
 * position and Read advances it.
 */
#include <algorithm>
#include <cstring>

#include "host/files.h"
#include "host/movie.h"

namespace host {

namespace {

class FileInput final : public IMovieInput {
 public:
  explicit FileInput(std::unique_ptr<InputFile> file) : file_(std::move(file)) {}
  std::size_t Read(void* buffer, std::size_t n) override { return file_->Read(buffer, n); }
  // A target equal to the size passes; one beyond it never reaches the file.
  bool Seek(std::uint64_t offset) override { return offset <= file_->Size() && file_->Seek(offset); }
  std::uint64_t Size() const override { return file_->Size(); }

 private:
  std::unique_ptr<InputFile> file_;
};

class BytesInput final : public IMovieInput {
 public:
  explicit BytesInput(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(void* buffer, std::size_t n) override {
    // position_ never exceeds the size, so the subtraction cannot wrap: with 10 bytes and position
    // 8, asking for 5 yields 2.
    const std::size_t k = std::min(n, bytes_.size() - position_);
    if (k != 0) std::memcpy(buffer, bytes_.data() + position_, k);
    position_ += k;
    return k;
  }
  bool Seek(std::uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    position_ = static_cast<std::size_t>(offset);
    return true;
  }
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace

std::unique_ptr<IMovieInput> MovieInputFromFile(std::unique_ptr<InputFile> file) {
  if (!file) return nullptr;
  return std::make_unique<FileInput>(std::move(file));
}

std::unique_ptr<IMovieInput> MovieInputFromBytes(std::vector<std::uint8_t> bytes) {
  return std::make_unique<BytesInput>(std::move(bytes));
}

}  // namespace host
