// The demo's night scene on the game clock, played as a patient player would: the time printed,
// a line that goes on by itself, the knock waited out, the key kept, the clock's choice left to
// time out, the client fading; and a quick save that keeps the time.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace {

using test::Sj;

std::string PageText(const CGame& g) {
  std::string text;
  for (const MessageLine& line : g.Message().lines)
    for (const TextRun& run : line) text += run.text;
  return text;
}

struct Night : test::DemoScenarioGame {
  // Updates until the game waits for the player; the updates it took, -1 when the script ended.
  int UntilWaiting() {
    for (int i = 1; i < 5000 && g().Document(); ++i) {
      g().Update(1, 0, 0);
      const GameMode m = g().Mode();
      if (m == MODE_CLICK_WAIT || m == MODE_PAGE_WAIT || m == MODE_CHOICE) return i;
    }
    return -1;
  }
  // Clicks through the waits until the page shows 'text'.
  bool ClickUntil(const std::string& utf8) {
    for (int i = 0; i < 50; ++i) {
      if (UntilWaiting() < 0) return false;
      if (PageText(g()).find(Sj(utf8)) != std::string::npos) return true;
      if (g().Mode() == MODE_CHOICE) return false;
      g().Decide();
    }
    return false;
  }
};

TEST(DemoNight, PlaysOnTheGameClock) {
  Night n;
  ASSERT_TRUE(n.g().OpenScript("scenario\\night.adv", true));
  ASSERT_TRUE(n.ClickUntil("夜が更けた。"));
  EXPECT_NE(PageText(n.g()).find(Sj("23時58分30秒")), std::string::npos) << PageText(n.g());
  n.g().Decide();

  // Five clock seconds at a second a second: the line goes on by itself.
  ASSERT_GT(n.UntilWaiting(), 0);
  ASSERT_NE(PageText(n.g()).find(Sj("秒針")), std::string::npos);
  const int start = n.g().Detective().clock.seconds;
  int frames = 0;
  while (n.g().Mode() == MODE_CLICK_WAIT && frames < 1000) {
    n.g().Update(1, 0, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 300);
  EXPECT_EQ(n.g().Detective().clock.seconds, start + 5);

  // The key is kept; the clock's choice is left alone until a (slow) clock second passes.
  ASSERT_TRUE(n.ClickUntil("胸のポケットにしまった"));
  EXPECT_EQ(n.g().GetInt("A"), 1);
  EXPECT_EQ(n.g().Detective().itemFlags[1], 1);
  n.g().Decide();
  ASSERT_GT(n.UntilWaiting(), 0);
  ASSERT_EQ(n.g().Mode(), MODE_CHOICE);
  frames = 0;
  while (n.g().Mode() == MODE_CHOICE && frames < 1000) {
    n.g().Update(1, 0, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 240);
  EXPECT_EQ(n.g().GetInt("V"), 97);
  ASSERT_TRUE(n.ClickUntil("薄れていく"));
  EXPECT_EQ(n.g().LayerAlpha(3), 170);
  ASSERT_TRUE(n.ClickUntil("初めから"));
  EXPECT_EQ(n.g().LayerAlpha(3), 80);
  EXPECT_EQ(n.g().GetInt("quiet"), 0);

  // A quick save keeps the time; the loaded game prints on from it.
  ASSERT_TRUE(n.ClickUntil("鍵の重み"));
  const int seconds = n.g().Detective().clock.seconds;
  const std::string page = PageText(n.g());
  ASSERT_TRUE(n.g().SaveGame(SLOT_QUICK));
  n.Restart();
  ASSERT_TRUE(n.g().LoadGame(SLOT_QUICK));
  EXPECT_EQ(n.g().Detective().clock.seconds, seconds);
  EXPECT_TRUE(n.g().Detective().clock.running);
  EXPECT_EQ(n.g().Detective().itemFlags[1], 1);
  EXPECT_EQ(PageText(n.g()), page);
  n.g().Decide();
  for (int i = 0; i < 100 && n.g().Document(); ++i) n.g().Update(1, 0, 0);
  EXPECT_EQ(n.g().Document(), nullptr);  // the scene's end is the game's here
  EXPECT_EQ(n.g().Mode(), MODE_TITLE);
}

}  // namespace
