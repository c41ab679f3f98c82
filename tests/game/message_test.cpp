// The message window: line breaking with the kinsoku sets, the 32-line page, sizes, colours,
// ruby, the modes AddText leaves, clearing, styles, and the drawn window against golden images
// (the fake host's deterministic font).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "game_fixture.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/graphics_support.h"
#include "start_screens.h"

namespace {

using test::Sj;

// The text area is 120 pixels wide: five full-width characters of the 24-pixel face.
std::string WindowScn(int top) {
  return Sj("BG frame.png\r\n"
            "CONTROL\r\n NAME テキスト\r\n POS 8 " + std::to_string(top) + " 128 " + std::to_string(top + 72) +
            "\r\nCONTROL END\r\n"
            "CONTROL\r\n NAME 名前\r\n POS 8 4 128 28\r\nCONTROL END\r\n"
            "CONTROL\r\n NAME カーソル\r\n POS 140 90 170 118\r\nCONTROL END\r\n");
}

// A 4 x 4 frame picture in a dark blue.
std::string FramePng() { return test::WriteRgbaPng(200, 120, std::vector<std::uint32_t>(200 * 120, 0xFF102040u)); }

// system.png: the four click-wait cells at y 104, each a solid colour of its own.
constexpr std::uint32_t kCellColour[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
std::string SystemPng() {
  std::vector<std::uint32_t> px(96 * 128, 0);
  for (int y = 104; y < 128; ++y)
    for (int x = 0; x < 96; ++x) px[static_cast<std::size_t>(y) * 96 + x] = kCellColour[x / 24];
  return test::WriteRgbaPng(96, 128, px);
}

class MessageTest : public ::testing::Test {
 protected:
  explicit MessageTest(const std::string& extraSettings = "", std::vector<ArcEntry> extra = {})
      : f_("画面解像度,200,120\r\nフォントサイズ,24\r\nフォント行間,30\r\n禁則文字,。、\r\n禁則文字改行,」\r\n"
           "既読テキストの色,00FF00\r\n名前の色,FF00FF\r\n" + extraSettings,
           With(std::move(extra))) {
    EXPECT_TRUE(f_.game->LoadSettings());
    EXPECT_TRUE(f_.fake.window.Create(200, 120));
    EXPECT_TRUE(f_.game->Initialize());
    test::SkipStartScreens(*f_.game);
    f_.game->SetConfig(CFG_TEXT_SPEED, 50);
  }
  ~MessageTest() override {
    ScreenWidth = 800;
    ScreenHeight = 600;
  }
  static std::vector<ArcEntry> With(std::vector<ArcEntry> extra) {
    auto add = [&](const std::string& name, const std::string& data) {
      for (const ArcEntry& e : extra)
        if (e.name == name) return;
      extra.push_back({name, test::Bytes(data)});
    };
    add("window\\window.scn", WindowScn(40));
    add("window\\window1.scn", WindowScn(10));
    add("window\\frame.png", FramePng());
    add("system.png", SystemPng());
    for (const char* n : {"menu", "message", "date", "click"}) add(std::string("window\\") + n + ".scn", "");
    return extra;
  }

  CGame& G() { return *f_.game; }
  void Add(const std::string& utf8, int size = 100, std::uint32_t colour = 0xFFFFFFFFu, const std::string& ruby = "") {
    const std::string sj = Sj(utf8);
    for (std::size_t i = 0; i < sj.size(); i += cp932::CharLength(sj, i))
      G().AddText(sj.substr(i, cp932::CharLength(sj, i)).c_str(), size, colour, Sj(ruby).c_str());
  }
  // Each line's text, runs joined, in UTF-8.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const MessageLine& line : G().Message().lines) {
      std::string s;
      for (const TextRun& r : line) s += r.text;
      out.push_back(cp932::ToUtf8(s));
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  // Draws the whole screen afresh: erased, then what draw puts there.
  template <typename Fn>
  void Redraw(Fn draw) {
    G().MarkAllDirty();
    G().EraseDirty();
    draw();
  }

  // The back buffer as a golden text: a palette of the colours in order of first use, then one
  // character per pixel. KOV_UPDATE_GOLDEN=1 rewrites the file instead of comparing.
  void ExpectGolden(const std::string& name) {
    std::ostringstream body;
    std::map<std::uint32_t, char> palette;
    std::vector<std::uint32_t> order;
    const char* symbols = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+*=-";
    for (int y = 0; y < G().Height(); ++y) {
      for (int x = 0; x < G().Width(); ++x) {
        const std::uint32_t p = G().Pixels()[static_cast<std::size_t>(y) * G().Width() + x];
        auto it = palette.find(p);
        if (it == palette.end()) {
          const std::size_t n = order.size();
          ASSERT_LT(n, std::strlen(symbols)) << "too many colours for a golden text";
          it = palette.emplace(p, symbols[n]).first;
          order.push_back(p);
        }
        body << it->second;
      }
      body << '\n';
    }
    std::ostringstream text;
    for (std::uint32_t c : order) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08X", c);
      text << palette[c] << ' ' << hex << '\n';
    }
    text << body.str();
    const std::filesystem::path file = std::filesystem::path(KOV_FIXTURES_DIR) / "message" / (name + ".txt");
    if (const char* u = std::getenv("KOV_UPDATE_GOLDEN"); u && *u == '1') {
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << text.str();
      return;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file << " is missing (KOV_UPDATE_GOLDEN=1 writes it)";
    const std::string want((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(want == text.str()) << name << " differs from its golden image; the picture now:\n" << text.str();
  }

  test::GameFixture f_;
};

TEST_F(MessageTest, InitialisationMakesTheFiveCachesAndTheWindowLayout) {
  const int sizes[5] = {12, 18, 24, 36, 48};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(G().GlyphCache(static_cast<GlyphCacheIndex>(i)), nullptr);
    EXPECT_EQ(G().GlyphCache(static_cast<GlyphCacheIndex>(i))->CellSize(), sizes[i]);
  }
  ASSERT_NE(G().WindowLayout(), nullptr);
  EXPECT_EQ(G().MessageTextRect(), (Rect{8, 40, 128, 112}));
  EXPECT_EQ(G().Message().keyWait, nullptr);  // no keywait.anm: the icon comes from system.png
  EXPECT_EQ(G().GetClickWaitIconSize(), (Size{24, 24}));
  EXPECT_TRUE(f_.fake.messageBox.shown.empty());
  EXPECT_EQ(G().Modal().ShownCount(), 0);  // nor a box in the window
  G().Shutdown();
  EXPECT_EQ(G().WindowLayout(), nullptr);
  EXPECT_EQ(G().GlyphCache(FONT_100), nullptr);
}

TEST_F(MessageTest, LineBreakingByTheKinsokuSets) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      // Five characters fill the line; the sixth starts the next.
      {"あいうえおか", {"あいうえお", "か"}},
      // A character that may not start a line hangs past the edge instead.
      {"あいうえお。か", {"あいうえお。", "か"}},
      {"あいうえお。、か", {"あいうえお。、", "か"}},
      // Half-width characters are half as wide: ten fit.
      {"abcdefghijk", {"abcdefghij", "k"}},
      // Line feeds: none at the start, none twice.
      {"\nあ\n\nい", {"あ", "い"}},
  };
  for (const Case& c : cases) {
    G().ClearMessage(false);
    Add(c.text);
    EXPECT_EQ(Lines(), c.lines) << c.text;
  }
}

TEST_F(MessageTest, TheLookAheadCarriesACharacterWithTheOneThatMustFollowIt) {
  // Four characters laid out; the fifth ("え") fits, but the "」" after it would not: both go down.
  CContentLine line;
  for (const char* ch : {"え", "」", "お"}) line.InsertElement(line.GetCount(), std::make_unique<CCharacterElement>(Sj(ch)));
  auto width = [this](const std::string& s, int size) { return G().TextWidth(s, size); };
  const std::string hang = Sj("。、"), stay = Sj("」");
  // "え" would end at 8 + 5 * 24 = 128, the right edge; "」" would end at 152.
  EXPECT_TRUE(KinsokuLookAheadBreaks(&line, 1, 128, 128, hang.c_str(), stay.c_str(), width));
  // With room for both, no break.
  EXPECT_FALSE(KinsokuLookAheadBreaks(&line, 1, 104, 128, hang.c_str(), stay.c_str(), width));
  // Hanging characters are walked over; an ordinary character ends the walk.
  CContentLine hangThenStay;
  for (const char* ch : {"。", "」"}) hangThenStay.InsertElement(hangThenStay.GetCount(), std::make_unique<CCharacterElement>(Sj(ch)));
  EXPECT_TRUE(KinsokuLookAheadBreaks(&hangThenStay, 0, 104, 128, hang.c_str(), stay.c_str(), width));
  CContentLine plainThenStay;
  for (const char* ch : {"か", "」"}) plainThenStay.InsertElement(plainThenStay.GetCount(), std::make_unique<CCharacterElement>(Sj(ch)));
  EXPECT_FALSE(KinsokuLookAheadBreaks(&plainThenStay, 0, 104, 128, hang.c_str(), stay.c_str(), width));
  EXPECT_FALSE(KinsokuLookAheadBreaks(nullptr, 0, 999, 128, hang.c_str(), stay.c_str(), width));
}

// A text area narrower than one character: one character a line, no empty lines between.
class NarrowWindowTest : public MessageTest {
 protected:
  NarrowWindowTest()
      : MessageTest("", {{"window\\window.scn",
                          test::Bytes(Sj("CONTROL\r\n NAME テキスト\r\n POS 8 40 18 112\r\nCONTROL END\r\n"))}}) {}
};

TEST_F(NarrowWindowTest, EachCharacterTakesALineOfItsOwn) {
  Add("あいう");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"あ", "い", "う"}));
}

