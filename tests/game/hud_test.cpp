// The heads-up panels on a small screen: the meter, the clock, the map strip and the date window
// against golden pictures, the cells that lie outside their pictures, the click regions' pointer,
// and what a left press on the panels does (the culprit button and its return, the meter's
// switch, the pause button).
#include <gtest/gtest.h>

#include <functional>

#include "game_fixture.h"
#include "small_screen.h"
#include "golden_image.h"
#include "platform/engine_globals.h"
#include "platform/graphics_support.h"

namespace {

constexpr int kW = 64, kH = 48;

std::vector<std::uint8_t> Png(int w, int h, const std::function<std::uint32_t(int, int)>& pixel) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = pixel(x, y);
  const std::string png = test::WriteRgbaPng(w, h, px);
  return {png.begin(), png.end()};
}

std::string Control(const std::string& name, int l, int t, int r, int b, const std::string& image = "", int sx = 0,
                    int sy = 0) {
  std::string s = "CONTROL\r\n  NAME \"" + name + "\"\r\n  POS " + std::to_string(l) + " " + std::to_string(t) + " " +
                  std::to_string(r) + " " + std::to_string(b) + "\r\n";
  if (!image.empty()) s += "  IMAGE " + image + "\r\n  SRC " + std::to_string(sx) + " " + std::to_string(sy) + "\r\n";
  return s + "CONTROL END\r\n";
}

std::vector<std::uint8_t> Text(const std::string& utf8) {
  const std::string s = test::Sj(utf8);
  return {s.begin(), s.end()};
}

// Ten digit cells of 4 x 6 in ten shades of grey, then a red cell; a plate; faces in four colours.
std::vector<std::uint8_t> Digits() {
  return Png(44, 6, [](int x, int y) {
    const std::uint32_t d = static_cast<std::uint32_t>(x / 4);
    if (d == 10) return 0xFFFF0000u;
    return (x % 4 == 3 || y == 5) ? 0u : 0xFF000000u | (40 + d * 20) * 0x010101u;
  });
}
std::vector<std::uint8_t> Plate(int w, int h, std::uint32_t c) { return Png(w, h, [&](int, int) { return c; }); }
std::vector<std::uint8_t> Faces() {
  return Png(32, 8, [](int x, int) {
    const std::uint32_t c[4] = {0xFF202020u, 0xFFE0A060u, 0xFF60A0E0u, 0xFFA0E060u};
    return c[x / 8];
  });
}

