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

void AttributeMap::Gather(std::span<const std::string_view> keys, const std::string** values) const {
  for (std::size_t k = 0; k < keys.size(); ++k) values[k] = nullptr;
  if (count_ > kListedKeys) {  // many keys: each looked up through the index
    for (std::size_t k = 0; k < keys.size(); ++k) values[k] = Find(keys[k]);
    return;
  }
  // A handful of entries, each matched against the keys (every key is in at most one entry).
  for (std::size_t i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (SameWord(e.first, keys[k])) {
        values[k] = &e.second;
        break;
      }
  }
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

std::string Text(const std::string* v, const std::string& def) { return v ? *v : def; }

std::string Path(const std::string* v) { return v && !v->empty() ? ResolvePath(*v) : std::string(); }

int Integer(const std::string* v, int def) { return v ? AtoiLike(*v) : def; }

int Layer(const std::string* v, int def) {
  if (v) ParseLayerName(*v, def);
  return def;
}

int Hex(const std::string* v, int def) { return v ? ParseHex(*v) : def; }

int Name(const std::string* v, std::span<const char* const> names, int def) {
  if (!v) return def;
  // The last entry that matches, so the table is searched from its end; a name whose first byte
  // differs is passed over at once.
  const char first = v->empty() ? '\0' : v->front();
  for (std::size_t i = names.size(); i-- > 0;)
    if (names[i][0] == first && std::string_view(names[i]) == *v) return static_cast<int>(i);
  return def;
}

}  // namespace attr

std::string_view FileTitle(std::string_view path) {
  // One pass by characters: the text after the last '\\' or '/' that stands as a character of
  // its own (a trail byte may look like either).
  enum : unsigned char { kPlain, kSeparator, kLead };
  static constexpr std::array<unsigned char, 256> kKinds = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = cp932::IsLeadByte(static_cast<unsigned char>(c)) ? kLead : kPlain;
    t['\\'] = t['/'] = kSeparator;
    return t;
  }();
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char kind = kKinds[static_cast<unsigned char>(path[i])];
    if (kind == kSeparator) start = i + 1;
    else if (kind == kLead) ++i;  // its trail byte is not looked at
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
