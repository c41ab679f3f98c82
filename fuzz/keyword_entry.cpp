// Keyword entry under any typing: the input is the panels (byte 0), a word history (byte 1 the
// count, then per word a length byte and its bytes), then events: a byte below 0xF0 is one
// character message, the others keys, the wheel, ticks, clicks, moves and the input method's
// composition. Every input opens the keyword screen anew. After each event the word is whole
// characters (when the history was), fits the field, and the list's selection and first row lie
// inside the list.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/cp932.h"
#include "host/fake/fake_host.h"
#include "platform/arc_manager.h"
#include "platform/glyph_cache.h"
#include "screens/icon_select_screen.h"
#include "tools/arc_writer.h"
#include "tools/png_writer.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Builds one control block of a layout: the UTF-8 name is converted to CP932, POS takes left, top,
// right and bottom in that order, and an image adds its IMAGE line with a source corner of 0 0.
std::string Ctl(const char* utf8, int l, int t, int r, int b, const char* image = nullptr) {
  std::string s = "CONTROL\r\nNAME \"" + cp932::FromUtf8(utf8) + "\"\r\nPOS " + std::to_string(l) + " " + std::to_string(t) +
                  " " + std::to_string(r) + " " + std::to_string(b) + "\r\n";
  if (image) s += std::string("IMAGE ") + image + "\r\nSRC 0 0\r\n";
  return s + "CONTROL END\r\n";
}

// Steps through the string by character length. A lead byte in the last position is caught before
// its length is used, so "a" followed by a lone 0x82 fails at index 1. The value of a trail byte
// is not checked.
bool WholeCharacters(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (cp932::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 >= s.size()) return false;
    i += cp932::CharLength(s, i);
  }
  return i == s.size();
}