std::vector<ArcEntry> Panels() {
  std::vector<ArcEntry> e;
  // The meter: a blue bar and a red one, three culprit buttons, the face.
  e.push_back({"tollbrook\\meter.scn",
               Text("BG mbg.png\r\nSIZE 64 48\r\n" + Control("メーター", 4, 4, 44, 8, "parts.png", 0, 0) +
                    Control("メーター2", 4, 4, 44, 8, "parts.png", 0, 4) + Control("犯人入力前", 4, 10, 12, 16, "parts.png", 0, 8) +
                    Control("犯人入力", 4, 10, 12, 16, "parts.png", 8, 8) + Control("犯人入力後", 4, 10, 12, 16, "parts.png", 16, 8) +
                    Control("犯人", 14, 10, 22, 18, "faces.png", 0, 0))});
  e.push_back({"tollbrook\\meter1.scn", Text("SIZE 64 48\r\n" + Control("メーター", 4, 4, 44, 8, "parts.png", 0, 0))});
  e.push_back({"tollbrook\\mbg.png", Plate(48, 20, 0xFF303848u)});
  e.push_back({"tollbrook\\parts.png", Png(40, 14, [](int x, int y) {
                 if (y < 4) return 0xFF2060E0u + static_cast<std::uint32_t>(x) * 0x040000u;
                 if (y < 8) return 0xFFE03020u + static_cast<std::uint32_t>(x) * 0x000400u;
                 const std::uint32_t c[3] = {0xFF808080u, 0xFFF0C040u, 0xFF40C040u};
                 return x < 24 ? c[x / 8] : 0u;
               })});
  e.push_back({"tollbrook\\faces.png", Faces()});
  // The clock: month, day, hour, minute and second digits in a row, the pause button.
  std::string clock = "BG cbg.png\r\nSIZE 64 48\r\n";
  const char* const names[10] = {"月2", "月1", "日2", "日1", "時2", "時1", "分2", "分1", "秒2", "秒1"};
  for (int i = 0; i < 10; ++i) clock += Control(names[i], 2 + i * 6, 30, 6 + i * 6, 36, "digits.png", 0, 0);
  clock += Control("ポーズ", 40, 40, 60, 46, "cbg.png", 0, 0);
  e.push_back({"fern\\sclock.scn", Text(clock)});
  e.push_back({"fern\\sclock1.scn", Text(clock)});
  e.push_back({"fern\\digits.png", Digits()});
  e.push_back({"fern\\cbg.png", Plate(64, 10, 0xFF204020u)});
  // The map strip's frame: its face and a state strip of three rows, each with a marked column.
  e.push_back({"fern\\smfframe.scn", Text("BG fbg.png\r\nSIZE 12 14\r\n" + Control("顔", 2, 2, 10, 10, "faces.png", 0, 0) +
                                          Control("状態", 1, 11, 11, 13, "states.png", 0, 0))});
  e.push_back({"fern\\fbg.png", Plate(12, 14, 0xFFC0C0C0u)});
  e.push_back({"fern\\faces.png", Faces()});
  e.push_back({"fern\\states.png", Png(10, 6, [](int x, int y) {
                 return x == 0 ? 0xFFFFFFFFu : 0xFF000000u | static_cast<std::uint32_t>(60 + 60 * (y / 2)) << 8;
               })});
  // The date window: its plate and the month and day digits.
  e.push_back({"window\\date.scn", Text("BG dbg.png\r\nSIZE 64 48\r\n" + Control("月2", 40, 2, 44, 8, "digits.png", 0, 0) +
                                        Control("月1", 44, 2, 48, 8, "digits.png", 0, 0) +
                                        Control("日2", 50, 2, 54, 8, "digits.png", 0, 0) +
                                        Control("日1", 54, 2, 58, 8, "digits.png", 0, 0))});
  e.push_back({"window\\dbg.png", Plate(24, 10, 0xFF402040u)});
  e.push_back({"window\\digits.png", Digits()});
  // The pointer pictures: cell 8 + command in row 1, each its own colour.
  e.push_back({"system.png", Png(256, 64, [](int x, int y) {
                 return y >= 32 ? 0xFF000000u | static_cast<std::uint32_t>(x / 32 * 40 + 20) << 16 | 0x80u : 0u;
               })});
  return e;
}

class HudTest : public ::testing::Test {
 protected:
  HudTest() : screen_(kW, kH, 2, "犯人選択スクリプト,scenario\\culprit.adv\r\n", Panels()), f_(screen_.fixture()) {
    const std::vector<std::uint8_t> marker = Plate(4, 4, 0xFFFF00FFu);
    f_.folder.Write("marker.png", std::string(marker.begin(), marker.end()));
  }
  CGame& g() { return screen_.g(); }
  std::vector<std::uint32_t> Frame() { return screen_.Frame(20, 20); }
  void Golden(const std::string& name, const std::vector<std::function<void()>>& cases) {
    const int columns = static_cast<int>(cases.size());
    std::vector<std::uint32_t> strip = screen_.Strip(columns);
    for (int i = 0; i < columns; ++i) {
      cases[static_cast<std::size_t>(i)]();
      screen_.Paste(strip, Frame(), i, columns);
    }
    test::ExpectGoldenPng("hud", name, strip, kW * static_cast<int>(cases.size()), kH);
  }

  test::SmallScreenGame screen_;
  test::GameFixture& f_;
};

// DP -5 draws no bar, 79 the blue bar short of the end and the unlit button, 80 the red bar and
// the lit button, 120 the whole red bar; with a face chosen, the plate and the face.
TEST_F(HudTest, TheMeterByItsValueAndFace) {
  g().Detective().meterVisible = true;
  auto dp = [&](int v, int face) {
    return [this, v, face] {
      g().SetInt("DP", v);
      g().Detective().culpritFace = face;
    };
  };
  Golden("meter", {dp(-5, -1), dp(79, -1), dp(80, -1), dp(120, -1), dp(90, 2)});
  // A face outside the picture's cells draws nothing in its place.
  g().Detective().culpritFace = 7;
  const auto outside = Frame();
  EXPECT_EQ(outside[static_cast<std::size_t>(12) * kW + 16] & 0xFFFFFFu, 0x303848u);  // the plate beneath
}

