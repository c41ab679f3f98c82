/*
 * Searches, upper-cases and cuts CP932 text by whole characters, and converts it to and from
 * Unicode with iconv. The second byte of a two-byte character can equal an ASCII letter or
 * backslash, so the text is walked from its start, one character at a time. Each conversion
 * function keeps its own static Converter, whose mutex makes concurrent callers take turns. Bad
 * input does not stop a conversion: it is replaced or dropped and the rest goes on.
 */
#include "host/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace cp932 {

// Walks forward and remembers the last hit, since a byte seen from the end cannot be told apart as
// a whole character or a second half. In 0x83 0x5C the 0x5C is not found as a backslash.
std::size_t FindLastChar(std::string_view s, char c) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
    if (s[i] == c && CharLength(s, i) == 1) found = i;
  return found;
}

// The walk starts at 0 even for a later 'from', which might point into the middle of a character.
std::size_t FindChar(std::string_view s, char c, std::size_t from) {
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
    if (i >= from && s[i] == c && CharLength(s, i) == 1) return i;
  return std::string_view::npos;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); i += CharLength(out, i))
    if (out[i] >= 'a' && out[i] <= 'z' && CharLength(out, i) == 1) out[i] = static_cast<char>(out[i] - 'a' + 'A');
  return out;
}

// With a limit of 2, "A" followed by a two-byte character is cut to "A". A lone lead byte at the
// end of the text is dropped too.
std::string_view SafeCut(std::string_view s, std::size_t maxBytes) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    if (i + len > s.size() || i + len > maxBytes) break;
    i += len;
    end = i;
  }
  return s.substr(0, end);
}

namespace {

// How many bytes an invalid or unmappable sequence at p spans, so that it is replaced once.
using SkipFn = std::size_t (*)(const unsigned char* p, std::size_t remaining);

std::size_t SkipCp932Char(const unsigned char* p, std::size_t remaining) {
  return (IsLeadByte(p[0]) && remaining >= 2) ? 2 : 1;
}

// Takes the continuation bytes along, so a three-byte character without a CP932 form becomes one
// "?" and not three.
std::size_t SkipUtf8Char(const unsigned char* p, std::size_t remaining) {
  std::size_t n = 1;
  while (n < remaining && (p[n] & 0xC0) == 0x80) ++n;
  return n;
}

// One converter per direction, opened on first use; iconv state is reset for every call.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::string Run(std::string_view in, std::string_view replacement, SkipFn skip) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    // Returns the descriptor to its initial state, so nothing carries over from the previous call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    char buffer[1024];
    while (il > 0) {
      char* op = buffer;
      std::size_t ol = sizeof buffer;
      std::size_t r = iconv(cd_, &ip, &il, &op, &ol);
      out.append(buffer, static_cast<std::size_t>(op - buffer));
      // E2BIG only means that the buffer is full, and the loop goes on with the remaining input.
      // On other errors the skip function passes at least one byte, without which the loop would
      // never end.
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        out.append(replacement);
        std::size_t n = skip(reinterpret_cast<const unsigned char*>(ip), il);
        ip += n;
        il -= n;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
  std::mutex mutex_;
};

}  // namespace

std::string ToUtf8(std::string_view text) {
  static Converter converter("UTF-8", "CP932");
  return converter.Run(text, "\xEF\xBF\xBD", SkipCp932Char);
}

std::u32string ToUtf32(std::string_view text) {
  static Converter converter("UTF-32LE", "CP932");
  // The length is explicit because the replacement, U+FFFD in little-endian order, contains zero
  // bytes; without it the string would end after two bytes and shift all that follows.
  std::string bytes = converter.Run(text, std::string_view("\xFD\xFF\x00\x00", 4), SkipCp932Char);
  std::u32string out(bytes.size() / 4, U'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
    // Put together from single bytes, so the result depends on neither the machine's byte order
    // nor the buffer's alignment.
    out[i] = static_cast<char32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
  }
  return out;
}

std::string FromUtf8(std::string_view text) {
  static Converter converter("CP932", "UTF-8");
  return converter.Run(text, "?", SkipUtf8Char);
}

// The empty replacement removes what CP932 cannot hold: "A", such a character and "B" give "AB",
// where FromUtf8 gives "A?B".
std::string FromUtf8Dropping(std::string_view text) {
  static Converter converter("CP932", "UTF-8");
  return converter.Run(text, "", SkipUtf8Char);
}

}  // namespace cp932
