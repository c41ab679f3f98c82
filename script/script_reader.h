// The .adv reader: CP932 running text with tags in angle brackets, read byte by byte into a
// document of content lines and block lines. It never fails: what it does not understand it
// skips, and it always returns a document of at least one line whose nesting deltas sum to 0.
// Paths in attributes resolve against the base folder current while reading.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "script/script_document.h"

class CFileReader;

// Reads from the reader's position to its end (or to the first NUL byte outside a tag).
std::unique_ptr<CScriptDocument> ParseScript(CFileReader& reader);
std::unique_ptr<CScriptDocument> ParseScript(std::string_view bytes);

// Opens a script through the archives, reads it with the base folder set to its folder, and
// restores the base folder; null when the file cannot be opened.
std::unique_ptr<CScriptDocument> LoadScriptFile(const std::string& path);