// Day 1225 shows 12 25; day 305 shows 3 5 without the tens; a clock before day 0 no digits.
TEST_F(HudTest, TheClockWindowByTheDayNumber) {
  g().Detective().clock.running = true;
  auto at = [&](std::int64_t secs) {
    return [this, secs] { g().Detective().clock.seconds = static_cast<std::int32_t>(secs); };
  };
  Golden("clock", {at(1225LL * 86400 + 13 * 3600 + 45 * 60 + 9), at(305LL * 86400 + 7 * 3600 + 5), at(-100)});
}

// Two faces at the hero's place: with "主:A" in the choice layout only the hero's line and frame;
// without it the hero and the face each take their own control of the place.
TEST_F(HudTest, TheMapStripWithAndWithoutTheHerosControl) {
  f_.folder.Write("with.scn", test::Sj("SIZE 64 48\r\n" + Control("主:A", 4, 30, 8, 34, "marker.png") +
                                       Control("顔:A", 20, 22, 32, 36) + Control("人:A", 40, 6, 44, 10, "marker.png") +
                                       Control("顔:A", 48, 2, 60, 16)));
  f_.folder.Write("without.scn", test::Sj("SIZE 64 48\r\n" + Control("人:A", 4, 30, 8, 34, "marker.png") +
                                          Control("顔:A", 20, 22, 32, 36) + Control("人:A", 40, 6, 44, 10, "marker.png") +
                                          Control("顔:A", 48, 2, 60, 16)));
  DetectiveState& d = g().Detective();
  d.currentPlace = {"A", 1, 0};
  d.mapFaces[0] = {"A", 2, 1};
  d.clock.mapDisplay = true;
  d.clock.stripOffset = 36;  // 36 mod 10: the strip moved 6 columns
  auto layout = [&](const char* file) { return [this, file] { g().SetChoiceLayout(file, -1); }; };
  Golden("map_strip", {layout("with.scn"), layout("without.scn")});
  // A state outside the strip (below 0, past its rows) draws no row: the frame's plate shows.
  d.mapFaces[0].state = 5;
  d.currentPlace.state = -1;
  const auto px = Frame();
  EXPECT_EQ(px[static_cast<std::size_t>(13) * kW + 52] & 0xFFFFFFu, 0xC0C0C0u);
  EXPECT_EQ(px[static_cast<std::size_t>(33) * kW + 25] & 0xFFFFFFu, 0xC0C0C0u);
}

TEST_F(HudTest, TheDateWindowOpensWithItsCounter) {
  g().SetGameDate({2007, 12, 5, 6, 30});
  g().SetDateWindowVisible(true);
  auto counter = [&](int c) { return [this, c] { g().SetDateWindowCounter(c); }; };
  Golden("date_window", {counter(0), counter(WindowOpenFrames / 2), counter(WindowOpenFrames)});
  // The wait step opens it by the frames used; a cleared scene shuts it at once.
  g().SetDateWindowCounter(0);
  g().StepDateWindow(3);
  EXPECT_EQ(g().DateWindowCounter(), std::min(3, WindowOpenFrames));
  g().ClearScene();
  EXPECT_EQ(g().DateWindowCounter(), 0);
}

// A hovered click region shows the pointer cell of its command at the cursor; a command from a
// damaged save shows none.
TEST_F(HudTest, AHoveredClickRegionShowsItsCommandsPointer) {
  struct Case {
    int command;
    std::uint32_t centre;
  };
  for (const Case& c : {Case{0, 0x140080u}, Case{3, 0x8C0080u}, Case{5, 0xDC0080u}, Case{9, 0u}, Case{-3, 0u}}) {
    g().ClearScene();
    g().AddClickRegion(c.command, 1, 0x0000FFu, 5);
    g().SetMode(MODE_CLICK_REGION);
    g().SetHoveredEntry(0);
    const auto px = Frame();
    EXPECT_EQ(px[static_cast<std::size_t>(20) * kW + 20] & 0xFFFFFFu, c.centre) << "command " << c.command;
    g().SetMode(MODE_SCRIPT);
  }
}

