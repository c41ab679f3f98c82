/*
 * Runs CGameApp on a fake host and a temporary game folder, and checks start-up, closing, the
 * pointer and idling through what the fake recorded. Some tests call InitInstance and OnIdle step
 * by step; others call Run, which starts the program itself, and post events from the onPass hook
 * at chosen passes. The archive manager is one instance for the whole process, so a test that
 * starts the program twice empties it in between.
 */
#include <gtest/gtest.h>

#include "box_watcher.h"
#include "game/game_app.h"
#include "host/cp932_literal.h"
#include "host/fake/fake_host.h"
#include "platform/arc_manager.h"
#include "test_support.h"
#include "tools/arc_writer.h"

namespace {

class AppTest : public ::testing::Test {
 protected:
  // Builds the "system" archive that start-up opens, so it has to run before InitInstance. The
  // window scenes and the logo scene are present but empty.
  void WriteGame(const std::string& settings) {
    std::vector<ArcEntry> entries = {{"setting.csv", test::Bytes(settings)}};
    for (const char* w : {"window", "menu", "message", "date", "click"})
      entries.push_back({std::string("window\\") + w + ".scn", {}});
    entries.push_back({"logo\\bg.scn", {}});  // the start's logos: none
    game_.Write("system", BuildArchive(entries));
  }
  // Ends with a line break so that tests can append further rows. 640 by 480 differs from the 800
  // by 600 that stays when the settings are missing, so a window of this size shows that the row
  // was read.
  const std::string kSettings = "項目,パラメータ\r\nタイトル,探偵テスト\r\n画面解像度,640,480\r\n"_sj;
  test::TempGameFolder game_;
  host::FakeHost fake_;
};

TEST_F(AppTest, StartsHiddenBlackAndCaptionedOnFirstIdle) {
  WriteGame(kSettings);
  CGameApp app(fake_.host, game_.Root().string());
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(fake_.window.created);
  EXPECT_TRUE(fake_.window.shown);
  EXPECT_EQ(fake_.window.width, 640);
  EXPECT_EQ(fake_.window.height, 480);
  EXPECT_EQ(fake_.window.caption, "");  // set by the first idle call
  EXPECT_EQ(fake_.window.picture[0], 0xFF000000u);
  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_EQ(fake_.window.caption, "探偵テスト"_sj);
  EXPECT_TRUE(app.MainWindow()->Game().IsActive());
}

TEST_F(AppTest, InitialisationWritesTheArchiveListToTheLog) {
  WriteGame(kSettings + "システムログ,diag.log\r\n"_sj);
  CGameApp app(fake_.host, game_.Root().string());
  ASSERT_TRUE(app.InitInstance());
  app.OnIdle(0);
  // The size is taken from the archive just written, so the expected text follows any change to
  // what WriteGame packs.
  const std::string archives = std::string("\nアーカイブ\n"_sj) + "system " +
                               std::to_string(std::filesystem::file_size(game_.Root() / "system")) + "B\n";
  // Only the beginning of the log is compared; whatever follows the archive list is left free.
  EXPECT_EQ(game_.Read("diag.log").substr(0, archives.size()), archives);
}

// WriteGame is not called, so the folder has no "system" archive at all. The failure shows three
// ways: one message box, no window, and an exit status of 1 from Run.
TEST_F(AppTest, MissingSystemArchiveEndsStartUpWithAMessage) {
  CGameApp app(fake_.host, game_.Root().string());
  EXPECT_FALSE(app.InitInstance());
  EXPECT_FALSE(fake_.window.created);
  ASSERT_EQ(fake_.messageBox.shown.size(), 1u);
  EXPECT_EQ(fake_.messageBox.shown[0].text, "system ファイルが開けません"_sj);
  EXPECT_EQ(fake_.messageBox.shown[0].caption, "error");
  EXPECT_EQ(app.Run(), 1);
}

// Here the archive opens but lacks setting.csv. That is reported once, yet start-up goes on,
// unlike a missing archive, which ends it.
TEST_F(AppTest, MissingSettingsAreReportedAndDefaultsStay) {
  game_.Write("system", BuildArchive({{"other.csv", test::Bytes("x")}}));
  CGameApp app(fake_.host, game_.Root().string());
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(fake_.messageBox.shown.size(), 1u);
  EXPECT_EQ(fake_.messageBox.shown[0].text, "system\\setting.csv ファイルが開けません"_sj);
  EXPECT_EQ(fake_.window.width, 800);
  EXPECT_EQ(fake_.window.height, 600);
}

TEST_F(AppTest, ArchivesNamedInTheSettingsAreAddedOrEndStartUp) {
  game_.Write("extra.arc", BuildArchive({{"a.txt", test::Bytes("extra")}}));
  WriteGame(kSettings + "アーカイブ,extra.arc,data\r\n"_sj);
  {
    CGameApp app(fake_.host, game_.Root().string());
    ASSERT_TRUE(app.InitInstance());
    // The row's third column is the folder the archive appears under, so its entry a.txt is found
    // as data\a.txt.
    EXPECT_EQ(CArcManager::Instance().LoadEntry("data\\a.txt"), test::Bytes("extra"));
  }
  // Without this the archives of the first start would still be registered when the second one
  // begins.
  CArcManager::Instance().RemoveAll();
  WriteGame(kSettings + "アーカイブ,missing.arc,data\r\n"_sj);
  // A fresh host keeps the boxes and window of the second start apart from those of the first.
  host::FakeHost other;
  CGameApp app(other.host, game_.Root().string());
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(other.messageBox.shown.back().text, "missing.arc ファイルが開けません"_sj);
}

TEST_F(AppTest, ClosingAsksTheQuitQuestionInTheWindow) {
  WriteGame(kSettings);
  CGameApp app(fake_.host, game_.Root().string());
  // The game is looked up at each call because the main window does not exist until Run has
  // started the program.
  test::BoxWatcher boxes(fake_, [&] { return app.MainWindow() ? &app.MainWindow()->Game() : nullptr; });
  // Three closes: Escape answers the first, a second close request under the box the next (it
  // answers no, never quits), Enter the third; the game ticks in between.
  boxes.keys = {host::vk::kEscape, 0, host::vk::kReturn};
  fake_.events.onPass = [&](int pass) {
    if (pass == 5 || pass == 10 || pass == 15) fake_.events.PostClose();
  };
  EXPECT_EQ(app.Run(), 0);
  ASSERT_EQ(boxes.shown.size(), 3u);
  for (const auto& box : boxes.shown) {
    EXPECT_EQ(box.text, "終了しますか？"_sj);
    EXPECT_EQ(box.caption, "終了"_sj);
    EXPECT_EQ(box.buttons, host::MessageBoxButtons::kYesNo);
  }
  EXPECT_TRUE(fake_.messageBox.shown.empty());  // the machine's own box is not used
  EXPECT_FALSE(fake_.window.created);
  EXPECT_TRUE(app.MainWindow()->IsDestroyed());
  // The last close request is posted at pass 15, so the loop must have lived at least that long:
  // the earlier answers did not end it.
  EXPECT_GE(fake_.events.passes, 15);
}

TEST_F(AppTest, AStopRequestClosesWithoutAskingAndKeepsTheSystemData) {
  WriteGame(kSettings);
  CGameApp app(fake_.host, game_.Root().string());
  test::BoxWatcher boxes(fake_, [&] { return app.MainWindow() ? &app.MainWindow()->Game() : nullptr; });
  // The first stop comes while the quit question stands: the box closes, then the game does.
  boxes.keys = {0};
  fake_.events.onPass = [&](int pass) {
    if (pass == 5) {
      // Deleted in mid-run so that finding it at the end proves it was written again after pass 5.
      // Removing a file that is not there is no error, so the test does not depend on an earlier
      // save.
      std::filesystem::remove(game_.Root() / "save" / "system.dat");
      fake_.events.PostClose();
    }
    if (pass == 6) fake_.events.PostTerminate();
  };
  EXPECT_EQ(app.Run(), 0);
  // Still one box: the stop request did not put the question a second time.
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(app.MainWindow()->IsDestroyed());
  EXPECT_TRUE(std::filesystem::exists(game_.Root() / "save" / "system.dat"));
}

TEST_F(AppTest, AFailedInitialisationClosesWithoutAsking) {
  WriteGame(kSettings);
  CGameApp app(fake_.host, game_.Root().string());
  ASSERT_TRUE(app.InitInstance());
  fake_.window.Destroy();  // the display can no longer start
  EXPECT_FALSE(app.OnIdle(1));
  // No loop is running here, so the test delivers the waiting events itself before it looks for
  // the closed window.
  fake_.events.DispatchPending(*app.MainWindow());
  EXPECT_TRUE(app.MainWindow()->IsDestroyed());
  EXPECT_TRUE(fake_.messageBox.shown.empty());
}

TEST_F(AppTest, ASecondStartRaisesTheFirstAndMakesNoWindow) {
  WriteGame(kSettings);
  // Stands for the machine's list of running programs. Both fake hosts point to this one set,
  // which is how the second start learns of the first.
  std::set<std::string> running;
  fake_.singleInstance.registry = &running;
  CGameApp first(fake_.host, game_.Root().string());
  ASSERT_TRUE(first.InitInstance());

  host::FakeHost second;
  second.singleInstance.registry = &running;
  // Passes the request on to the first program's window, so its raised count tells whether the
  // second start asked for it.
  second.singleInstance.raiseOther = [&] { fake_.window.Raise(); };
  // Two real programs would each have an archive manager of their own; in this one process it has
  // to be emptied by hand.
  CArcManager::Instance().RemoveAll();
  CGameApp app(second.host, game_.Root().string());
  EXPECT_FALSE(app.InitInstance());
  EXPECT_FALSE(second.window.created);
  EXPECT_EQ(fake_.window.raised, 1);
}

TEST_F(AppTest, TheFrameSetsThePointerTheGameChoosesWhenItChanges) {
  WriteGame(kSettings);
  CGameApp app(fake_.host, game_.Root().string());
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(app.OnIdle(0));
  app.OnIdle(1);
  EXPECT_EQ(fake_.window.cursorShape, host::CursorShape::kGame);
  EXPECT_EQ(fake_.window.cursorChanges, 1);
  app.OnIdle(2);
  app.MainWindow()->OnMouseMove(0, 10, 10);
  EXPECT_EQ(fake_.window.cursorChanges, 1);  // set only when it changes
  // Over a hovered click region the pointer hides; the next move after that shows it again.
  CGame& game = app.MainWindow()->Game();
  game.AddClickRegion(0, 0, 0xFFFFFF, 1);
  game.SetHoveredEntry(0);
  app.MainWindow()->OnMouseMove(0, 10, 10);
  EXPECT_EQ(fake_.window.cursorShape, host::CursorShape::kHidden);
  EXPECT_EQ(fake_.window.cursorChanges, 2);
  // Without the focus, or with the pointer outside, the game chooses nothing.
  game.SetHoveredEntry(-1);
  fake_.window.focused = false;
  app.MainWindow()->OnMouseMove(0, 10, 10);
  fake_.window.focused = true;
  fake_.window.pointerInside = false;
  app.MainWindow()->OnMouseMove(0, 10, 10);
  // No entry is hovered any more, yet the pointer is still hidden: neither of the two moves above
  // set a shape.
  EXPECT_EQ(fake_.window.cursorShape, host::CursorShape::kHidden);
  fake_.window.pointerInside = true;
  app.MainWindow()->OnMouseMove(0, 10, 10);
  EXPECT_EQ(fake_.window.cursorShape, host::CursorShape::kGame);
  // The three changes are to the game's pointer, to hidden, and back; the moves without focus or
  // with the pointer outside added none.
  EXPECT_EQ(fake_.window.cursorChanges, 3);
}

// The result of OnIdle tells the loop what to do next: true asks for another idle call at once,
// false lets it wait for an event. Each way of stopping the game is undone by its opposite before
// the next is tried, so the two are tested apart.
TEST_F(AppTest, IdleRunsOnlyWhileTheGameRuns) {
  WriteGame(kSettings);
  CGameApp app(fake_.host, game_.Root().string());
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(app.OnIdle(0));
  EXPECT_TRUE(app.OnIdle(1));  // the game runs: idle again at once
  // Minimised or without the focus, the game stops and the loop waits for the next event.
  app.MainWindow()->OnSize(host::SizeType::kMinimized);
  EXPECT_FALSE(app.MainWindow()->Game().IsActive());
  EXPECT_FALSE(app.OnIdle(1));
  app.MainWindow()->OnSize(host::SizeType::kRestored);
  EXPECT_TRUE(app.OnIdle(1));
  app.MainWindow()->OnKillFocus();
  EXPECT_FALSE(app.OnIdle(1));
  app.MainWindow()->OnSetFocus();
  EXPECT_TRUE(app.OnIdle(1));
}

}  // namespace
