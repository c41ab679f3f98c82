#include "game/message_page.h"

#include <cstring>

#include "host/cp932.h"

bool CMessagePage::HasText() const {
  for (const MessageLine& line : lines)
    if (!line.empty()) return true;
  return false;
}

bool IsCharInSet(const char* set, const char* ch) {
  if (!set || !ch || !*ch) return false;
  const std::size_t chLength = std::strlen(ch);
  for (const char* p = set; *p;) {
    const std::size_t n = (cp932::IsLeadByte(static_cast<unsigned char>(*p)) && p[1]) ? 2 : 1;
    if (n <= chLength && std::memcmp(p, ch, n) == 0) return true;
    p += n;
  }
  return false;
}