// The culprit button in a choice: the selection script runs alone, and at its end the game comes
// back to the choice with the integer variables and the chosen face of the selection.
TEST_F(HudTest, TheCulpritButtonRunsTheSelectionAndComesBack) {
  f_.folder.Write("scenario/main.adv", test::Sj("<EXP EXP=\"before = 1\">\r\n<SELECT TEXT=\"一\">\r\n<END>\r\n"
                                                "<SELECT TEXT=\"二\">\r\n<END>\r\n"));
  f_.folder.Write("scenario/culprit.adv", test::Sj("<SYSTEM COMMAND=\"fix_mug 2\">\r\n<EXP EXP=\"accused = 3\">\r\n"));
  ASSERT_TRUE(g().OpenScript("scenario\\main.adv", true));
  for (int i = 0; i < 20 && g().Mode() != MODE_CHOICE; ++i) g().Update(1, 0, 0);
  ASSERT_EQ(g().Mode(), MODE_CHOICE);
  g().Detective().meterVisible = true;
  g().SetInt("DP", 79);
  g().OnLButtonDown(0, 6, 12);  // below 80 the button is not offered: the meter switches
  EXPECT_EQ(g().Message().meterIndex, 1);
  g().OnLButtonDown(0, 6, 5);
  EXPECT_EQ(g().Message().meterIndex, 0);
  g().SetInt("DP", 85);
  g().OnLButtonDown(0, 6, 12);
  EXPECT_EQ(g().ScriptName(), "scenario\\culprit.adv");
  EXPECT_FALSE(g().Detective().meterVisible);
  EXPECT_TRUE(g().CallStack().empty());
  for (int i = 0; i < 20 && g().Mode() != MODE_CHOICE; ++i) g().Update(1, 0, 0);
  EXPECT_EQ(g().Mode(), MODE_CHOICE);
  EXPECT_EQ(g().ScriptName(), "scenario\\main.adv");
  EXPECT_EQ(g().Choices().size(), 2u);
  EXPECT_TRUE(g().Detective().meterVisible);  // as it was when the button was pressed
  EXPECT_EQ(g().Detective().culpritFace, 2);
  EXPECT_EQ(g().GetInt("accused"), 3);
  EXPECT_EQ(g().GetInt("before"), 1);
  EXPECT_TRUE(g().Saves().single.Empty());
  // With a face chosen the button is not offered again.
  g().OnLButtonDown(0, 6, 12);
  EXPECT_EQ(g().ScriptName(), "scenario\\main.adv");
}

// The pause button of the clock window in a click wait; the next click anywhere ends the pause.
// While the meter shows, the pause button is not tested.
TEST_F(HudTest, ThePauseButtonAndTheClickThatEndsIt) {
  g().Detective().clock.running = true;
  g().WaitClick(false, false);
  ASSERT_EQ(g().Mode(), MODE_CLICK_WAIT);
  g().OnLButtonDown(0, 45, 42);
  EXPECT_TRUE(g().IsUserPaused());
  g().OnLButtonDown(0, 1, 1);
  EXPECT_FALSE(g().IsUserPaused());
  EXPECT_EQ(g().Mode(), MODE_CLICK_WAIT);  // the click only ended the pause
  g().Detective().meterVisible = true;
  g().OnLButtonDown(0, 45, 42);
  EXPECT_FALSE(g().IsUserPaused());
}

}  // namespace

namespace {

// The notice line shows only when the program was asked for it, for its 180 frames.
TEST_F(HudTest, TheNoticeLineShowsOnlyWhenAskedForItsFrames) {
  auto lit = [&] {
    const auto px = Frame();
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < kW; ++x) n += (px[static_cast<std::size_t>(y) * kW + x] & 0xFFu) > 0x80u;
    return n;
  };
  g().ShowNotice("ABC");
  EXPECT_EQ(lit(), 0) << "drawn without --notices";
  g().SetNoticesShown(true);
  g().ShowNotice("ABC");
  EXPECT_GT(lit(), 0);
  g().StepNotice(179);
  EXPECT_GT(lit(), 0);
  g().StepNotice(1);
  EXPECT_EQ(lit(), 0);
}

}  // namespace
