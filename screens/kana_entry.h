// The kana of keyword entry: the characters a keyword may hold (katakana and hiragana, and the
// half-width kana typed from the keyboard, taken as katakana), the on-screen keyboard's grid, the
// voicing marks, the prefix test of the candidates and the word lists kept newest first. Words
// are CP932; every step goes by whole characters, so a damaged word never splits a character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kana {

constexpr int kGridColumns = 12, kGridRows = 5;
constexpr std::size_t kHistoryLimit = 300;
constexpr std::size_t kRegisteredLimit = 30;
constexpr std::size_t kCandidateLimit = 30;

// A two-byte character of the katakana or the hiragana table.
bool IsAccepted(std::string_view character);
// The katakana for a half-width kana byte (not the voicing marks); nothing for other bytes.
std::optional<std::string_view> FromHalfWidth(unsigned char byte);
// The keyboard cell (row 0-4, column 0-11, column 0 at the left); empty for a blank cell or
// one outside the grid. The cells "゛" and "゜" are the voicing marks.
std::string_view GridCell(int row, int column);
bool IsVoicingMark(std::string_view cell);      // ゛
bool IsSemiVoicingMark(std::string_view cell);  // ゜

// The word with its last character voiced (or semi-voiced); the word itself when the mark does
// not apply to it (hiragana, a character without that form, an empty word).
std::string WithSoundMark(std::string_view word, bool semiVoiced);
// The word without its last character (whole CP932 characters; empty stays empty).
std::string WithoutLastChar(std::string_view word);
// Whether 'word' begins 'candidate' character by character, its last character also matching
// the voiced and semi-voiced forms of itself (カ begins ガス, ハ begins バス and パス).
bool BeginsCandidate(std::string_view word, std::string_view candidate);

// The word put first in a list, its equal entries removed, the list held to 'limit' entries.
void PutFirst(std::vector<std::string>& list, const std::string& word, std::size_t limit);
// A list read from the system data held to 'limit' entries (the newest kept).
void HoldTo(std::vector<std::string>& list, std::size_t limit);

}  // namespace kana
