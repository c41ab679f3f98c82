// Movies in the game on the fake machine: what plays and what is passed over, the picture in the
// window, the decide that ends a movie (once), files that cannot be opened, the volume, the focus,
// and a movie cut short by the end of the opening or by the shutdown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include "game/main_frame.h"
#include "host/cp932.h"
#include "host/fake/fake_host.h"
#include "platform/engine_globals.h"
#include "platform/mix_ring.h"
#include "test_support.h"
#include "tools/arc_writer.h"
#include "start_screens.h"

namespace {

using host::FakeMovieScript;

// The game of a frame over the fake machine, in a folder with its settings (UTF-8 rows) and
// scenarios; the movies it opens play the decoder's script.
struct Movies {
  explicit Movies(const std::string& settings = "", FakeMovieScript script = FakeMovieScript::Steady(30, 30, false)) {
    const std::string csv = cp932::FromUtf8("項目,パラメータ\r\n" + settings);
    folder.Write("system", BuildArchive({{"setting.csv", test::Bytes(csv)}}));
    fake.movies.script = std::move(script);
    frame = std::make_unique<CMainFrame>(fake.host);
  }
  bool Start() {
    const bool started = g().LoadSettings() && fake.window.Create(800, 600) && g().Initialize();
    test::SkipStartScreens(g());
    return started;
  }
  CGame& g() { return frame->Game(); }
  void Write(const std::string& path, const std::string& utf8) { folder.Write(path, cp932::FromUtf8(utf8)); }
  // Frames of the clock with a sound output that plays as time goes, the events the game posts
  // delivered, until done (or 5 s of real time, or maxMs of the game's clock).
  bool PlayUntil(const std::function<bool()>& done, int maxMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int ms = 0; std::chrono::steady_clock::now() < deadline;) {
      if (done()) return true;
      if (ms < maxMs) {
        ms += 17;
        fake.clock.now += 17;
        fake.audio.Pull(17 * 441 / 10);
      }
      g().Tick(0, 0);
      fake.events.DispatchPending(*frame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Frames of the clock for ms, the events delivered, as fast as they go.
  void PlayFor(int ms) {
    for (int t = 0; t < ms; t += 17) {
      fake.clock.now += 17;
      g().Tick(0, 0);
      fake.events.DispatchPending(*frame);
    }
  }
  bool Shows(std::uint32_t colour) const { return fake.window.picture[0] == colour; }

  test::TempGameFolder folder;
  host::FakeHost fake;
  std::unique_ptr<CMainFrame> frame;
};

TEST(Movies, PssFilesAndNoOpeningMoviePlayNothing) {
  for (const char* settings : {"オープニングムービー,movie\\opening.Pss\r\n", ""}) {
    Movies m(settings);
    m.folder.Write("movie/opening.Pss", std::string("pss"));
    ASSERT_TRUE(m.Start());
    for (const char* path : {"a.pss", "A.PsS", "movie\\opening.Pss"}) {
      m.g().PlayMovie(path);
      EXPECT_EQ(m.g().Mode(), MODE_SCRIPT) << path;
    }
    EXPECT_FALSE(m.g().PlayOpeningMovie()) << settings;
    EXPECT_EQ(m.g().Mode(), MODE_SCRIPT);
    EXPECT_TRUE(m.fake.movies.opened.empty());
  }
}

TEST(Movies, TheMovieTagPlaysItsFileAndTheEndGoesOnWithTheScript) {
  Movies m;
  m.folder.Write("movie/clip.mpg", std::string("clip"));
  m.Write("scenario/main.adv", "<MOVIE SRC=..\\movie\\Clip.MPG>その後<KEYWAIT>");
  ASSERT_TRUE(m.Start());
  ASSERT_TRUE(m.g().OpenScript("scenario\\main.adv", false));
  ASSERT_TRUE(m.PlayUntil([&] { return m.g().Mode() == MODE_MOVIE; }));
  ASSERT_EQ(m.fake.movies.opened, std::vector<std::string>{"clip"});  // found without regard to case
  // The pictures go to the window whole, one after the other.
  EXPECT_TRUE(m.PlayUntil([&] { return m.Shows(0xFF000001u); }));
  EXPECT_TRUE(m.PlayUntil([&] { return m.fake.window.picture[0] >= 0xFF000010u; }));
  const auto& last = m.fake.window.uploads.back();
  EXPECT_EQ((std::array<int, 4>{last.x, last.y, last.w, last.h}), (std::array<int, 4>{0, 0, 800, 600}));
  // The end decides: the text after the tag types out, and the scene is drawn over the movie.
  ASSERT_TRUE(m.PlayUntil([&] { return m.g().Mode() == MODE_CLICK_WAIT; }));
  EXPECT_EQ(m.g().Movie().player, nullptr);
  EXPECT_EQ(m.fake.window.picture[0] & 0x00FFFFFFu, 0u);  // black, the empty scene
}

TEST(Movies, APathOfAnyLengthPlays) {
  Movies m;
  const std::string folder(120, 'f');  // three of them: a path far past 260 characters
  m.folder.Write(folder + "/" + folder + "/" + folder + "/Long.mpg", std::string("long"));
  ASSERT_TRUE(m.Start());
  m.g().PlayMovie(folder + "\\" + folder + "\\" + folder + "\\long.MPG");
  EXPECT_EQ(m.fake.movies.opened, std::vector<std::string>{"long"});
  EXPECT_TRUE(m.PlayUntil([&] { return m.Shows(0xFF000001u); }));
}

TEST(Movies, WithoutAScriptTheEndOfAMovieLeadsToTheTitle) {
  Movies m;
  m.folder.Write("op.mpg", std::string("op"));
  ASSERT_TRUE(m.Start());
  m.g().PlayMovie("op.mpg");
  EXPECT_EQ(m.g().Mode(), MODE_MOVIE);
  EXPECT_TRUE(m.PlayUntil([&] { return m.g().Mode() == MODE_TITLE; }));
}

TEST(Movies, AClickEnterOrSpaceEndsAMovieAndOnlyOneDecideComesOfIt) {
  struct Case {
    const char* name;
    std::function<void(CMainFrame&, std::uint32_t movie)> act;
    bool ends;
    bool hidden = false;  // the player had hidden the message window: a movie covers it anyway
  };
  const Case cases[] = {
      {"click", [](CMainFrame& f, std::uint32_t) { f.OnLButtonDown(host::kMouseLeft, 400, 300); }, true},
      {"Enter", [](CMainFrame& f, std::uint32_t) { f.OnKeyDown(host::vk::kReturn, 1, 0); }, true},
      {"Space", [](CMainFrame& f, std::uint32_t) { f.OnKeyDown(host::vk::kSpace, 1, 0); }, true},
      {"held Enter", [](CMainFrame& f, std::uint32_t) { f.OnKeyDown(host::vk::kReturn, 1, host::kKeyWasDown); }, false},
      {"Down", [](CMainFrame& f, std::uint32_t) { f.OnKeyDown(host::vk::kDown, 1, 0); }, false},
      {"right click", [](CMainFrame& f, std::uint32_t) { f.OnRButtonDown(host::kMouseRight, 400, 300); }, false},
      {"the end", [](CMainFrame& f, std::uint32_t n) { f.OnMovieEnd(n); }, true},
      {"the end twice",
       [](CMainFrame& f, std::uint32_t n) {
         f.OnMovieEnd(n);
         f.OnMovieEnd(n);
       },
       true},
      {"a click, then the end",
       [](CMainFrame& f, std::uint32_t n) {
         f.OnLButtonDown(host::kMouseLeft, 1, 1);
         f.OnMovieEnd(n);
       },
       true},
      {"an earlier movie's end", [](CMainFrame& f, std::uint32_t n) { f.OnMovieEnd(n - 1); }, false},
      {"the end, the window hidden", [](CMainFrame& f, std::uint32_t n) { f.OnMovieEnd(n); }, true, true},
      {"a click, the window hidden", [](CMainFrame& f, std::uint32_t) { f.OnLButtonDown(host::kMouseLeft, 9, 9); }, true,
       true},
  };
  for (const Case& c : cases) {
    Movies m("", FakeMovieScript::Steady(3000, 30, false));
    m.folder.Write("movie/a.mpg", std::string("a"));
    m.Write("scenario/main.adv", "<MOVIE SRC=..\\movie\\a.mpg>あいうえおかきくけこ<KEYWAIT>");
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.g().OpenScript("scenario\\main.adv", false));
    ASSERT_TRUE(m.PlayUntil([&] { return m.Shows(0xFF000001u); })) << c.name;
    m.g().SetWindowHidden(c.hidden);
    c.act(*m.frame, m.g().Movie().number);
    // Ended: the text types on; a second decide would have cut it short.
    EXPECT_EQ(m.g().Mode(), c.ends ? MODE_TEXT : MODE_MOVIE) << c.name;
    EXPECT_FALSE(m.g().IsWaitCancelled()) << c.name;
    EXPECT_EQ(m.g().Movie().player == nullptr, c.ends) << c.name;
  }
}

TEST(Movies, AFileThatCannotBePlayedKeepsThePictureUntilADecide) {
  struct Case {
    const char* path;
    std::function<void(Movies&)> prepare;
  };
  const Case cases[] = {
      {"movie\\missing.mpg", [](Movies&) {}},
      {"movie\\pipe.mpg", [](Movies& m) { ASSERT_EQ(::mkfifo((m.folder.Root() / "movie/pipe.mpg").c_str(), 0600), 0); }},
      {"movie\\folder.mpg", [](Movies& m) { std::filesystem::create_directories(m.folder.Root() / "movie/folder.mpg"); }},
      {"..\\outside.mpg", [](Movies& m) { m.folder.Write("outside.mpg", std::string("x")); }},
      {"movie\\bad.mpg", [](Movies& m) { m.fake.movies.failOpen = true; }},
  };
  for (const Case& c : cases) {
    Movies m;
    m.folder.Write("movie/keep", std::string());
    c.prepare(m);
    ASSERT_TRUE(m.Start());
    m.g().Render();
    const std::vector<std::uint32_t> before = m.fake.window.picture;
    const std::size_t uploads = m.fake.window.uploads.size();
    testing::internal::CaptureStderr();
    m.g().PlayMovie(c.path);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.g().Mode(), MODE_MOVIE) << c.path;
    EXPECT_NE(err.find(cp932::ToUtf8(c.path)), std::string::npos) << err;
    // Two seconds later nothing has changed and nothing has ended.
    m.PlayFor(2000);
    EXPECT_EQ(m.g().Mode(), MODE_MOVIE) << c.path;
    EXPECT_EQ(m.fake.window.uploads.size(), uploads) << c.path;
    EXPECT_EQ(m.fake.window.picture, before) << c.path;
    m.frame->OnKeyDown(host::vk::kReturn, 1, 0);
    EXPECT_EQ(m.g().Mode(), MODE_TITLE) << c.path;
  }
}

TEST(Movies, TheSoundPlaysAtTheMusicVolume) {
  FakeMovieScript script;
  script.hasPicture = false;
  script.sounds = {{0, 44100, 10000}};
  // The volume law on the music's volume alone: 0 dB, -6.93 dB (0.4503 of the amplitude), silence.
  for (auto [volume, expected] : {std::pair{256, 10000}, std::pair{128, 4503}, std::pair{0, 0}}) {
    Movies m("", script);
    m.folder.Write("a.mpg", std::string("a"));
    ASSERT_TRUE(m.Start());
    m.g().SetConfig(CFG_VOLUME_BGM, volume);
    m.g().PlayMovie("a.mpg");
    ASSERT_TRUE(m.PlayUntil([&] { return m.g().Movie().player->IsRunning(); }, 0));
    EXPECT_NEAR(m.fake.audio.Pull(10)[4], expected, 1) << volume;
  }
}

TEST(Movies, TheFocusBackInFullScreenEndsAMovieThatPlaysOnInTheBackground) {
  for (bool fullScreen : {false, true}) {
    Movies m;
    m.folder.Write("a.mpg", std::string("a"));
    ASSERT_TRUE(m.Start());
    if (fullScreen) m.g().ToggleFullScreen();
    m.g().PlayMovie("a.mpg");
    const int screen = m.g().GetConfig(CFG_SCREEN);
    m.g().ToggleFullScreen();  // refused while a movie plays
    EXPECT_EQ(m.g().IsWindowed(), !fullScreen);
    EXPECT_EQ(m.g().GetConfig(CFG_SCREEN), screen);
    m.frame->OnKillFocus();
    EXPECT_TRUE(m.PlayUntil([&] { return m.Shows(0xFF000005u); }));  // without the focus
    m.frame->OnSetFocus();
    EXPECT_EQ(m.g().Mode(), fullScreen ? MODE_TITLE : MODE_MOVIE);
  }
}

TEST(Movies, TheEndOfTheOpeningOrOfTheGameCutsAMovieShort) {
  Movies m("オープニングスクリプト,scenario\\opening.adv\r\nオープニングムービー,movie\\opening.mpg\r\n",
           FakeMovieScript::Steady(3000, 30, false));
  m.folder.Write("movie/clip.mpg", std::string("clip"));
  m.folder.Write("movie/opening.mpg", std::string("opening"));
  m.Write("scenario/opening.adv", "<MOVIE SRC=..\\movie\\clip.mpg>");
  ASSERT_TRUE(m.Start());
  ASSERT_TRUE(m.PlayUntil([&] { return m.Shows(0xFF000001u); }));
  // A click ends the opening script: its movie goes, and the opening movie follows.
  m.frame->OnLButtonDown(host::kMouseLeft, 10, 10);
  EXPECT_EQ(m.fake.movies.interrupts->load(), 1);
  EXPECT_EQ(m.g().Mode(), MODE_MOVIE);
  EXPECT_EQ(m.fake.movies.opened, (std::vector<std::string>{"clip", "opening"}));
  EXPECT_FALSE(m.g().IsOpeningScript());
  // The close path mid-movie: nothing waits on the decode thread.
  ASSERT_TRUE(m.PlayUntil([&] { return m.Shows(0xFF000002u); }));
  m.frame->OnTerminate();
  EXPECT_EQ(m.fake.movies.interrupts->load(), 2);
  EXPECT_EQ(m.g().Movie().player, nullptr);
}

TEST(Movies, TheOpeningMovieFollowsTheOpeningScript) {
  struct Case {
    const char* settings;
    bool opening;  // the game ends from its opening script
    bool movie;
  };
  const Case cases[] = {
      {"オープニングスクリプト,scenario\\main.adv\r\n", true, true},
      {"オープニングスクリプト,scenario\\other.adv\r\n", false, false},
      // Without an opening script the movie follows the logos, not the game's end.
      {"", false, false},
  };
  for (const Case& c : cases) {
    Movies m(std::string(c.settings) + "オープニングムービー,op.mpg\r\n");
    m.folder.Write("op.mpg", std::string("op"));
    m.Write("scenario/main.adv", "<EXIT TYPE=GAME>");
    m.Write("scenario/other.adv", "<KEYWAIT>");
    ASSERT_TRUE(m.Start());
    if (!c.opening) {
      m.g().TearDown();  // past the opening script, if any
      ASSERT_TRUE(m.g().OpenScript("scenario\\main.adv", false));
    }
    ASSERT_TRUE(m.PlayUntil([&] { return m.g().Mode() == MODE_MOVIE || m.g().Mode() == MODE_TITLE; })) << c.settings;
    EXPECT_EQ(m.g().Mode(), c.movie ? MODE_MOVIE : MODE_TITLE) << c.settings;
    EXPECT_TRUE(m.PlayUntil([&] { return m.g().Mode() == MODE_TITLE; })) << c.settings;
  }
}

}  // namespace
