/*
 * Serves bytes from the range [cur_, end_), which the base class consumes and Refill replaces once
 * it is used up. A memory file exposes all its bytes at once and has nothing to refill. A loose
 * file starts with an empty range, so its first read fills the buffer.
 */
#include "platform/file_reader.h"

#include <algorithm>
#include <cstring>

#include "host/files.h"

std::size_t CFileReader::Read(void* buffer, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    if (cur_ == end_ && !Refill()) break;
    // A request larger than the buffered rest is served in pieces, one for each turn of the loop.
    std::size_t take = std::min<std::size_t>(n - done, static_cast<std::size_t>(end_ - cur_));
    std::memcpy(out + done, cur_, take);
    cur_ += take;
    done += take;
  }
  return done;
}

bool CFileReader::ReadLine(std::string& line) {
  line.clear();
  int c = ReadByte();
  // False only when no byte was left: an empty line returns true, and so does a last line without
  // LF.
  if (c < 0) return false;
  while (c >= 0 && c != '\n') {
    line.push_back(static_cast<char>(c));
    c = ReadByte();
  }
  if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::vector<std::uint8_t> CFileReader::ReadAll() {
  std::vector<std::uint8_t> out;
  for (;;) {
    if (cur_ == end_ && !Refill()) break;
    out.insert(out.end(), cur_, end_);
    cur_ = end_;
  }
  return out;
}

CArcMemFile::CArcMemFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  cur_ = bytes_.data();
  end_ = bytes_.data() + bytes_.size();
}

CLooseFile::CLooseFile(std::unique_ptr<host::InputFile> file) : file_(std::move(file)) {
  cur_ = end_ = buffer_;
}

CLooseFile::~CLooseFile() = default;

std::uint64_t CLooseFile::Length() const { return file_->Size(); }

bool CLooseFile::Refill() {
  std::size_t n = file_->Read(buffer_, sizeof buffer_);
  cur_ = buffer_;
  end_ = buffer_ + n;
  return n > 0;
}