struct World {
  World() {
    char dir[] = "/tmp/kov-fuzz-keyword-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    // The first control is the entry field. Its edges 4 and 100 must agree with the rectangle and
    // the 96 pixel limit used by the checks in the fuzz entry.
    const std::string line = "SIZE 160 20\r\n" + Ctl("入力", 4, 4, 100, 16) + Ctl("履歴", 102, 2, 114, 18) +
                             Ctl("キーボード", 116, 2, 128, 18) + Ctl("削除", 130, 2, 140, 18) + Ctl("クリア", 142, 2, 150, 18) +
                             Ctl("決定", 152, 2, 160, 18);
    std::string list = "SIZE 160 60\r\n";
    // Three rows of 12 pixels that touch without overlapping: 14 to 26, 26 to 38 and 38 to 50.
    for (int r = 0; r < 3; ++r) list += Ctl(("履歴カーソル" + std::to_string(r)).c_str(), 4, 14 + 12 * r, 140, 26 + 12 * r);
    list += Ctl("履歴", 4, 2, 30, 12) + Ctl("単語", 32, 2, 60, 12) + Ctl("登録", 100, 2, 130, 12) + Ctl("上", 144, 14, 156, 24) +
            Ctl("下", 144, 40, 156, 50) + Ctl("スクロール", 144, 26, 156, 40, "thumb.png");
    const std::string kana = "SIZE 160 50\r\n" + Ctl("文字", 4, 0, 148, 50);
    if (!WriteRgbaPng("thumb.png", 12, 4, std::vector<RgbaF>(48, RgbaF{1, 1, 1}))) std::abort();
    std::ifstream in("thumb.png", std::ios::binary);
    const std::string thumb((std::istreambuf_iterator<char>(in)), {});
    const auto archive = BuildArchive({{"setting.csv", Bytes(cp932::FromUtf8("項目,パラメータ\r\n画面解像度,320,240\r\nフォントサイズ,16\r\n"))},
                                       {"wz\\keyboard0.scn", Bytes(line)},
                                       {"wz\\keyboard1.scn", Bytes(list)},
                                       {"wz\\keyboard3.scn", Bytes(kana)},
                                       {"wz\\thumb.png", Bytes(thumb)},
                                       {"logo\\bg.scn", {}}});
    // The temporary stream closes at the end of this statement, so the whole archive is on disk
    // before AddArchive is given its name.
    std::ofstream("system", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    CArcManager::Instance().RemoveAll();
    if (!CArcManager::Instance().AddArchive("system", "system")) std::abort();
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(320, 240) || !game->Initialize()) std::abort();
    game->SetMode(MODE_SCRIPT);  // out of the logos the game starts with
  }
  void Tick() {
    fake.clock.now += 17;
    CGame::DispatchScope scope(*game);
    game->Tick(fake.window.cursorX, fake.window.cursorY);
  }
  // Puts a new screen in as the game's task and runs one tick on it. The result is null when the
  // task after that tick is not a keyword screen, and callers treat this as fatal.
  CIconSelectScreen* Open() {
    game->WaitFrames(0, true);
    game->SetTask(CreateIconSelectScreen(*game, 1));
    Tick();
    return dynamic_cast<CIconSelectScreen*>(game->Task());
  }
  // Declared before the game, so it is destroyed after it: the game is constructed on this host.
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and kept for all later ones, so the saved words, the panels and the
  // typed word have to be set again below.
  static World w;
  w.fake.events.RestartCounts();  // the boxes a bad layout shows answer themselves
  CGame& g = *w.game;
  std::size_t i = 0;
  // Reads past the end give 0, so a cut-off event still runs: a final 0xFA with nothing after it
  // presses at x 80, y 0.
  auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  g.Saves().keyboardPanels = next() & 7;
  std::vector<std::string> history;
  bool wholeHistory = true;
  // At most 39 words of at most 15 bytes. A count byte of 41 asks for one word, and a length byte
  // of 18 for two bytes. A length of 0 adds an empty word.
  for (int n = next() % 40; n > 0 && i < size; --n) {
    std::string word;
    for (int len = next() % 16; len > 0 && i < size; --len) word += static_cast<char>(next());
    wholeHistory = wholeHistory && WholeCharacters(word);
    history.push_back(word);
  }
  g.Saves().wordHistory = history;
  // Only the first 30 words are registered, the same bound the candidate count is held to below.
  // The minimum keeps the iterator inside a shorter history.
  g.Saves().registeredWords.assign(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(history.size(), 30)));
  // A history word wider than the field may become the word whole.
  const CGlyphCache* font = g.GlyphCache(FONT_75);
  bool anyWide = false;
  // 96 is the field's width, 100 - 4. Without a font nothing counts as wide, but the width check
  // below is then skipped too.
  for (const std::string& h : history) anyWide = anyWide || (font && font->MeasureString(h).cx > 96);
  g.Detective().select.inputWord.clear();
  CIconSelectScreen* s = w.Open();
  if (!s) std::abort();
  const Rect field{4, 4, 100, 16};
  while (i < size) {
    const std::uint8_t b = next();
    // Every event takes three bytes, even one that ignores the position. x falls in 80 to 239 and
    // y in 0 to 239.
    const int x = 80 + next() % 160, y = next() % 240;
    {
      CGame::DispatchScope scope(g);
      static const int keys[] = {host::vk::kReturn, host::vk::kEscape, host::vk::kUp,  host::vk::kDown,
                                 host::vk::kLeft,   host::vk::kRight,  host::vk::kBack};
      // Text arrives one byte at a time with a tick after each, so a two-byte character spans two
      // events and its first byte alone must not show up in the word. 0xF0 to 0xF6 index the key
      // table.
      if (b < 0xF0) g.OnTextInput(std::string(1, static_cast<char>(b)));
      else if (b - 0xF0 < 7) g.OnKeyDown(keys[b - 0xF0], 1, 0);
      else if (b == 0xF7 || b == 0xF8) g.OnMouseWheel(0, b == 0xF7 ? 120 : -120, 0, 0);
      else if (b == 0xF9) {
        g.OnLButtonDown(host::kMouseLeft, x, y);
        g.OnLButtonUp(0, x, y);
      } else if (b == 0xFA) g.OnLButtonDown(host::kMouseLeft, x, y);
      else if (b == 0xFB) g.OnMouseMove(host::kMouseLeft, x, y);
      else if (b == 0xFC) g.OnTextComposition(std::string(1, static_cast<char>(0xA0 + y % 0x40)), 1);
      else if (b == 0xFD) g.OnTextComposition("", 0);
      else g.OnRButtonDown(host::kMouseRight, 5, 230);
    }
    w.Tick();
    g.OpenSystemScreen(SCREEN_NONE);  // a menu that a back action opened closes again
    // The event or the tick may have replaced the task, so the pointer is fetched again before any
    // use.
    s = dynamic_cast<CIconSelectScreen*>(g.Task());
    const std::string& word = g.Detective().select.inputWord;
    if (!s) {
      // A screen that has closed must have left a non-empty word of whole characters, unless a
      // broken history word could have been picked. The word is then cleared and a new screen
      // opened for the remaining events.
      if (word.empty() || !WholeCharacters(word)) {
        if (wholeHistory) std::abort();
      }
      g.Detective().select.inputWord.clear();
      if (!(s = w.Open())) std::abort();
      continue;
    }
    if (wholeHistory && !WholeCharacters(word)) std::abort();
    if (!anyWide && font && font->MeasureString(word).cx > field.right - field.left) std::abort();
    // Kept signed so that it compares properly with a selection of -1. With three candidates the
    // selection may be -1 to 2 and the first row 0 to 2; with none the selection must be -1.
    const int count = static_cast<int>(s->Candidates().size());
    if (count > 30 || s->Selection() >= count || s->Selection() < -1 || s->FirstRow() < 0 ||
        (count > 0 && s->FirstRow() >= count))
      std::abort();
  }
  g.SetMode(MODE_SCRIPT);
  return 0;
}