TEST_F(MessageTest, APageHoldsThirtyTwoLinesAndDropsTheRest) {
  for (int i = 0; i < 40; ++i) Add("あ\n");
  EXPECT_EQ(G().Message().lineIndex, 32);
  EXPECT_EQ(Lines().size(), 32u);
  Add("い");  // the page is full
  EXPECT_EQ(Lines().size(), 32u);
  EXPECT_EQ(Lines().back(), "あ");

  // Wrapping on the last line drops the character too: the page never scrolls, and is full.
  G().ClearMessage(false);
  for (int i = 0; i < 31; ++i) Add("あ\n");
  Add("かきくけこさしす");
  EXPECT_EQ(G().Message().lineIndex, 32);
  EXPECT_EQ(Lines().back(), "かきくけこ");
  EXPECT_TRUE(G().MessageHoldsText());
}

TEST_F(MessageTest, SizesPitchAndColoursOfRuns) {
  // A 200 % line is twice the pitch high.
  Add("あ", 200);
  Add("\n");
  EXPECT_EQ(G().GetTextPosition(), (TextPoint{8, 40 + 60}));
  EXPECT_EQ(G().Message().lines[0][0].size, 200);

  // A run is drawn with the first cache not below its size (the 200 % one above that) and keeps
  // its own size, which sets the line's height.
  const struct {
    int size, width, advance;
  } cases[] = {{40, 12, 12}, {50, 12, 15}, {60, 18, 18}, {100, 24, 30}, {120, 36, 36},
               {150, 36, 45}, {180, 48, 54}, {300, 48, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    G().ClearMessage(false);
    Add("あ", c.size);
    EXPECT_EQ(G().GetTextPosition().x, 8 + c.width);
    ASSERT_EQ(G().Message().lines[0].size(), 1u);
    EXPECT_EQ(G().Message().lines[0][0].size, c.size);
    Add("\n");
    EXPECT_EQ(G().GetTextPosition().y, 40 + c.advance);
  }

  // Script colours are 0x00BBGGRR; -1 is the default, kept as 0.
  G().ClearMessage(false);
  Add("あ", 100, 0x000000FFu);
  Add("い", 100, 0x00336699u);
  Add("う");
  const MessageLine& line = G().Message().lines[0];
  EXPECT_EQ(line[0].colour, 0xFFFF0000u);
  EXPECT_EQ(line[1].colour, 0xFF996633u);
  EXPECT_EQ(line[2].colour, 0u);
}

TEST_F(MessageTest, TheModeAfterACharacterFollowsTheTextSpeed) {
  Add("あ");
  EXPECT_EQ(G().Mode(), MODE_TEXT);
  G().SetConfig(CFG_TEXT_SPEED, 100);
  Add("い");
  EXPECT_EQ(G().Mode(), MODE_SCRIPT);
  G().SetConfig(CFG_TEXT_SPEED, 50);
  G().SetTextWait(0);
  Add("う");
  EXPECT_EQ(G().Mode(), MODE_SCRIPT);
  G().SetTextWait(3);
  G().SetMode(MODE_SCRIPT);
  G().SetWaitCancelled(true);  // a click while text types shows the rest at once
  Add("え");
  EXPECT_EQ(G().Mode(), MODE_SCRIPT);
}

TEST_F(MessageTest, ClearingMarksTheReadPageAndEmptiesIt) {
  Add("あい\nう");
  EXPECT_EQ(G().ClearMessage(false), 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(G().Message().lineIndex, 0);
  EXPECT_FALSE(G().IsLineRead(G().PageStartLine()));
  Add("え");
  G().ClearMessage(true);
  EXPECT_TRUE(G().IsLineRead(0));
}

TEST_F(MessageTest, StylesSwapTheWindowLayout) {
  G().SetWindowStyle(1);
  EXPECT_EQ(G().MessageTextRect(), (Rect{8, 10, 128, 82}));
  EXPECT_EQ(G().Message().style, 1);
  G().SetWindowStyle(0);
  EXPECT_EQ(G().MessageTextRect(), (Rect{8, 40, 128, 112}));
}

TEST_F(MessageTest, SpeakerAndVisibilityOpenTheWindow) {
  G().SetSpeaker(Sj("探偵").c_str(), "", "", true);
  EXPECT_EQ(G().Mode(), MODE_WINDOW);
  EXPECT_TRUE(G().IsWindowVisible());
  for (int i = 0; i < WindowOpenFrames; ++i) {
    EXPECT_EQ(G().WindowOpenCounter(), i);
    G().StepMessageWindow(1);
  }
  EXPECT_EQ(G().WindowOpenCounter(), WindowOpenFrames);
  G().StepMessageWindow(5);
  EXPECT_EQ(G().WindowOpenCounter(), WindowOpenFrames);
  // The same visibility again does not hold the script.
  G().SetMode(MODE_SCRIPT);
  G().SetSpeaker("", "", "", true);
  EXPECT_EQ(G().Mode(), MODE_SCRIPT);
  G().SetSpeaker("", "", "", false);
  G().StepMessageWindow(3);
  EXPECT_EQ(G().WindowOpenCounter(), WindowOpenFrames - 3);
}

TEST_F(MessageTest, ClearingTheSceneAndTearingDownResetTheWindow) {
  G().SetWindowStyle(1);
  G().SetSpeaker(Sj("探偵").c_str(), "", "", true);
  G().StepMessageWindow(WindowOpenFrames);
  G().SetWindowHidden(true);
  G().SetPageVoice("voice\\a.ogg");
  Add("あ");
  G().ClearMessageScene();
  EXPECT_FALSE(G().MessageHoldsText());
  EXPECT_FALSE(G().IsWindowVisible());
  EXPECT_EQ(G().WindowOpenCounter(), 0);
  EXPECT_FALSE(G().IsLineRead(0)) << "the page was not kept";
  G().ResetMessageWindow();
  EXPECT_FALSE(G().IsWindowHidden());
  EXPECT_EQ(G().Message().speaker, "");
  EXPECT_EQ(G().Message().voice, "");
  EXPECT_EQ(G().MessageTextRect(), (Rect{8, 40, 128, 112}));  // style 0 again
}

// Kinsoku, ruby and two sizes as drawn: the golden picture of the text block.
TEST_F(MessageTest, TextBlockWithRubyAndKinsokuMatchesItsGolden) {
  Add("あいうえお。か");
  Add("漢", 100, 0x000000FFu, "かん");
  Add("\n");
  Add("字", 50);
  Add("x", 150);
  Redraw([&] { G().DrawTextBlock(8, 40, G().Message().lines, 0xFFFFFFFFu); });
  ExpectGolden("text_block");
}

// The default colour of a read page is the read-text colour while the read mark shows; an
// explicit colour stays.
// The live page's layout, grown as characters are typed, stays what laying out its lines afresh
// gives after every kind of change: typing in several sizes with ruby, line feeds, a clear, a
// page of the same shape typed again, a new font size and a new line pitch.
TEST_F(MessageTest, TheLaidOutPageFollowsEveryChange) {
  auto expectFresh = [&](const char* step) {
    CMessageLayout fresh;
    fresh.Build(G().Message().lines, G().Message().fonts, G().Settings().lineSpacing);
    EXPECT_TRUE(G().MessageLayout() == fresh) << step;
  };
  auto typePage = [&](const char* first, const char* big) {
    Add(first);
    Add(big, 200, 0x0000FFu, "るび");
    G().AddText("\n", 100, 0xFFFFFFFFu, "");
    Add("ab", 50);
  };
  typePage("あいう", "か");
  expectFresh("typed");
  ASSERT_EQ(G().MessageLayout().Lines()[1].runs.size(), 2u);
  G().ClearMessage(false);
  expectFresh("cleared");
  // The same runs per line, other characters and sizes.
  typePage("えおか", "き");
  expectFresh("typed again");
  G().MutableSettings().fontSize = 30;
  G().RebuildGlyphCaches();
  expectFresh("new font size");
  G().MutableSettings().lineSpacing = 44;
  expectFresh("new pitch");
  Add("ん");
  expectFresh("typed after the changes");
}

TEST_F(MessageTest, ReadPagesDrawInTheReadTextColour) {
  Add("あ");
  Add("い", 100, 0x000000FFu);
  auto colourAt = [&](int x, int y) { return G().Pixels()[static_cast<std::size_t>(y) * G().Width() + x]; };
  // A pixel inside the solid top band of each glyph (the fake font fills rows 3..5 of 24).
  const int y = 40 + 4;
  auto draw = [&] { Redraw([&] { G().DrawMessageText(); }); };
  G().SetConfig(CFG_READ_MARK, 1);
  draw();
  EXPECT_EQ(colourAt(8 + 12, y), 0xFFFFFFFFu);  // unread: the text colour
  G().MarkLineRead(G().PageStartLine());
  draw();
  EXPECT_EQ(colourAt(8 + 12, y), 0xFF00FF00u);
  EXPECT_EQ(colourAt(8 + 24 + 12, y), 0xFFFF0000u);
  G().SetConfig(CFG_READ_MARK, 0);
  draw();
  EXPECT_EQ(colourAt(8 + 12, y), 0xFFFFFFFFu);
}

// Without keywait.anm the icon is one of four cells of system.png, changing every 200 ms.
TEST_F(MessageTest, ClickWaitIconCyclesThroughTheSystemCells) {
  for (int ms : {0, 250, 450, 799, 800}) {
    f_.fake.clock.now = static_cast<std::uint64_t>(ms);
    Redraw([&] { G().DrawClickWaitIcon(50, 50); });
    EXPECT_EQ(G().Pixels()[60 * 200 + 60], kCellColour[(ms / 200) & 3]) << ms;
    EXPECT_EQ(G().Pixels()[60 * 200 + 74], 0u) << "the icon is 24 pixels wide";
  }
}

// The whole window: frame, name, text and the click-wait icon in the corner of "カーソル".
TEST_F(MessageTest, OpenWindowInAClickWaitMatchesItsGolden) {
  G().SetSpeaker(Sj("探偵").c_str(), "", "", true);
  G().StepMessageWindow(WindowOpenFrames);
  Add("こんにちは。");
  G().WaitClick(false, true);
  ASSERT_TRUE(G().ClickWaitIconShown());
  EXPECT_EQ(G().ClickWaitIconRect(), (Rect{146, 94, 170, 118}));
  f_.fake.clock.now = 200;  // the second cell
  Redraw([&] { G().DrawHud(0, 0); });
  ExpectGolden("window_click_wait");
  // Hidden by the player during the wait: nothing of it is drawn.
  G().SetWindowHidden(true);
  Redraw([&] { G().DrawHud(0, 0); });
  for (int i = 0; i < G().Width() * G().Height(); ++i) ASSERT_EQ(G().Pixels()[i], 0u);
}

// The look-ahead reads the characters that follow in the script line: "お" would fit, but the
// "」" that must stay with it would not, so both start the next line.
TEST_F(MessageTest, ScriptTextMovesDownWithTheCharacterThatMustFollow) {
  G().SetConfig(CFG_TEXT_SPEED, 100);
  f_.folder.Write("scenario/k.adv", Sj("あいうえお」か\n"));
  ASSERT_TRUE(G().OpenScript("scenario\\k.adv", true));
  for (int i = 0; i < 5 && G().Mode() != MODE_PAGE_WAIT; ++i) G().Update(1, 0, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"あいうえ", "お」か"}));
}

