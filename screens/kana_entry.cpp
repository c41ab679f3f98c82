#include "screens/kana_entry.h"

#include <algorithm>

#include "host/cp932.h"
#include "host/cp932_literal.h"

namespace kana {

namespace {

// Tables of two-byte characters written one after another.
struct CharTable {
  std::string_view bytes;
  std::size_t Count() const { return bytes.size() / 2; }
  std::string_view At(std::size_t i) const { return bytes.substr(2 * i, 2); }
  std::optional<std::size_t> Find(std::string_view c) const {
    if (c.size() != 2) return std::nullopt;
    for (std::size_t i = 0; i < Count(); ++i)
      if (At(i) == c) return i;
    return std::nullopt;
  }
};

// The 82 accepted characters: the basic kana (0-45), voiced (46-65), semi-voiced (66-70), ヴ
// (71; う in the hiragana table) and the small kana with the long mark (72-81).
const CharTable kKatakana{
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
    "ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴァィゥェォャュョッー"_sj};
const CharTable kHiragana{
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽうぁぃぅぇぉゃゅょっー"_sj};

// Voiceable, voiced and semi-voiced rows: entry n of each belongs together; a blank has no form.
const CharTable kVoiceable{"カキクケコサシスセソタチツテトハヒフヘホウ"_sj};
const CharTable kVoiced{"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ"_sj};
const CharTable kSemiVoiced{"　　　　　　　　　　　　　　　パピプペポ　"_sj};
const std::string_view kBlank = "　"_sj;

const CharTable kGrid{
    "ァャワラヤマハナタサカア"
    "ィュヲリ　ミヒニチシキイ"
    "ゥョンルユムフヌツスクウ"
    "ェ゛ッレ　メヘネテセケエ"
    "ォ゜ーロヨモホノトソコオ"_sj};

// The half-width kana in the katakana table's order: ｱ .. ﾜ, ｦ, ﾝ at 0-45, ｧ .. ｯ, ｰ at 72-81.
std::optional<std::size_t> HalfWidthPosition(unsigned char b) {
  if (b >= 0xB1 && b <= 0xDC) return b - 0xB1;
  if (b == 0xA6) return 44;
  if (b == 0xDD) return 45;
  if (b >= 0xA7 && b <= 0xB0) return 72 + (b - 0xA7);
  return std::nullopt;
}

// Where the last character of the word starts (the word's size when it is empty).
std::size_t LastCharStart(std::string_view word) {
  std::size_t last = word.size();
  for (std::size_t i = 0; i < word.size(); i += cp932::CharLength(word, i)) last = i;
  return last;
}

// The word's characters, whole.
std::vector<std::string_view> Characters(std::string_view word) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t n = cp932::CharLength(word, i);
    out.push_back(word.substr(i, n));
    i += n;
  }
  return out;
}

// The position of a character in the voicing rows (voiceable, voiced, semi-voiced in turn).
std::optional<std::size_t> VoicingPosition(std::string_view c) {
  if (c == kBlank) return std::nullopt;
  for (const CharTable* row : {&kVoiceable, &kVoiced, &kSemiVoiced})
    if (auto n = row->Find(c)) return n;
  return std::nullopt;
}

}  // namespace

bool IsAccepted(std::string_view c) { return kKatakana.Find(c) || kHiragana.Find(c); }

std::optional<std::string_view> FromHalfWidth(unsigned char byte) {
  if (auto n = HalfWidthPosition(byte)) return kKatakana.At(*n);
  return std::nullopt;
}

std::string_view GridCell(int row, int column) {
  if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) return {};
  const std::string_view c = kGrid.At(static_cast<std::size_t>(row * kGridColumns + column));
  return c == kBlank ? std::string_view() : c;
}

bool IsVoicingMark(std::string_view cell) { return cell == "゛"_sj; }
bool IsSemiVoicingMark(std::string_view cell) { return cell == "゜"_sj; }

std::string WithSoundMark(std::string_view word, bool semiVoiced) {
  const std::size_t start = LastCharStart(word);
  const auto n = VoicingPosition(word.substr(start));
  if (!n) return std::string(word);
  const std::string_view replacement = (semiVoiced ? kSemiVoiced : kVoiced).At(*n);
  if (replacement == kBlank) return std::string(word);
  return std::string(word.substr(0, start)) + std::string(replacement);
}

std::string WithoutLastChar(std::string_view word) { return std::string(word.substr(0, LastCharStart(word))); }

bool BeginsCandidate(std::string_view word, std::string_view candidate) {
  const auto w = Characters(word), h = Characters(candidate);
  if (w.size() > h.size()) return false;
  for (std::size_t i = 0; i + 1 < w.size(); ++i)
    if (w[i] != h[i]) return false;
  if (w.empty()) return true;
  const std::string_view last = w.back(), other = h[w.size() - 1];
  if (last == other) return true;
  const auto n = kVoiceable.Find(last);
  return n && (other == kVoiced.At(*n) || (kSemiVoiced.At(*n) != kBlank && other == kSemiVoiced.At(*n)));
}

void PutFirst(std::vector<std::string>& list, const std::string& word, std::size_t limit) {
  list.erase(std::remove(list.begin(), list.end(), word), list.end());
  list.insert(list.begin(), word);
  HoldTo(list, limit);
}

void HoldTo(std::vector<std::string>& list, std::size_t limit) {
  if (list.size() > limit) list.resize(limit);
}

}  // namespace kana
