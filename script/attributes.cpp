#include "script/attributes.h"

#include <charconv>
#include <cstring>

#include "host/cp932.h"
#include "platform/csv_table.h"
#include "platform/paths.h"
#include "script/layer_names.h"

std::size_t AttributeMap::IndexedOf(std::string_view key) const {
  auto it = index_.find(std::string(key));
  return it == index_.end() ? count_ : it->second;
}

void AttributeMap::Set(std::string_view key, std::string_view value) {
  Entry& e = Open();
  e.first.assign(key);
  e.second.assign(value);
  Commit();
}

AttributeMap::Entry& AttributeMap::Open() {
  if (count_ == entries_.size()) entries_.emplace_back();
  Entry& e = entries_[count_];
  e.first.clear();
  e.second.clear();
  return e;
}

void AttributeMap::Commit() {
  Entry& e = entries_[count_];
  const std::size_t found = IndexOf(e.first);
  if (found < count_) {
    entries_[found].second.swap(e.second);
    return;
  }
  ++count_;
  if (count_ <= kListedKeys) return;
  if (index_.empty())
    for (std::size_t i = 0; i + 1 < count_; ++i) index_.emplace(entries_[i].first, i);
  index_.emplace(e.first, count_ - 1);
}

namespace attr {

std::string Text(const AttributeMap& a, std::string_view key, const std::string& def) {
  const std::string* v = Find(a, key);
  return v ? *v : def;
}

void Update(const AttributeMap& a, std::string_view key, std::string& text) {
  if (const std::string* v = Find(a, key)) text = *v;
}

std::string Path(const AttributeMap& a, std::string_view key) {
  const std::string* v = Find(a, key);
  return v && !v->empty() ? ResolvePath(*v) : std::string();
}

int Flag(const AttributeMap& a, std::string_view key, int def, std::string_view word) {
  const std::string* v = Find(a, key);
  return v ? (SameWord(*v, word) ? 1 : 0) : def;
}

int Integer(const AttributeMap& a, std::string_view key, int def) {
  const std::string* v = Find(a, key);
  return v ? AtoiLike(*v) : def;
}

int Layer(const AttributeMap& a, std::string_view key, int def) {
  const std::string* v = Find(a, key);
  if (v) ParseLayerName(*v, def);
  return def;
}

int Hex(const AttributeMap& a, std::string_view key, int def) {
  const std::string* v = Find(a, key);
  return v ? ParseHex(*v) : def;
}

int Name(const AttributeMap& a, std::string_view key, std::span<const char* const> names, int def) {
  const std::string* v = Find(a, key);
  if (!v) return def;
  // The last entry that matches, so the table is searched from its end.
  for (std::size_t i = names.size(); i-- > 0;) {
    // The value against a C string, stopping at the first byte that differs.
    std::size_t j = 0;
    while (j < v->size() && names[i][j] != '\0' && names[i][j] == (*v)[j]) ++j;
    if (j == v->size() && names[i][j] == '\0') return static_cast<int>(i);
  }
  return def;
}

}  // namespace attr

std::string_view FileTitle(std::string_view path) {
  // One pass by characters: the text after the last '\\' or '/' that stands as a character of
  // its own (a trail byte may look like either).
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c == '\\' || c == '/') start = i + 1;
    else if (cp932::IsLeadByte(c)) ++i;  // its trail byte is not looked at
  }
  return path.substr(start);
}

std::string Concat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view p : pieces) size += p.size();
  std::string out(size, '\0');
  char* to = out.data();
  for (std::string_view p : pieces) {
    if (p.empty()) continue;
    std::memcpy(to, p.data(), p.size());
    to += p.size();
  }
  return out;
}

DecimalText::DecimalText(int value) {
  const auto [end, ec] = std::to_chars(digits_, digits_ + sizeof digits_, value);
  size_ = ec == std::errc() ? static_cast<std::size_t>(end - digits_) : 0;
}
