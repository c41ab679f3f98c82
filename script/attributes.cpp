#include "script/attributes.h"

#include "host/cp932.h"
#include "platform/csv_table.h"
#include "platform/paths.h"
#include "script/layer_names.h"

namespace attr {

const std::string* Find(const AttributeMap& a, const std::string& key) {
  auto it = a.find(key);
  return it == a.end() ? nullptr : &it->second;
}

std::string Text(const AttributeMap& a, const std::string& key, const std::string& def) {
  const std::string* v = Find(a, key);
  return v ? *v : def;
}

std::string Path(const AttributeMap& a, const std::string& key) {
  const std::string* v = Find(a, key);
  return v && !v->empty() ? ResolvePath(*v) : std::string();
}

int Flag(const AttributeMap& a, const std::string& key, int def, const char* word) {
  const std::string* v = Find(a, key);
  return v ? (*v == word ? 1 : 0) : def;
}

int Integer(const AttributeMap& a, const std::string& key, int def) {
  const std::string* v = Find(a, key);
  return v ? AtoiLike(*v) : def;
}

int Layer(const AttributeMap& a, const std::string& key, int def) {
  const std::string* v = Find(a, key);
  if (v) ParseLayerName(*v, def);
  return def;
}

int Hex(const AttributeMap& a, const std::string& key, int def) {
  const std::string* v = Find(a, key);
  return v ? ParseHex(*v) : def;
}

int Name(const AttributeMap& a, const std::string& key, std::span<const char* const> names, int def) {
  const std::string* v = Find(a, key);
  if (!v) return def;
  int result = def;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (*v == names[i]) result = static_cast<int>(i);
  return result;
}

}  // namespace attr

std::string FileTitle(const std::string& path) {
  std::size_t slash = cp932::FindLastChar(path, '\\');
  std::size_t fwd = cp932::FindLastChar(path, '/');
  if (slash == std::string::npos || (fwd != std::string::npos && fwd > slash)) slash = fwd;
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
