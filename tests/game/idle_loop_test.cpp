// The idle loop on the fake machine: a wait in which nothing moves neither draws nor presents and
// lets the loop sleep in the host's wait; a blinking click-wait icon presents once per cell; a
// timed wait ends on the same frame whether the loop ticks every frame or sleeps through it.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/engine_globals.h"
#include "platform/graphics_support.h"
#include "start_screens.h"

namespace {

using test::Sj;

std::string WindowScn() {
  return Sj("CONTROL\r\n NAME テキスト\r\n POS 8 40 128 112\r\nCONTROL END\r\n"
            "CONTROL\r\n NAME カーソル\r\n POS 140 90 170 118\r\nCONTROL END\r\n");
}

// system.png with the four click-wait cells at y 104, each a colour of its own.
std::string SystemPng() {
  constexpr std::uint32_t kCells[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
  std::vector<std::uint32_t> px(96 * 128, 0);
  for (int y = 104; y < 128; ++y)
    for (int x = 0; x < 96; ++x) px[static_cast<std::size_t>(y) * 96 + x] = kCells[x / 24];
  return test::WriteRgbaPng(96, 128, px);
}

class IdleLoopTest : public ::testing::Test {
 protected:
  IdleLoopTest()
      : f_("画面解像度,200,120\r\nフォントサイズ,24\r\n",
           {{"window\\window.scn", test::Bytes(WindowScn())}, {"system.png", test::Bytes(SystemPng())}}) {
    EXPECT_TRUE(f_.game->LoadSettings());
    EXPECT_TRUE(f_.fake.window.Create(200, 120));
    EXPECT_TRUE(f_.game->Initialize());
    test::SkipStartScreens(*f_.game);
  }
  ~IdleLoopTest() override {
    ScreenWidth = 800;
    ScreenHeight = 600;
  }
  CGame& G() { return *f_.game; }
  host::FakeClock& Clock() { return f_.fake.clock; }

  // One pass of the application's loop: a tick, then the host's wait when the game may sleep
  // (the fake wait moves the clock on by its timeout; a tick that sleeps itself moves it too).
  // Returns the clock of the tick.
  std::uint64_t Pass() {
    ++ticks_;
    const std::uint64_t at = Clock().now;
    lastTick_ = at;
    G().Tick(0, 0);
    if (const std::uint32_t ms = G().TakeIdleWaitMs()) {
      ++sleeps_;
      Clock().now += ms;
    }
    return at;
  }
  // Passes until the clock reaches 'until' or the predicate holds.
  template <typename Stop>
  void RunUntil(std::uint64_t until, Stop stop) {
    while (Clock().now < until && !stop()) Pass();
  }
  void RunFor(std::uint64_t ms) {
    RunUntil(Clock().now + ms, [] { return false; });
  }
  void Start(const std::string& scenario) {
    f_.folder.Write("scenario/idle.adv", Sj(scenario));
    ASSERT_TRUE(G().OpenScript("scenario\\idle.adv", true));
    RunUntil(Clock().now + 5000, [&] { return G().Mode() == MODE_CLICK_WAIT; });
    ASSERT_EQ(G().Mode(), MODE_CLICK_WAIT);
    RunFor(200);  // the window settles
  }

  test::GameFixture f_;
  int ticks_ = 0, sleeps_ = 0;
  std::uint64_t lastTick_ = 0;
};

TEST_F(IdleLoopTest, AStaticClickWaitNeitherDrawsNorPresentsAndTheLoopSleeps) {
  Start("あいう<KEYWAIT CURSOR=OFF>えお\r\n");
  const int rendered = G().RenderedTicks(), flips = f_.fake.window.flips;
  const std::size_t uploads = f_.fake.window.uploads.size();
  ticks_ = sleeps_ = 0;
  RunFor(10000);  // 600 frames
  EXPECT_EQ(G().RenderedTicks(), rendered);
  EXPECT_EQ(f_.fake.window.flips, flips);
  EXPECT_EQ(f_.fake.window.uploads.size(), uploads);
  EXPECT_EQ(G().Mode(), MODE_CLICK_WAIT);
  // A second at a time: about two ticks a second (a full one and the one that decides to sleep).
  EXPECT_LE(ticks_, 25);
  EXPECT_GE(sleeps_, 9);
  // A click still passes the wait at the next frame.
  G().Decide();
  RunFor(100);
  EXPECT_NE(G().Mode(), MODE_CLICK_WAIT);
}

TEST_F(IdleLoopTest, ABlinkingIconPresentsOncePerCellAndOnlyItsSquare) {
  Start("あいう<KEYWAIT>えお\r\n");
  const Rect icon = G().ClickWaitIconRect();
  const int flips = f_.fake.window.flips;
  const std::size_t uploads = f_.fake.window.uploads.size();
  const std::uint64_t from = Clock().now;
  ticks_ = 0;
  RunFor(10000);
  const int cells = static_cast<int>(Clock().now / 200 - from / 200);
  EXPECT_EQ(f_.fake.window.flips - flips, cells);
  EXPECT_LE(ticks_, 2 * cells + 2);
  for (std::size_t i = uploads; i < f_.fake.window.uploads.size(); ++i) {
    const host::FakeWindow::Rect& r = f_.fake.window.uploads[i];
    EXPECT_TRUE(r.x >= icon.left && r.y >= icon.top && r.x + r.w <= icon.right && r.y + r.h <= icon.bottom)
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  // The window shows the cell of the last tick's clock.
  const std::uint32_t shown = f_.fake.window.picture[static_cast<std::size_t>(icon.top + 2) * 200 + icon.left + 2];
  const std::uint32_t cells4[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
  EXPECT_EQ(shown, cells4[(lastTick_ / 200) & 3]);
}

// The frame clock counts the frames the loop slept through: a wait of 150 frames started on a
// frame ends on the 150th frame after it, as when every frame is ticked.
TEST_F(IdleLoopTest, ATimedWaitEndsOnTheSameFrameWhenTheLoopSleeps) {
  f_.folder.Write("scenario/wait.adv", Sj("<WAIT TIME=150>あ<KEYWAIT CURSOR=OFF>\r\n"));
  auto endOfWait = [&](bool sleep) {
    // Both runs start alike: on a frame boundary, on a fresh frame clock.
    Clock().now = (Clock().now / 1000 + 100) * 1000;
    G().ResetForNewGame();
    G().SetMode(MODE_SCRIPT);
    EXPECT_TRUE(G().OpenScript("scenario\\wait.adv", true));
    G().ResetFrameClock();
    std::uint64_t started = 0, ended = 0;
    for (int guard = 0; guard < 10000 && ended == 0; ++guard) {
      std::uint64_t at = Clock().now;
      if (sleep) {
        at = Pass();
      } else {
        Clock().now += 1;  // every millisecond: no frame missed
        at = Clock().now;
        G().Tick(0, 0);
        G().TakeIdleWaitMs();
      }
      if (started == 0 && G().Mode() == MODE_WAIT_FRAMES) started = at;
      if (started != 0 && G().Mode() != MODE_WAIT_FRAMES) ended = at;
    }
    EXPECT_NE(ended, 0u);
    return std::pair<std::uint64_t, std::uint64_t>{started * 60 / 1000, ended * 60 / 1000};
  };
  const auto ticked = endOfWait(false);
  const auto slept = endOfWait(true);
  // The frame that runs the tag counts as the wait's first.
  EXPECT_EQ(ticked.second - ticked.first, 149u);
  EXPECT_EQ(slept.second - slept.first, ticked.second - ticked.first);
}

}  // namespace