// Faces sit at the top-left of "顔" and "顔2", only once the window is fully open.
class FaceTest : public MessageTest {
 protected:
  static std::vector<ArcEntry> Faces() {
    const std::string scn = Sj("CONTROL\r\n NAME テキスト\r\n POS 8 40 128 112\r\nCONTROL END\r\n"
                               "CONTROL\r\n NAME 顔\r\n POS 140 10 150 20\r\nCONTROL END\r\n"
                               "CONTROL\r\n NAME 顔2\r\n POS 160 10 170 20\r\nCONTROL END\r\n");
    return {{"window\\window.scn", test::Bytes(scn)}};
  }
  FaceTest() : MessageTest("", Faces()) {
    f_.folder.Write("face/a.png", test::WriteRgbaPng(4, 4, std::vector<std::uint32_t>(16, 0xFF00FFFFu)));
    f_.folder.Write("face/b.png", test::WriteRgbaPng(4, 4, std::vector<std::uint32_t>(16, 0xFFFF8000u)));
  }
  std::uint32_t At(int x, int y) { return G().Pixels()[static_cast<std::size_t>(y) * G().Width() + x]; }
};

TEST_F(FaceTest, FacesDrawAtTheirControlsWhenTheWindowIsOpen) {
  G().SetSpeaker("", "face\\a.png", "face\\b.png", true);
  G().StepMessageWindow(WindowOpenFrames - 1);
  Redraw([&] { G().DrawHud(0, 0); });
  EXPECT_EQ(At(141, 11), 0u);  // still opening
  G().StepMessageWindow(1);
  Redraw([&] { G().DrawHud(0, 0); });
  EXPECT_EQ(At(140, 10), 0xFF00FFFFu);
  EXPECT_EQ(At(143, 13), 0xFF00FFFFu);
  EXPECT_EQ(At(144, 14), 0u);
  EXPECT_EQ(At(160, 10), 0xFFFF8000u);
  // The same path again keeps the face; an empty one removes it.
  const CAnimation* first = G().Message().faces[0].get();
  G().SetSpeaker("", "face\\a.png", "", true);
  EXPECT_EQ(G().Message().faces[0].get(), first);
  EXPECT_EQ(G().Message().faces[1], nullptr);
}

