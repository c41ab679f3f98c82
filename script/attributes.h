// The attribute map of a script tag and the ways the tags read their values: paths resolved
// against the base folder, flags, integers, layers, hex colours and names from fixed tables.
// Keys and words are compared exactly (case-sensitive); an absent key keeps the default.
#pragma once

#include <map>
#include <span>
#include <string>

using AttributeMap = std::map<std::string, std::string>;

namespace attr {

// The value of key, or null when the key is absent.
const std::string* Find(const AttributeMap& a, const std::string& key);
// The value as written, or def when absent.
std::string Text(const AttributeMap& a, const std::string& key, const std::string& def = {});
// A file name resolved against the base folder; empty when absent or empty.
std::string Path(const AttributeMap& a, const std::string& key);
// 1 when the value is exactly word ("ON" or "TRUE"), else 0; def when absent.
int Flag(const AttributeMap& a, const std::string& key, int def, const char* word = "ON");
// The engine's atoi of the value; def when absent.
int Integer(const AttributeMap& a, const std::string& key, int def);
// A layer name ("BG", "PERSON<n>"); def when absent or not a layer name.
int Layer(const AttributeMap& a, const std::string& key, int def);
// A hex value; def when absent.
int Hex(const AttributeMap& a, const std::string& key, int def);
// The index of the last entry of names equal to the value; def when absent or not in the table.
int Name(const AttributeMap& a, const std::string& key, std::span<const char* const> names, int def);

}  // namespace attr

// The file name without its folder.
std::string FileTitle(const std::string& path);
