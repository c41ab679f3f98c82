// The backlog on the system screens' 320 x 240 game: bg.scn with five rows of 40 pixels (a lit
// picture for the chosen row, voice marks), a scroll bar of width 16 and a track of 168, "戻る";
// bg1.scn with three rows of 60 pixels and no row picture (the gradient lights the chosen one),
// whose scroll bar has no track at all. A voice file to hear, and helpers that fill the backlog,
// open it and drive it with the wheel.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "screens_fixture.h"

namespace test {

inline std::uint32_t VoiceMark(int, int) { return 0xFF40E0A0u; }

// Five rows of 40 pixels from y = 20, or three of 60.
inline std::string LogLayout(int rows, int pitch, bool rowImage, const std::string& bar) {
  std::string s = "BG bg.png\r\nSIZE 320 240\r\n";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    const int y = 20 + pitch * i;
    s += Ctl("ログ" + n, 10, y, 290, y + pitch - 2, rowImage ? "lit.png" : "");
    s += Ctl("名前" + n, 12, y + 2, 60, y + 14) + Ctl("テキスト" + n, 62, y + 2, 290, y + pitch - 4);
    s += Ctl("ボイス" + n, 14, y + 20, 26, y + 32, "voice.png", 0, 0);
  }
  return s + bar + Ctl("戻る", 250, 222, 300, 238, "lit.png");
}

inline std::string FiveRowLog() { return LogLayout(5, 40, true, Ctl("スクロール", 296, 20, 312, 220)); }
inline std::string ThreeRowLog() { return LogLayout(3, 60, false, Ctl("スクロール", 296, 20, 312, 52)); }

inline std::vector<ArcEntry> LogEntries(const std::string& bg = FiveRowLog(), const std::string& bg1 = ThreeRowLog()) {
  return {{"log\\bg.scn", Bytes(Sj(bg))},
          {"log\\bg1.scn", Bytes(Sj(bg1))},
          {"log\\bg.png", Png(320, 240, Backdrop)},
          {"log\\lit.png", Png(320, 240, LitSheet)},
          {"log\\voice.png", Png(12, 12, VoiceMark)}};
}

constexpr const char* kVoice = "voice\\a.wav";

class BacklogFixture : public ScreensFixture {
 public:
  explicit BacklogFixture(const std::string& settings = "", std::vector<ArcEntry> log = LogEntries())
      : ScreensFixture(settings, false, std::move(log)) {
    const std::vector<std::int16_t> tone(22050, 3000);
    f.folder.Write("voice/a.wav", soundwriter::MakeWave16(1, 22050, tone));
  }

  BacklogState& B() { return g().Backlog(); }
  // n pages of one line each ("0", "1", ...), of style 0 unless styles says otherwise, the
  // voice on those listed in voiced.
  void Fill(int n, const std::vector<int>& style1 = {}, const std::vector<int>& voiced = {}) {
    for (int i = 0; i < n; ++i) {
      MessageLines lines;
      lines[0].push_back({std::to_string(i), "", 100, 0});
      const bool one = std::find(style1.begin(), style1.end(), i) != style1.end();
      const bool voice = std::find(voiced.begin(), voiced.end(), i) != voiced.end();
      B().pages.emplace_back(one ? 1 : 0, Sj("探偵"), voice ? kVoice : "", lines);
    }
  }
  void OpenLog() {
    g().OpenSystemScreen(SCREEN_LOG);
    Tick();
  }
  // Notches as the routing counts them: positive toward the player.
  void Wheel(int notches) { g().OnMouseWheel(0, -120 * notches, window().cursorX, window().cursorY); }
  Rect LogRow(int i) { return g().LogLayout()->GetNamedControlRect(NumberedName(Sj("ログ%d").c_str(), i).c_str()); }
  bool IsOpen() { return g().OpenScreen() == SCREEN_LOG; }
};

}  // namespace test
