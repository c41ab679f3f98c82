// Resetting the game object: what a new game, a teardown and the end of a game leave behind.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "tools/sound_writer.h"
#include "start_screens.h"

namespace {

std::vector<std::uint8_t> Tone(double seconds) {
  return soundwriter::MakeWave16(1, 22050, std::vector<std::int16_t>(static_cast<std::size_t>(22050 * seconds), 1000));
}

TEST(Lifecycle, ANewGameStartsOnTheFirstOfTheMonth) {
  test::GameFixture f("");
  ASSERT_TRUE(f.game->LoadSettings());
  f.game->SetGameDate({2007, 6, 11, 21, 30});
  f.game->ResetForNewGame();
  const GameDateTime& d = f.game->GameDate();
  EXPECT_EQ((std::array<int, 5>{d.year, d.month, d.day, d.hour, d.minute}), (std::array<int, 5>{2007, 1, 1, 21, 30}));
}

// Music cross-fading when the game is torn down must not come back once the fade would end.
TEST(Lifecycle, ATornDownGameStartsNoQueuedMusic) {
  for (bool endGame : {false, true}) {
    SCOPED_TRACE(endGame ? "EndGame" : "TearDown");
    test::GameFixture f("");
    f.folder.Write("bgm/a.wav", Tone(2.0));
    f.folder.Write("bgm/b.wav", Tone(2.0));
    ASSERT_TRUE(f.game->LoadSettings());
    ASSERT_TRUE(f.fake.window.Create(800, 600));
    ASSERT_TRUE(f.game->Initialize());
    test::SkipStartScreens(*f.game);
    CGame& g = *f.game;
    g.PlayAudio("bgm\\a.wav", CHANNEL_BGM, true, false, 0, 100, true);
    g.PlayAudio("bgm\\b.wav", CHANNEL_BGM, true, false, 20, 100, true);
    ASSERT_EQ(g.Sound().Channel(CHANNEL_BGM).queuedFile, "bgm\\b.wav");
    if (endGame) g.EndGame();
    else g.TearDown();
    g.Sound().StepFades(60);
    const SoundChannel& ch = g.Sound().Channel(CHANNEL_BGM);
    EXPECT_FALSE(g.IsChannelPlaying(CHANNEL_BGM));
    EXPECT_TRUE(ch.queuedFile.empty());
    EXPECT_EQ(ch.fadeOutLength, 0);
    EXPECT_EQ(ch.fadeInLength, 0);
    EXPECT_TRUE(g.Sound().LoopingFiles().empty());
  }
}

}  // namespace
