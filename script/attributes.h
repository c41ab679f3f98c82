// The attributes of a script tag and the ways the tags read their values: paths resolved against
// the base folder, flags, integers, layers, hex colours and names from fixed tables. Keys and
// words are compared exactly (case-sensitive); an absent key keeps the default.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Whether two words are equal, byte for byte. Tag names, keys and words are a few bytes long, so
// the bytes are compared in place rather than through a library call.
inline bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The attributes of one tag, key to value. A tag holds a handful, so they sit in a flat list
// searched in order; a key set again keeps its place and takes the later value. Clear keeps the
// entries' buffers, so a reader that fills one map tag after tag stops allocating once warm. A
// tag with very many keys (only damaged or hostile scripts) gets a hash index beside the list,
// so that filling it stays linear.
class AttributeMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  AttributeMap() = default;
  AttributeMap(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
  }

  // The value of key, or null when the key is absent.
  const std::string* Find(std::string_view key) const {
    const std::size_t i = IndexOf(key);
    return i == count_ ? nullptr : &entries_[i].second;
  }
  void Set(std::string_view key, std::string_view value);
  // Filling in place, for a reader: Open gives an empty entry past the last to write a key and a
  // value into, and Commit adds it (a key already present takes the new value instead).
  Entry& Open();
  void Commit();
  void Clear() {
    count_ = 0;
    if (!index_.empty()) index_.clear();
  }
  std::size_t Size() const { return count_; }
  // The values of keys (distinct), found in one pass over the entries: values[i] is the value of
  // keys[i], or null when that key is absent.
  void Gather(std::span<const std::string_view> keys, const std::string** values) const;

 private:
  static constexpr std::size_t kListedKeys = 16;  // beyond this many, the index finds keys
  // The entry holding key, or count_.
  std::size_t IndexOf(std::string_view key) const {
    if (count_ > kListedKeys) return IndexedOf(key);
    for (std::size_t i = 0; i < count_; ++i)
      if (SameWord(entries_[i].first, key)) return i;
    return count_;
  }
  std::size_t IndexedOf(std::string_view key) const;
  std::vector<Entry> entries_;  // the first count_ are in use
  std::size_t count_ = 0;
  std::unordered_map<std::string, std::size_t> index_;  // key to entry, once past kListedKeys
};

namespace attr {

// The values of the keys a tag reads, found in one pass over its attributes: Values v(a, kKeys)
// gives v[i], the value of kKeys[i] or null when that key is absent.
template <std::size_t N>
class Values {
 public:
  Values(const AttributeMap& a, const std::string_view (&keys)[N]) { a.Gather(keys, values_.data()); }
  const std::string* operator[](std::size_t i) const { return values_[i]; }

 private:
  std::array<const std::string*, N> values_{};
};

// The ways a tag reads a value v (null when its key is absent):
// the value as written, or def when absent;
std::string Text(const std::string* v, const std::string& def = {});
// text set to the value as written when present, else text stays (its default);
inline void Update(const std::string* v, std::string& text) {
  if (v) text = *v;
}
// a file name resolved against the base folder; empty when absent or empty;
std::string Path(const std::string* v);
// 1 when the value is exactly word ("ON" or "TRUE"), else 0; def when absent;
inline int Flag(const std::string* v, int def, std::string_view word = "ON") {
  return v ? (SameWord(*v, word) ? 1 : 0) : def;
}
// the engine's atoi of the value; def when absent;
int Integer(const std::string* v, int def);
// a layer name ("BG", "PERSON<n>"); def when absent or not a layer name;
int Layer(const std::string* v, int def);
// a hex value; def when absent;
int Hex(const std::string* v, int def);
// the index of the last entry of names equal to the value; def when absent or not in the table.
int Name(const std::string* v, std::span<const char* const> names, int def);

// The same by key, for a tag that reads only one or two.
inline const std::string* Find(const AttributeMap& a, std::string_view key) { return a.Find(key); }
inline void Update(const AttributeMap& a, std::string_view key, std::string& text) { Update(a.Find(key), text); }
inline std::string Path(const AttributeMap& a, std::string_view key) { return Path(a.Find(key)); }
inline std::string Text(const AttributeMap& a, std::string_view key, const std::string& def = {}) {
  return Text(a.Find(key), def);
}
inline int Flag(const AttributeMap& a, std::string_view key, int def, std::string_view word = "ON") {
  return Flag(a.Find(key), def, word);
}
inline int Integer(const AttributeMap& a, std::string_view key, int def) { return Integer(a.Find(key), def); }
inline int Layer(const AttributeMap& a, std::string_view key, int def) { return Layer(a.Find(key), def); }
inline int Hex(const AttributeMap& a, std::string_view key, int def) { return Hex(a.Find(key), def); }
inline int Name(const AttributeMap& a, std::string_view key, std::span<const char* const> names, int def) {
  return Name(a.Find(key), names, def);
}

}  // namespace attr

// The file name without its folder (a view into path).
std::string_view FileTitle(std::string_view path);

// The pieces joined into one string, allocated once (captions are made of several).
std::string Concat(std::initializer_list<std::string_view> pieces);

// An integer as "%d", a piece for Concat.
class DecimalText {
 public:
  explicit DecimalText(int value);
  operator std::string_view() const { return {digits_, size_}; }

 private:
  char digits_[12];
  std::size_t size_;
};
