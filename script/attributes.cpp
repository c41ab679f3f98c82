#include "script/attributes.h"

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
  int result = def;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The value against a C string, stopping at the first byte that differs.
    std::size_t j = 0;
    while (j < v->size() && names[i][j] != '\0' && names[i][j] == (*v)[j]) ++j;
    if (j == v->size() && names[i][j] == '\0') result = static_cast<int>(i);
  }
  return result;
}

}  // namespace attr

std::string FileTitle(const std::string& path) {
  // One pass by characters: the text after the last '\\' or '/' that stands as a character of
  // its own (a trail byte may look like either).
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); i += cp932::CharLength(path, i))
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  return path.substr(start);
}
