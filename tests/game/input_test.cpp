// Who serves pointer and key events, on the fake host: the pause, the screen task, skipping,
// the message window's buttons and hiding, and the modes (text, waits, choices, click regions).
#include <gtest/gtest.h>

#include "game/system_commands.h"
#include "game_fixture.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "start_screens.h"

namespace {

using test::Sj;

// A task that records what reached it.
struct RecordingTask : CScreenTask {
  explicit RecordingTask(std::vector<std::string>* log, int handlesKeys = 0) : log(log), handlesKeys(handlesKeys) {}
  int Update(int, int, int) override { return 1; }
  void OnMouseMove(std::uint32_t, int, int) override { log->push_back("move"); }
  void OnMouseWheel(std::uint32_t, int delta, int, int) override { log->push_back("wheel " + std::to_string(delta)); }
  void OnLButtonDown(std::uint32_t, int, int) override { log->push_back("down"); }
  void OnLButtonUp(std::uint32_t, int, int) override { log->push_back("up"); }
  void OnRButtonDown(std::uint32_t, int, int) override { log->push_back("right"); }
  int OnKeyDown(int key, int, std::uint32_t) override {
    log->push_back("key " + std::to_string(key));
    return handlesKeys;
  }
  int OnCancel() override {
    log->push_back("cancel");
    return 1;
  }
  const char* GetName() override { return name; }
  std::vector<std::string>* log;
  int handlesKeys;
  const char* name = "Recording";
};

// The window: a text area, a "ログ" button, and a choice layout with rows of 30 pixels.
const char kWindow[] =
    "CONTROL\r\n NAME テキスト\r\n POS 20 400 780 580\r\nCONTROL END\r\n"
    "CONTROL\r\n NAME ログ\r\n POS 700 380 740 400\r\nCONTROL END\r\n";
const char kSelect[] = "CONTROL\r\n NAME 選択肢\r\n POS 200 100 600 220\r\nCONTROL END\r\n";

class InputTest : public ::testing::Test {
 protected:
  explicit InputTest(const std::string& settings = "フォント行間,30\r\n")
      : f_("画面解像度,800,600\r\n" + settings,
           {{"window\\window.scn", test::Bytes(Sj(kWindow))},
            {"window\\select.scn", test::Bytes(Sj(kSelect))},
            {"window\\menu.scn", {}},
            {"window\\message.scn", {}},
            {"window\\date.scn", {}},
            {"window\\click.scn", {}}}) {
    EXPECT_TRUE(f_.game->LoadSettings());
    EXPECT_TRUE(f_.fake.window.Create(800, 600));
    EXPECT_TRUE(f_.game->Initialize());
    test::SkipStartScreens(*f_.game);
  }
  CGame& G() { return *f_.game; }
  void Key(int key, bool repeat = false) { G().OnKeyDown(key, 1, repeat ? host::kKeyWasDown : 0); }
  // Two choices; their rows in "選択肢" are y 130..160 and 160..190.
  void OfferChoices() {
    G().AddChoice(Sj("はい"), 11, "");
    G().AddChoice(Sj("いいえ"), 22, "");
    ASSERT_EQ(G().Mode(), MODE_CHOICE);
  }
  test::GameFixture f_;
};

TEST_F(InputTest, WheelDeltasAddUpToNotches) {
  // 60 + 60 is one notch toward the player: it ends a click wait.
  G().WaitClick(false, true);
  G().OnMouseWheel(0, -60, 0, 0);
  EXPECT_EQ(G().Mode(), MODE_CLICK_WAIT);
  EXPECT_EQ(G().Message().wheelRemainder, -60);
  G().OnMouseWheel(0, -60, 0, 0);
  EXPECT_EQ(G().Mode(), MODE_SCRIPT);
  EXPECT_EQ(G().Message().wheelRemainder, 0);

  // Away from the player does not decide but opens the backlog; the remainder keeps the sign of
  // the sum.
  G().WaitClick(false, true);
  G().OnMouseWheel(0, 240, 0, 0);
  EXPECT_EQ(G().Mode(), MODE_CLICK_WAIT);
  EXPECT_EQ(G().OpenScreen(), SCREEN_LOG);
  G().OpenSystemScreen(SCREEN_NONE);
  G().OnMouseWheel(0, 130, 0, 0);
  EXPECT_EQ(G().Message().wheelRemainder, 10);
  G().OpenSystemScreen(SCREEN_NONE);

  // A task gets the notches, not the delta.
  std::vector<std::string> log;
  G().SetTask(std::make_unique<RecordingTask>(&log));
  G().OnMouseWheel(0, -250, 0, 0);  // with the 10 left over: two notches
  EXPECT_EQ(log, std::vector<std::string>{"wheel 2"});
  EXPECT_EQ(G().Message().wheelRemainder, 0);
}

TEST_F(InputTest, WheelInTextAndChoices) {
  G().SetMode(MODE_TEXT);
  G().OnMouseWheel(0, 120, 0, 0);
  EXPECT_TRUE(G().IsWaitCancelled());  // a notch either way shows the rest of the text
  OfferChoices();
  G().SetHoveredEntry(0);
  G().OnMouseWheel(0, -120, 0, 0);  // toward the player: nothing in a choice
  EXPECT_EQ(G().PickedLine(), -1);
}

TEST_F(InputTest, TheTaskComesBeforeTheMode) {
  std::vector<std::string> log;
  G().WaitClick(false, true);
  G().SetTask(std::make_unique<RecordingTask>(&log));
  G().OnMouseMove(0, 1, 1);
  G().OnLButtonDown(0, 1, 1);
  G().OnLButtonUp(0, 1, 1);
  G().OnRButtonDown(0, 1, 1);  // the task's own right press, then the back action
  Key(host::vk::kReturn);      // not handled by the task: the mode decides
  EXPECT_EQ(log, (std::vector<std::string>{"move", "down", "up", "right", "cancel", "key 13"}));
}

TEST_F(InputTest, AHandledKeyStillReachesEscape) {
  std::vector<std::string> log;
  G().SetTask(std::make_unique<RecordingTask>(&log, 1));
  Key(host::vk::kEscape);
  EXPECT_EQ(log, (std::vector<std::string>{"key 27", "cancel"}));
  log.clear();
  Key('A');
  EXPECT_EQ(log, std::vector<std::string>{"key 65"});
}

TEST_F(InputTest, ThePauseTakesEverythingButTheNextClick) {
  std::vector<std::string> log;
  G().SetTask(std::make_unique<RecordingTask>(&log));
  G().SetUserPaused(true);
  G().OnMouseMove(0, 5, 5);
  G().OnMouseWheel(0, 120, 5, 5);
  Key(host::vk::kReturn);
  G().OnLButtonUp(0, 5, 5);  // releases still reach the task
  G().OnRButtonDown(0, 5, 5);  // the back action only, which does nothing while paused
  EXPECT_EQ(log, (std::vector<std::string>{"up"}));
  G().OnLButtonDown(0, 5, 5);
  EXPECT_FALSE(G().IsUserPaused());
  EXPECT_EQ(log.size(), 1u) << "the click that ends the pause does nothing else";
  G().OnLButtonDown(0, 5, 5);
  EXPECT_EQ(log.back(), "down");
}

TEST_F(InputTest, WhileSkippingTheFirstClickOrKeyOnlyStopsIt) {
  G().SetConfig(CFG_SKIP_MODE, 1);
  for (int way = 0; way < 3; ++way) {
    G().WaitClick(false, true);
    G().SetSkip(true);
    ASSERT_TRUE(G().IsSkipping());
    if (way == 0) G().OnLButtonDown(0, 100, 100);
    if (way == 1) G().OnRButtonDown(0, 100, 100);
    if (way == 2) Key(host::vk::kSpace);
    EXPECT_FALSE(G().IsSkip()) << way;
    EXPECT_EQ(G().Mode(), MODE_CLICK_WAIT) << way;
  }
}

TEST_F(InputTest, WindowButtonsAndTheHiddenWindowTakeTheClick) {
  G().SetSpeaker("", "", "", true);
  G().WaitClick(false, true);
  G().OnLButtonDown(0, 710, 390);  // on "ログ": the backlog, over the wait
  EXPECT_EQ(G().Mode(), MODE_CLICK_WAIT);
  EXPECT_EQ(G().OpenScreen(), SCREEN_LOG);
  G().OpenSystemScreen(SCREEN_NONE);
  G().SetWindowHidden(true);
  G().OnLButtonDown(0, 100, 100);  // only shows the window again
  EXPECT_FALSE(G().IsWindowHidden());
  EXPECT_EQ(G().Mode(), MODE_CLICK_WAIT);
  G().OnLButtonDown(0, 100, 100);  // now it advances
  EXPECT_EQ(G().Mode(), MODE_SCRIPT);
}

TEST_F(InputTest, ChoicesAreHoveredThenPicked) {
  OfferChoices();
  // A click on a row never hovered does nothing.
  G().OnLButtonDown(0, 300, 170);
  EXPECT_EQ(G().PickedLine(), -1);
  G().OnMouseMove(0, 300, 170);
  EXPECT_EQ(G().HoveredEntry(), 1);
  G().OnMouseMove(0, 300, 140);
  EXPECT_EQ(G().HoveredEntry(), 0);
  G().OnMouseMove(0, 100, 140);  // outside the rows
  EXPECT_EQ(G().HoveredEntry(), -1);
  G().OnMouseMove(0, 300, 170);
  G().OnLButtonDown(0, 300, 140);  // the other row than the hovered one
  EXPECT_EQ(G().PickedLine(), -1);
  G().OnLButtonDown(0, 300, 175);
  EXPECT_EQ(G().PickedLine(), 22);
}

TEST_F(InputTest, KeysInChoicesAndWaits) {
  OfferChoices();
  Key(host::vk::kDown);  // not yet determined: the first choice
  EXPECT_EQ(G().HoveredEntry(), 0);
  Key(host::vk::kUp);  // wraps
  EXPECT_EQ(G().HoveredEntry(), 1);
  Key(host::vk::kDown);
  EXPECT_EQ(G().HoveredEntry(), 0);
  Key(host::vk::kReturn, true);  // no decide on auto-repeat
  EXPECT_EQ(G().PickedLine(), -1);
  Key(host::vk::kReturn);
  EXPECT_EQ(G().PickedLine(), 11);

  // In a click wait Down advances even when held; Enter only on a first press.
  G().WaitClick(false, true);
  Key(host::vk::kReturn, true);
  EXPECT_EQ(G().Mode(), MODE_CLICK_WAIT);
  Key(host::vk::kDown, true);
  EXPECT_EQ(G().Mode(), MODE_SCRIPT);
}

TEST_F(InputTest, ArrowKeysDriveThePointerInClickRegions) {
  G().AddClickRegion(0, 0, 0xFFFFFF, 33);
  ASSERT_EQ(G().Mode(), MODE_CLICK_REGION);
  f_.fake.window.cursorX = 10;
  f_.fake.window.cursorY = 590;
  Key(host::vk::kLeft);
  Key(host::vk::kDown);
  EXPECT_EQ(f_.fake.window.cursorX, 0);
  EXPECT_EQ(f_.fake.window.cursorY, 599);
  Key(host::vk::kRight);
  Key(host::vk::kUp);
  EXPECT_EQ(f_.fake.window.cursorX, 16);
  EXPECT_EQ(f_.fake.window.cursorY, 583);
  // Enter clicks where the pointer is: a hovered region is picked.
  G().SetHoveredEntry(0);
  Key(host::vk::kReturn, true);
  EXPECT_EQ(G().PickedLine(), -1);
  Key(host::vk::kReturn);
  EXPECT_EQ(G().PickedLine(), 33);
}

TEST_F(InputTest, TheCursorHidesOverAHoveredRegion) {
  EXPECT_FALSE(G().OnSetCursor(false, true));
  EXPECT_FALSE(G().OnSetCursor(true, false));
  EXPECT_TRUE(G().OnSetCursor(true, true));
  EXPECT_EQ(G().CursorShape(), GameCursor::kGame);
  G().AddClickRegion(0, 0, 0xFFFFFF, 33);
  G().SetHoveredEntry(0);
  EXPECT_TRUE(G().OnSetCursor(true, true));
  EXPECT_EQ(G().CursorShape(), GameCursor::kHidden);
  G().SetHoveredEntry(-1);
  G().OnSetCursor(true, true);
  EXPECT_EQ(G().CursorShape(), GameCursor::kGame);
  std::vector<std::string> log;
  auto task = std::make_unique<RecordingTask>(&log);
  task->name = "PointSelect";
  G().SetTask(std::move(task));
  G().OnSetCursor(true, true);
  EXPECT_EQ(G().CursorShape(), GameCursor::kHidden);
}

// The quick save and quick load keys as bound in the settings, pressed with and without Shift:
// Shift must be exactly as bound. Both ask first: the key opens the command's prompt.
TEST(ShortcutKeys, ShiftMustMatchTheBinding) {
  struct Case {
    bool save;            // quick save, else quick load
    const char* binding;  // the settings row's key name, or null for the default (S, L)
    int key;
    bool shift;
    bool fires;
  };
  const int f5 = host::vk::kF1 + 4;
  const Case cases[] = {
      {true, nullptr, 'S', false, true},   {true, nullptr, 'S', true, false},  {true, "shift+s", 'S', true, true},
      {true, "SHIFT+S", 'S', false, false}, {true, "F5", 'S', false, false},    {true, "F5", 'S', true, false},
      {true, "F5", f5, false, true},        {true, nullptr, 'Q', false, false}, {false, nullptr, 'L', false, true},
      {false, nullptr, 'L', true, false},   {false, "SHIFT+L", 'L', true, true}, {false, "SHIFT+L", 'L', false, false},
  };
  for (const Case& c : cases) {
    const std::string command = c.save ? "クイックセーブ" : "クイックロード";
    const std::string row = c.binding ? "ショートカットキー," + command + "," + c.binding + "\r\n" : "";
    test::GameFixture f("画面解像度,800,600\r\n" + row);
    ASSERT_TRUE(f.game->LoadSettings());
    ASSERT_TRUE(f.fake.window.Create(800, 600));
    ASSERT_TRUE(f.game->Initialize());
    test::SkipStartScreens(*f.game);
    f.folder.Write("scenario/main.adv", Sj("<KEYWAIT>\n"));
    ASSERT_TRUE(f.game->OpenScript("scenario\\main.adv", true));
    f.game->Update(1, 0, 0);
    ASSERT_EQ(f.game->Mode(), MODE_CLICK_WAIT);
    // Quick load asks only when there is a quick save.
    if (!c.save) {
      ASSERT_TRUE(f.game->SaveGame(SLOT_QUICK));
    }
    f.game->OnKeyDown(c.key, 1, c.shift ? host::kKeyShift : 0);
    const bool fired = f.game->OpenScreen() == (c.save ? SCREEN_QUICK_SAVE_PROMPT : SCREEN_QUICK_LOAD_PROMPT);
    EXPECT_EQ(fired, c.fires) << command << " bound to " << (c.binding ? c.binding : "its default") << ", key "
                              << c.key << (c.shift ? " with Shift" : "");
  }
  EXPECT_FALSE(ShortcutKey{}.Matches(0, false));  // an entry without a key never matches
}

// With a font size and line pitch of 0 the choice rows have no height: nothing divides by it.
class ZeroPitchInputTest : public InputTest {
 protected:
  ZeroPitchInputTest() : InputTest("フォントサイズ,0\r\nフォント行間,0\r\n") {}
};

TEST_F(ZeroPitchInputTest, ChoiceRowsOfNoHeightAreNeverHit) {
  OfferChoices();
  G().OnMouseMove(0, 300, 160);
  EXPECT_EQ(G().HoveredEntry(), -1);
  G().SetHoveredEntry(0);
  G().OnLButtonDown(0, 300, 160);
  EXPECT_EQ(G().PickedLine(), -1);
}

}  // namespace