TEST_F(FaceTest, FacesAdvanceWithTheFrameTickAtTheirControls) {
  G().SetSpeaker("", "face\\a.png", "face\\b.png", false);  // the window stays shut
  f_.fake.clock.now += 100;  // six frames
  ASSERT_TRUE(G().Tick(0, 0));
  for (int i = 0; i < 2; ++i) {
    const CAnimation& face = *G().Message().faces[static_cast<std::size_t>(i)];
    EXPECT_EQ(face.CurrentTime(), 6u) << i;
    EXPECT_EQ(face.GetBounds().left, i == 0 ? 140 : 160);
    EXPECT_EQ(face.GetBounds().top, 10);
  }
}

// The key-wait animation replaces the system cells when the game has one.
class KeyWaitAnimationTest : public MessageTest {
 protected:
  static std::vector<ArcEntry> Anim() {
    std::vector<std::uint32_t> px(16 * 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) px[static_cast<std::size_t>(y) * 16 + x] = x < 8 ? 0xFF00FFFFu : 0xFFFF00FFu;
    const std::string anm =
        "SIZE 8 8\r\n"
        "FRAME\r\nTIME 6\r\nSPRITE\r\nFILE kw.png\r\nDEST 0 0\r\nSRC 0 0\r\nSIZE 8 8\r\nSPRITE END\r\nFRAME END\r\n"
        "FRAME\r\nTIME 6\r\nSPRITE\r\nFILE kw.png\r\nDEST 0 0\r\nSRC 8 0\r\nSIZE 8 8\r\nSPRITE END\r\nFRAME END\r\n";
    return {{"window\\keywait.anm", test::Bytes(anm)}, {"window\\kw.png", test::Bytes(test::WriteRgbaPng(16, 8, px))}};
  }
  KeyWaitAnimationTest() : MessageTest("", Anim()) {}
};

