// The movie player on scripted sources and a mixer the test pulls by hand: pictures by the
// sound's clock or the monotonic one, late ones dropped, the sound through the ring at its
// volume, the end, decode errors, bad timestamps, and a stop that wakes the decode thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "host/fake/fake_audio.h"
#include "host/fake/fake_movies.h"
#include "platform/mix_ring.h"
#include "platform/movie_player.h"
#include "platform/sound_device.h"

namespace {

using host::FakeMovieScript;

TEST(MovieClock, FollowsTheSoundWhileItMovesElseTheMonotonicClock) {
  struct Step {
    std::uint64_t now;
    std::int64_t sound;
    std::int64_t expected;
  };
  const Step steps[] = {
      {1000, 0, 0},       // started: the sound at 0
      {1020, 0, 20},      // carried on between the mixer's steps
      {1080, 0, 50},      // ... by no more than one step
      {1090, 100, 100},   // the sound moved
      {1095, 90, 100},    // never back
      {1400, 90, 405},    // the sound stands still: monotonic from where it was
      {1500, 500, 500},   // it moves again: followed
      {1520, 530, 530},
  };
  CMovieClock clock;
  clock.Start(1000);
  for (const Step& s : steps) EXPECT_EQ(clock.Time(s.now, s.sound), s.expected) << s.now;

  CMovieClock silent;
  silent.Start(50);
  EXPECT_EQ(silent.Time(50, -1), 0);
  EXPECT_EQ(silent.Time(1050, -1), 1000);
  EXPECT_EQ(silent.Time(900, -1), 1000);  // a clock read out of order changes nothing
}

TEST(MixRing, FramesPlayAtTheirPlacesAndTheClockRunsOnWithoutThem) {
  host::FakeAudioOutput output;
  CSoundDevice device;
  ASSERT_EQ(device.Init(&output, 2, 44100, 16), SoundResult::kOk);
  CMixRing ring(device, 4096);
  ASSERT_TRUE(ring.Start());
  const std::vector<std::int16_t> a(2 * 10, 100), b(2 * 10, 200);
  EXPECT_EQ(ring.Write(0, a.data(), 10), 10u);
  EXPECT_EQ(ring.Write(15, b.data(), 10), 10u);  // a gap of five frames
  std::vector<std::int16_t> out = output.Pull(30);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[2 * 12], 0);
  EXPECT_EQ(out[2 * 15 + 1], 200);
  EXPECT_EQ(out[2 * 27], 0);  // nothing written: silence, and the clock went on
  EXPECT_EQ(ring.Played(), 30u);
  // Late frames are dropped; a full ring takes what it has room for.
  EXPECT_EQ(ring.Write(20, b.data(), 10), 10u);
  EXPECT_EQ(ring.Written(), 25u);
  std::vector<std::int16_t> many(2 * 8192, 7);
  EXPECT_EQ(ring.Write(30, many.data(), 8192), 4096u);
  ring.SetVolume(kVolumeMin);
  EXPECT_EQ(output.Pull(1)[0], 0);
  ring.SetVolume(-693);  // 6.93 dB down (the volume law's 128): 0.45 of the amplitude
  EXPECT_NEAR(output.Pull(1)[0], 7 / 2.0, 1.0);
  device.Init(nullptr, 2, 44100, 16);
}

// A player on a scripted movie, with the mixer pulled by hand (or none: silent).
struct Player {
  explicit Player(FakeMovieScript script, bool sound = true, int centibels = 0) {
    if (sound) device.Init(&output, 2, 44100, 16);
    decoder.script = std::move(script);
    player = std::make_unique<CMoviePlayer>(&device);
    player->Start(decoder.Open(host::MovieInputFromBytes({}), 4, 3, nullptr), centibels);
  }
  ~Player() {
    player.reset();
    device.Init(nullptr, 2, 44100, 16);
  }
  // Polls until the condition holds (the decode thread runs on its own); false after 5 s.
  static bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // The first colour of the picture taken at now, or 0 for none.
  std::uint32_t Take(std::uint64_t now) {
    const std::uint32_t* p = player->TakePicture(now);
    return p ? p[0] : 0;
  }
  host::FakeAudioOutput output;
  CSoundDevice device;
  host::FakeMovieDecoder decoder;
  std::unique_ptr<CMoviePlayer> player;
};

TEST(MoviePlayer, PicturesFollowTheSoundsClockAndLateOnesAreDropped) {
  Player p(FakeMovieScript::Steady(30, 30, true));
  // The first picture shows once it and some sound are ready; the clock starts there.
  ASSERT_TRUE(Player::Eventually([&] { return p.Take(0) == 0xFF000001u; }));
  EXPECT_EQ(p.Take(0), 0u);  // nothing new yet
  // No sound played: the clock holds (within the step it carries the sound on).
  EXPECT_EQ(p.Take(40), 0xFF000002u);
  EXPECT_EQ(p.Take(45), 0u);
  // The mixer plays 0.2 s: picture 7 (at 0.2 s) is due, the ones before it are dropped.
  std::vector<std::int16_t> sound = p.output.Pull(8820);
  EXPECT_EQ(sound[0], 1);         // piece 0 ...
  EXPECT_EQ(sound[2 * 1470], 2);  // ... then piece 1, a thirtieth of a second later
  ASSERT_TRUE(Player::Eventually([&] { return p.Take(45) == 0xFF000007u; }));
  EXPECT_GE(p.player->PicturesDropped(), 1);
  EXPECT_FALSE(p.player->Ended());
}

