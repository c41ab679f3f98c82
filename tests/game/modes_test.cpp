#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/engine_globals.h"
#include "start_screens.h"

namespace {

// A task that counts its updates and can end itself, or have the game replace it, from inside
// its own Update.
struct CountingTask : CScreenTask {
  CountingTask(CGame& g, int* updates, int* destroyed, int runFor) : game(g), updates(updates), destroyed(destroyed), runFor(runFor) {}
  ~CountingTask() override { ++*destroyed; }
  int Update(int frames, int x, int y) override {
    ++*updates;
    if (*updates == replaceAt) game.SetMode(MODE_SCRIPT);  // drops this very task mid-call
    lastFrames = frames;
    return *updates < runFor;
  }
  CGame& game;
  int* updates;
  int* destroyed;
  int runFor;
  int replaceAt = -1;
  int lastFrames = 0;
};

class ModesTest : public ::testing::Test {
 protected:
  ModesTest() : f_("") {
    EXPECT_TRUE(f_.game->LoadSettings());
    EXPECT_TRUE(f_.fake.window.Create(800, 600));
    EXPECT_TRUE(f_.game->Initialize());
    test::SkipStartScreens(*f_.game);
  }
  // One tick, after the clock moved on by ms.
  bool TickAfter(int ms) {
    f_.fake.clock.now += static_cast<std::uint64_t>(ms);
    return f_.game->Tick(0, 0);
  }
  test::GameFixture f_;
};

TEST_F(ModesTest, WaitLengthsByMode) {
  CGame& g = *f_.game;
  g.SetMode(MODE_TEXT);  // text speed 50, per-character wait 3: (50 x 3 + 49) / 50
  EXPECT_EQ(g.WaitLength(), 3);
  g.SetConfig(CFG_TEXT_SPEED, 100);
  g.SetMode(MODE_TEXT);
  EXPECT_EQ(g.WaitLength(), 1);  // at least 1
  g.SetMode(MODE_WINDOW);
  EXPECT_EQ(g.WaitLength(), WindowOpenFrames);
  g.SetMode(MODE_WAIT_SOUND);
  EXPECT_EQ(g.WaitLength(), 2147483647);
  g.SetWaitLength(17);
  g.SetMode(MODE_WAIT_FRAMES);
  EXPECT_EQ(g.WaitLength(), 17);  // the caller's length stays
  g.SetMode(MODE_CLICK_WAIT);
  EXPECT_EQ(g.WaitLength(), 0);
  EXPECT_TRUE(g.IsModeActive());
}

TEST_F(ModesTest, AChoiceOrARegionBeginsWithNothingPicked) {
  CGame& g = *f_.game;
  // A condition chain keeps its pick while it goes on; the others start afresh.
  for (auto [mode, kept] : {std::pair{MODE_CHOICE, false}, std::pair{MODE_CLICK_REGION, false},
                            std::pair{MODE_CONDITION, true}}) {
    g.PickLine(12);
    g.SetMode(mode);
    EXPECT_EQ(g.PickedLine(), kept ? 12 : -1) << mode;
  }
  g.PickLine(12);
  g.TearDown();
  EXPECT_EQ(g.PickedLine(), -1);
}

TEST_F(ModesTest, ATaskRunsUntilItsUpdateSaysItIsDone) {
  int updates = 0, destroyed = 0;
  f_.game->SetMode(MODE_WAIT_FRAMES);
  f_.game->SetTask(std::make_unique<CountingTask>(*f_.game, &updates, &destroyed, 3));
  for (int i = 0; i < 5; ++i) TickAfter(17);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(f_.game->Mode(), MODE_SCRIPT);
  EXPECT_EQ(f_.game->Task(), nullptr);
}

TEST_F(ModesTest, ATaskReplacedFromInsideItsOwnCallSurvivesTheCall) {
  int updates = 0, destroyed = 0;
  auto task = std::make_unique<CountingTask>(*f_.game, &updates, &destroyed, 100);
  task->replaceAt = 2;
  f_.game->SetTask(std::move(task));
  TickAfter(17);
  TickAfter(17);  // the task sets a new mode in its own Update, which drops it
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(destroyed, 1);  // destroyed only after the tick returned
  EXPECT_EQ(f_.game->Task(), nullptr);
}

TEST_F(ModesTest, FrameClock) {
  int updates = 0, destroyed = 0;
  f_.game->SetTask(std::make_unique<CountingTask>(*f_.game, &updates, &destroyed, 100));
  auto* task = static_cast<CountingTask*>(f_.game->Task());
  f_.fake.clock.now = 1000000;  // 1000 s
  f_.game->ResetFrameClock();
  const std::uint64_t slept = f_.fake.clock.slept;
  EXPECT_TRUE(TickAfter(5));  // within the same frame: sleeps to the boundary, updates nothing
  EXPECT_EQ(updates, 0);
  EXPECT_GT(f_.fake.clock.slept, slept);
  f_.fake.clock.now = 1000000 + 34;
  f_.game->Tick(0, 0);
  EXPECT_EQ(task->lastFrames, 2);
  EXPECT_TRUE(TickAfter(2000));  // a 2-second stall counts 60 frames, not 120
  EXPECT_EQ(task->lastFrames, 60);
  // Hours of uptime do not disturb the count.
  f_.fake.clock.now = 40ull * 24 * 3600 * 1000;
  f_.game->ResetFrameClock();
  TickAfter(17);
  EXPECT_EQ(task->lastFrames, 1);
  // Paused, the game does not run and asks for no more idle time.
  f_.game->SetPaused(true);
  EXPECT_FALSE(TickAfter(100));
  f_.game->SetPaused(false);
  EXPECT_TRUE(TickAfter(100));
}

TEST_F(ModesTest, UpdateWaitCountsDownAndHandsBackTheRest) {
  CGame& g = *f_.game;
  g.SetWaitLength(5);
  g.SetMode(MODE_WAIT_FRAMES);
  EXPECT_EQ(g.UpdateWait(3, 0, 0), 0);
  EXPECT_EQ(g.Mode(), MODE_WAIT_FRAMES);
  EXPECT_EQ(g.UpdateWait(4, 0, 0), 2);  // two frames were left over for the script
  EXPECT_EQ(g.Mode(), MODE_SCRIPT);
  // A transition keeps its mode for the update that reached the end.
  g.SetWaitLength(2);
  g.SetMode(MODE_LAYER_TRANSITION);
  EXPECT_EQ(g.UpdateWait(5, 0, 0), 0);
  EXPECT_EQ(g.Mode(), MODE_LAYER_TRANSITION);
  g.UpdateWait(1, 0, 0);
  EXPECT_EQ(g.Mode(), MODE_SCRIPT);
  // A mode without a length eats the frames.
  g.SetMode(MODE_CLICK_WAIT);
  EXPECT_EQ(g.UpdateWait(4, 0, 0), 0);
  EXPECT_EQ(g.UpdateWait(0, 0, 0), 0);
}

}  // namespace