TEST_F(KeyWaitAnimationTest, TheIconAnimatesByTheMillisecondClock) {
  ASSERT_NE(G().Message().keyWait, nullptr);
  EXPECT_EQ(G().GetClickWaitIconSize(), (Size{8, 8}));
  f_.fake.clock.now = 0;
  Redraw([&] { G().DrawClickWaitIcon(20, 20); });
  EXPECT_EQ(G().Pixels()[24 * 200 + 24], 0xFF00FFFFu);
  f_.fake.clock.now = 120;  // 7 ticks of 1/60 s: the second frame
  Redraw([&] { G().DrawClickWaitIcon(20, 20); });
  EXPECT_EQ(G().Pixels()[24 * 200 + 24], 0xFFFF00FFu);
  EXPECT_EQ(G().Message().keyWait->CurrentTime(), 7u);
  // A long pause advances at most 10 ticks.
  f_.fake.clock.now = 100000;
  Redraw([&] { G().DrawClickWaitIcon(20, 20); });
  EXPECT_EQ(G().Message().keyWait->CurrentTime(), 17u);
  // A clock that went back advances nothing.
  f_.fake.clock.now = 50;
  Redraw([&] { G().DrawClickWaitIcon(20, 20); });
  EXPECT_EQ(G().Message().keyWait->CurrentTime(), 17u);
}

TEST(IsCharInSet, StepsTheSetByCharacters) {
  // "ア" is 0x83 0x41: its trail byte is 'A', which must not match on its own.
  EXPECT_TRUE(IsCharInSet("\x83\x41", "\x83\x41"));
  EXPECT_FALSE(IsCharInSet("\x83\x41", "A"));
  EXPECT_TRUE(IsCharInSet("ab\x81\x42", "\x81\x42"));
  EXPECT_TRUE(IsCharInSet("ab", "b"));
  EXPECT_FALSE(IsCharInSet("", "a"));
  EXPECT_FALSE(IsCharInSet("a", ""));
  EXPECT_FALSE(IsCharInSet(nullptr, "a"));
}

}  // namespace