TEST(MoviePlayer, TheMovieEndsWhenAllIsShownAndHeard) {
  Player p(FakeMovieScript::Steady(6, 30, true));
  ASSERT_TRUE(Player::Eventually([&] { return p.Take(0) != 0; }));
  std::uint64_t now = 0;
  std::uint32_t last = 0;
  // Six thirtieths of a second of sound, pulled in steps of 10 ms with the clock.
  EXPECT_TRUE(Player::Eventually([&] {
    if (now < 400) {
      p.output.Pull(441);
      now += 10;
    }
    if (std::uint32_t c = p.Take(now)) last = c;
    return p.player->Ended();
  }));
  EXPECT_GE(now, 200u);
  EXPECT_EQ(last, 0xFF000006u);
  EXPECT_GE(p.player->Ring()->Played(), 6u * 1470);
}

TEST(MoviePlayer, WithoutSoundThePicturesGoByTheMonotonicClock) {
  for (bool device : {false, true}) {
    // No output for a movie with sound, or a movie without sound.
    FakeMovieScript script = FakeMovieScript::Steady(10, 10, true);
    script.hasSound = !device;
    Player p(script, device);
    EXPECT_EQ(p.player->Ring(), nullptr);
    ASSERT_TRUE(Player::Eventually([&] { return p.Take(1000) == 0xFF000001u; }));
    EXPECT_TRUE(Player::Eventually([&] { return p.Take(1350) == 0xFF000004u; }));
    EXPECT_FALSE(p.player->Ended());
    EXPECT_TRUE(Player::Eventually([&] {
      p.Take(3000);
      return p.player->Ended();
    }));
  }
}

TEST(MoviePlayer, TheSoundPlaysAtItsVolume) {
  for (int centibels : {0, -693, kVolumeMin}) {
    FakeMovieScript script;
    script.hasPicture = false;
    script.sounds = {{0, 44100, 10000}};
    Player p(script, true, centibels);
    ASSERT_TRUE(Player::Eventually([&] {
      p.Take(0);
      return p.player->Ring()->Played() == 0 && p.player->Ring()->Written() >= CMoviePlayer::kPrerollFrames;
    }));
    p.Take(0);
    const std::int16_t heard = p.output.Pull(100)[50];
    EXPECT_NEAR(heard, 10000 * GainOfCentibels(centibels) / 65536.0, 1.0) << centibels;
  }
}

TEST(MoviePlayer, ADecodeErrorEndsTheMovie) {
  for (bool inPictures : {true, false}) {
    FakeMovieScript script = FakeMovieScript::Steady(30, 30, true);
    (inPictures ? script.pictureErrorAt : script.soundErrorAt) = 2;
    Player p(script);
    EXPECT_TRUE(Player::Eventually([&] {
      p.Take(0);
      return p.player->Ended();
    })) << inPictures;
    EXPECT_TRUE(p.player->Failed());
  }
}

TEST(MoviePlayer, BadTimestampsNeitherStallNorOverflow) {
  FakeMovieScript script;
  const std::int64_t huge = std::int64_t{1} << 62;
  // Backwards, negative, far in the future, at the end of the range.
  script.pictures = {{-5000000, 0xFF000001u}, {huge, 0xFF000002u}, {100, 0xFF000003u}, {huge, 0xFF000004u}};
  script.sounds = {{huge, 2000, 1}};
  Player p(script);
  ASSERT_TRUE(Player::Eventually([&] { return p.Take(0) == 0xFF000001u; }));
  EXPECT_EQ(p.player->Ring()->Written(), 44100u + 2000u);  // the first sound waits a second at most
  // Every later picture waits at most the gap a jump is allowed: within 20 s, all is over.
  std::uint64_t now = 0;
  EXPECT_TRUE(Player::Eventually([&] {
    if (now < 20000) {
      now += 100;
      p.output.Pull(4410);
    }
    p.Take(now);
    return p.player->Ended();
  }));
  EXPECT_EQ(p.player->PicturesShown() + p.player->PicturesDropped(), 4);

  // Later sound goes on from where the sound before it ended, whatever its time says...
  FakeMovieScript sound;
  sound.hasPicture = false;
  // ... sound that overlaps follows on, and a gap of less than a second stays a gap.
  sound.sounds = {{0, 2000, 1}, {huge, 2000, 2}, {-huge, 2000, 3}, {100000, 2000, 4}, {300000, 2000, 5}};
  Player q(sound);
  ASSERT_TRUE(Player::Eventually([&] {
    q.Take(0);
    return q.player->Ring()->Played() == 0 && q.player->Ring()->Written() == 13230 + 2000;
  }));
  const std::vector<std::int16_t> heard = q.output.Pull(16000);
  EXPECT_EQ(heard[2 * 1999], 1);
  EXPECT_EQ(heard[2 * 2000], 2);
  EXPECT_EQ(heard[2 * 4000], 3);
  EXPECT_EQ(heard[2 * 6000], 4);
  EXPECT_EQ(heard[2 * 8000], 0);
  EXPECT_EQ(heard[2 * 13230], 5);
}

TEST(MoviePlayer, StoppingWakesTheDecodeThread) {
  // A long movie: the thread has filled every picture slot and waits.
  Player p(FakeMovieScript::Steady(100000, 30, false), false);
  ASSERT_TRUE(Player::Eventually([&] { return p.Take(0) != 0; }));
  const auto before = std::chrono::steady_clock::now();
  p.player.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  EXPECT_EQ(p.decoder.interrupts->load(), 1);
}

}  // namespace
