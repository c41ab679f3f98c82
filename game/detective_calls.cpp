// The system calls of the detective play: the command menu and its target areas, the command and
// keyword selection under time limits, riddles and keyword tests, the culprit meter, the special
// message window, the map faces and the items. Fixed texts are cut on a character boundary; a
// condition or an area field is used whole, however long.
#include <optional>

#include "game/game.h"
#include "game/system_calls.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "platform/csv_table.h"
#include "platform/paths.h"
#include "screens/system_call_screens.h"
#include "script/date_format.h"

namespace system_calls {

namespace {

constexpr std::size_t kTextBytes = 127;  // answers, the meter's text, list pieces
constexpr std::int64_t kDay = 86400;

// The command-name table: the verbs a menu word may name, by index; null where a row has no
// such name.
struct CommandName {
  const char* name;
  const char* kana;
  const char* alias;
};
const CommandName kCommandNames[] = {
    {"見る"_sj, "みる"_sj, nullptr},     {"移動する"_sj, "いどうする"_sj, nullptr},
    {"話す"_sj, "はなす"_sj, nullptr},   {"押す"_sj, "おす"_sj, nullptr},
    {"取る"_sj, "とる"_sj, nullptr},     {"開ける"_sj, "あける"_sj, nullptr},
    {"触る"_sj, "さわる"_sj, nullptr},   {"殴る"_sj, "なぐる"_sj, "叩く"_sj},
    {"キス"_sj, nullptr, nullptr},       {"噛む"_sj, "かむ"_sj, nullptr},
    {"揉む"_sj, "もむ"_sj, nullptr},     {"撃つ"_sj, "うつ"_sj, nullptr},
    {"舐める"_sj, "なめる"_sj, nullptr}, {"マップへ"_sj, nullptr, nullptr},
    {"捜査手帳"_sj, nullptr, nullptr},   {"文字入力"_sj, nullptr, nullptr},
};

int CommandIndex(std::string_view verb) {
  auto is = [verb](const char* name) { return name && verb == name; };
  for (int i = 0; i < static_cast<int>(std::size(kCommandNames)); ++i) {
    const CommandName& c = kCommandNames[i];
    if (is(c.name) || is(c.kana) || is(c.alias)) return i;
  }
  return 0;
}

// The text from 'open' + 1 up to the closing byte (or the end), and the offset after it.
// The brackets are ASCII below 0x40, never the second byte of a character.
std::pair<std::string_view, std::size_t> Bracketed(std::string_view word, std::size_t open, char close) {
  const std::size_t end = word.find(close, open + 1);
  if (end == std::string_view::npos) return {word.substr(open + 1), word.size()};
  return {word.substr(open + 1, end - open - 1), end + 1};
}

bool Holds(CGame& game, std::string_view condition) { return game.Evaluate(std::string(condition), 0) != 0; }

// An area item "<letter-a-b-c-d>": at most five fields; the numbers as atoi.
struct AreaItem {
  std::string_view letter;
  std::array<int, 4> v{};
};
AreaItem ParseItem(std::string_view item) {
  AreaItem a;
  std::size_t start = 0;
  for (int field = 0; field < 5; ++field) {
    const std::size_t dash = item.find('-', start);
    const std::string_view piece = item.substr(start, dash == std::string_view::npos ? dash : dash - start);
    if (field == 0) a.letter = piece;
    else a.v[static_cast<std::size_t>(field - 1)] = AtoiLike(std::string(piece));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  return a;
}

// One menu word: an optional condition in parentheses, then a verb of the table.
CommandMenuEntry MenuEntry(CGame& game, std::string_view word) {
  CommandMenuEntry e;
  e.mask = kCommandEnabled;
  if (!word.empty() && word[0] == '(') {
    const auto [condition, next] = Bracketed(word, 0, ')');
    if (!Holds(game, condition)) e.mask = 0;  // defined, but not offered
    word = word.substr(next);
  }
  e.command = CommandIndex(word);
  return e;
}

// One area word of an entry, character by character: items, and conditions that end the word
// when they fail. Later items overwrite earlier ones.
void ReadArea(CGame& game, std::string_view word, std::size_t area, CommandMenuEntry& e, CommandSelectState& s) {
  std::size_t i = 0;
  while (i < word.size()) {
    if (word[i] == '<') {
      const auto [text, next] = Bracketed(word, i, '>');
      const AreaItem item = ParseItem(text);
      if (item.letter == "R" && e.command == kKeywordCommand) {
        s.keyboard[area] = {item.v[0], item.v[1]};
      } else {
        e.rect[area] = {item.v[0], item.v[1], item.v[2], item.v[3]};
        e.mask |= 1u << area;
      }
      i = next;
    } else if (word[i] == '(') {
      const auto [condition, next] = Bracketed(word, i, ')');
      if (!Holds(game, condition)) return;
      i = next;
    } else {
      i += cp932::CharLength(word, i);
    }
  }
}

GameClockState& Clock(CGame& game) { return game.Detective().clock; }

// A limit word of adv_select_ex (ddhhmmss) as a clock time; 0 when absent, "-" or 0.
std::int32_t LimitTime(CGame& game, const SystemCallWords& w, std::size_t k) {
  if (k + 2 >= w.size() || w[k + 2] == "-") return 0;
  const std::int64_t v = game.Evaluate(w[k + 2], 0);
  if (v == 0) return 0;
  const std::int64_t seconds = ((v / 1000000 * 24 + (v / 10000) % 100) * 60 + (v / 100) % 100) * 60 + v % 100;
  const std::int64_t now = Clock(game).seconds;
  if (k == 0) return ClampToInt(now + seconds);  // the deadline counts from now
  if (seconds < kDay) return ClampToInt(now - now % kDay + seconds);  // a moment of today
  return ClampToInt(seconds);
}

// The pieces of a "|" list, each cut to its first 127 bytes; a final "|" adds none.
std::vector<std::string_view> ListPieces(std::string_view list) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t bar = cp932::FindChar(list, '|', start);
    const std::string_view piece = list.substr(start, bar == std::string_view::npos ? bar : bar - start);
    pieces.push_back(cp932::SafeCut(piece, kTextBytes));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return pieces;
}

// Whether the piece occurs in the text as whole characters.
bool ContainsCharacters(std::string_view text, std::string_view piece) {
  if (piece.empty()) return true;
  for (std::size_t i = 0; i + piece.size() <= text.size(); i += cp932::CharLength(text, i)) {
    if (text.compare(i, piece.size(), piece) != 0) continue;
    std::size_t end = i;
    while (end < i + piece.size()) end += cp932::CharLength(text, end);
    if (end == i + piece.size()) return true;
  }
  return false;
}

std::string Place(const std::string& word) { return std::string(cp932::SafeCut(word, kMapPlaceBytes)); }

// The item numbered by word 1, when it is one of the 100.
std::optional<std::size_t> ItemNumber(CGame& game, const SystemCallWords& w) {
  const int n = Eval(game, w, 1);
  if (n < 0 || n >= kItemCount) return std::nullopt;
  return static_cast<std::size_t>(n);
}

}  // namespace

void LanSen(CGame& game, const SystemCallWords& w) {
  CommandSelectState& s = game.Detective().select;
  s.menu = {};
  s.keyboard = {};
  for (std::size_t j = 1; j < w.size() && j <= s.menu.size(); ++j) s.menu[j - 1] = MenuEntry(game, w[j]);
}

void LanSenAreas(CGame& game, const SystemCallWords& w) {
  CommandSelectState& s = game.Detective().select;
  CommandMenuEntry& e = s.menu[static_cast<std::size_t>(w[0][7] - '1')];
  for (std::size_t k = 1; k < w.size() && k <= e.rect.size(); ++k) ReadArea(game, w[k], k - 1, e, s);
}

void AdvSelect(CGame& game, const SystemCallWords& w) {
  game.ClearSelectTimeLimits();
  OpenScreen(game, w, [&] { return CreateIconSelectScreen(game, 0); }, false);
}

void AdvSelectEx(CGame& game, const SystemCallWords& w) {
  std::array<std::int32_t, 3> limits{};
  for (std::size_t k = 0; k < limits.size(); ++k) limits[k] = LimitTime(game, w, k);
  GameClockState& c = Clock(game);
  c.selectButtons = Eval(game, w, 1);
  if (c.deadline == 0) c.deadline = limits[0];  // a deadline stays until it fires or is cleared
  c.windowStart = limits[1];
  c.windowEnd = limits[2];
  game.SetClockWindowLayout(c.selectButtons != 0 ? 1 : 0);
  OpenScreen(game, w, [&] { return CreateIconSelectScreen(game, 0); }, false);
}

void Riddle2(CGame& game, const SystemCallWords& w) {
  CommandSelectState& s = game.Detective().select;
  s.keyboard = {};
  for (std::size_t i = 0; w.size() > 1 && i < w[1].size();) {
    if (w[1][i] != '<') {
      i += cp932::CharLength(w[1], i);
      continue;
    }
    const auto [text, next] = Bracketed(w[1], i, '>');
    const AreaItem item = ParseItem(text);
    if (item.letter == "R") s.keyboard[0] = {item.v[0], item.v[1]};
    i = next;
  }
  OpenScreen(game, w, [&] { return CreateIconSelectScreen(game, 1); }, false);
}

void Riddle(CGame& game, const SystemCallWords& w) {
  auto& answers = game.Detective().select.riddleAnswers;
  for (std::size_t i = 0; i < answers.size(); ++i)
    answers[i] = i + 1 < w.size() ? std::string(cp932::SafeCut(w[i + 1], kTextBytes)) : std::string();
  OpenScreen(game, w, [&] { return CreateRiddleScreen(game); }, false);
}

void MeterOn(CGame& game, const SystemCallWords& w) {
  DetectiveState& d = game.Detective();
  d.meterVisible = true;  // shown with the next redraw
  if (w.size() > 1) d.meterText = cp932::SafeCut(w[1], kTextBytes);
}

void MeterOff(CGame& game, const SystemCallWords&) {
  game.Detective().meterVisible = false;
  game.MarkAllDirty();
}

void MeterSet(CGame& game, const SystemCallWords& w) {
  const int dp = Eval(game, w, 1);
  game.SetInt("DP", dp);
  if (dp < 80) game.Detective().culpritFace = -1;
  game.MarkAllDirty();
}

void MeterInc(CGame& game, const SystemCallWords& w) {
  const int add = Eval(game, w, 1);
  // Wraps as the evaluator's addition does.
  game.SetInt("DP", static_cast<int>(static_cast<std::uint32_t>(add) + static_cast<std::uint32_t>(game.GetInt("DP"))));
  game.MarkAllDirty();
}

void FixMug(CGame& game, const SystemCallWords& w) {
  game.Detective().culpritFace = Eval(game, w, 1);
  game.MarkAllDirty();
}

void WordTest(CGame& game, const SystemCallWords& w) {
  const bool find = w[0] == "word_find";
  const std::string input = game.Detective().select.inputWord;
  for (std::string_view piece : ListPieces(w[1])) {
    if (find ? ContainsCharacters(input, piece) : input == piece) {
      game.Evaluate(w[2], 0);
      return;
    }
  }
  if (w.size() > 3) game.Evaluate(w[3], 0);
}

void SumireWindow(CGame& game, const SystemCallWords&) {
  const SettingsState& s = game.Settings();
  if (s.keyColumn < 0 || s.valueColumn < 0) return;
  for (int row = 0; row < s.table.GetRowCount(); ++row) {
    if (s.table.GetCell(row, s.keyColumn, "") != "すみれウィンドウ"_sj) continue;
    if (game.Evaluate(s.table.GetCell(row, s.valueColumn + 1, ""), 1) == 0) continue;
    BaseFolderScope root(GetRootFolder());
    const std::string face = ResolvePath(s.table.GetCell(row, s.valueColumn, ""));
    game.SetWindowStyle(0);
    game.SetSpeaker("", face.c_str(), "", true);
    game.SetSpeakingLayer(-1, 0);
    return;
  }
}

void MapFaceClear(CGame& game, const SystemCallWords&) { game.Detective().mapFaces = {}; }

void MapFaceRegist(CGame& game, const SystemCallWords& w) {
  for (MapFaceRecord& r : game.Detective().mapFaces) {
    if (!r.place.empty()) continue;
    r.place = Place(w[1]);
    r.face = Eval(game, w, 2);
    r.state = Eval(game, w, 3);
    return;
  }
}

void Pos(CGame& game, const SystemCallWords& w) { game.Detective().currentPlace.place = Place(w[1]); }

void MfFlgSet(CGame& game, const SystemCallWords& w) {
  std::array<bool, 11> faces{};
  bool here = false;
  for (const MapFaceRecord& r : game.Detective().mapFaces) {
    if (r.place.empty()) break;
    if (r.place != w[1]) continue;
    here = true;
    if (r.face >= 2 && r.face <= 10) faces[static_cast<std::size_t>(r.face)] = true;
  }
  game.SetInt("Z", here ? 1 : 0);
  for (int f = 2; f <= 10; ++f) game.SetInt("#" + std::to_string(f), faces[static_cast<std::size_t>(f)] ? 1 : 0);
}

void ItemAdd(CGame& game, const SystemCallWords& w) {
  if (const auto n = ItemNumber(game, w)) game.Detective().itemFlags[*n] = 1;
  game.MarkAllDirty();
}

void ItemDel(CGame& game, const SystemCallWords& w) {
  game.Detective().itemWindow.rememberedSelection = -1;
  if (const auto n = ItemNumber(game, w)) game.Detective().itemFlags[*n] = 0;
  game.MarkAllDirty();
}

void ItemConfirm(CGame& game, const SystemCallWords& w) {
  const auto n = ItemNumber(game, w);
  game.SetInt("A", n ? game.Detective().itemFlags[*n] : 0);
}

void ItemSelect(CGame& game, const SystemCallWords& w) {
  ItemWindowState& iw = game.Detective().itemWindow;
  const ItemWindowState before = iw;
  iw.argument = Eval(game, w, 1);
  if (!iw.visible) iw.cursor = iw.firstVisible = iw.listedCount = 0;
  iw.rememberedSelection = iw.cursor;
  iw.visible = true;
  OpenScreen(game, w, [&] {
    std::unique_ptr<CScreenTask> task = CreateItemSelectScreen(game);
    if (!task) iw = before;  // the window is the screen's: without it nothing opens
    return task;
  }, true);
}

void Target(CGame& game, const SystemCallWords& w) {
  const Rect area{Eval(game, w, 1), Eval(game, w, 2), Eval(game, w, 3), Eval(game, w, 4)};
  // The duration is evaluated once the wait has begun.
  OpenScreen(game, w, [&] { return CreateTargetAnimation(game, area, Eval(game, w, 5)); }, true);
}

void PointSelect(CGame& game, const SystemCallWords& w) {
  OpenScreen(game, w, [&] { return CreatePointSelectScreen(game, Eval(game, w, 1)); }, true);
}

}  // namespace system_calls
