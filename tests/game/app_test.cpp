#include <gtest/gtest.h>

#include "game/game_app.h"
#include "host/cp932_literal.h"
#include "host/fake/fake_host.h"
#include "platform/arc_manager.h"
#include "test_support.h"
#include "tools/arc_writer.h"

namespace {

class AppTest : public ::testing::Test {
 protected:
  void WriteGame(const std::string& settings) {
    std::vector<ArcEntry> entries = {{"setting.csv", test::Bytes(settings)}};
    for (const char* w : {"window", "menu", "message", "date", "click"})
      entries.push_back({std::string("window\\") + w + ".scn", {}});
    game_.Write("system", BuildArchive(entries));
  }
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
  const std::string archives = std::string("\nアーカイブ\n"_sj) + "system " +
                               std::to_string(std::filesystem::file_size(game_.Root() / "system")) + "B\n";
  EXPECT_EQ(game_.Read("diag.log").substr(0, archives.size()), archives);
}

TEST_F(AppTest, MissingSystemArchiveEndsStartUpWithAMessage) {
  CGameApp app(fake_.host, game_.Root().string());
  EXPECT_FALSE(app.InitInstance());
  EXPECT_FALSE(fake_.window.created);
  ASSERT_EQ(fake_.messageBox.shown.size(), 1u);
  EXPECT_EQ(fake_.messageBox.shown[0].text, "system ファイルが開けません"_sj);
  EXPECT_EQ(fake_.messageBox.shown[0].caption, "error");
  EXPECT_EQ(app.Run(), 1);
}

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
    EXPECT_EQ(CArcManager::Instance().LoadEntry("data\\a.txt"), test::Bytes("extra"));
  }
  CArcManager::Instance().RemoveAll();
  WriteGame(kSettings + "アーカイブ,missing.arc,data\r\n"_sj);
  host::FakeHost other;
  CGameApp app(other.host, game_.Root().string());
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(other.messageBox.shown.back().text, "missing.arc ファイルが開けません"_sj);
}

TEST_F(AppTest, ClosingAsksTheQuitQuestion) {
  WriteGame(kSettings);
  CGameApp app(fake_.host, game_.Root().string());
  // The first close is declined, the second confirmed; the game ticks in between.
  fake_.messageBox.answers = {host::MessageBoxResult::kNo, host::MessageBoxResult::kYes};
  fake_.events.onPass = [&](int pass) {
    if (pass == 5 || pass == 10) fake_.events.PostClose();
  };
  EXPECT_EQ(app.Run(), 0);
  ASSERT_EQ(fake_.messageBox.shown.size(), 2u);
  EXPECT_EQ(fake_.messageBox.shown[0].text, "終了しますか？"_sj);
  EXPECT_EQ(fake_.messageBox.shown[0].caption, "終了"_sj);
  EXPECT_EQ(fake_.messageBox.shown[0].buttons, host::MessageBoxButtons::kYesNo);
  EXPECT_FALSE(fake_.window.created);
  EXPECT_TRUE(app.MainWindow()->IsDestroyed());
  EXPECT_GE(fake_.events.passes, 10);
}

TEST_F(AppTest, AFailedInitialisationClosesWithoutAsking) {
  WriteGame(kSettings);
  CGameApp app(fake_.host, game_.Root().string());
  ASSERT_TRUE(app.InitInstance());
  fake_.window.Destroy();  // the display can no longer start
  EXPECT_FALSE(app.OnIdle(1));
  fake_.events.DispatchPending(*app.MainWindow());
  EXPECT_TRUE(app.MainWindow()->IsDestroyed());
  EXPECT_TRUE(fake_.messageBox.shown.empty());
}

TEST_F(AppTest, ASecondStartRaisesTheFirstAndMakesNoWindow) {
  WriteGame(kSettings);
  std::set<std::string> running;
  fake_.singleInstance.registry = &running;
  CGameApp first(fake_.host, game_.Root().string());
  ASSERT_TRUE(first.InitInstance());

  host::FakeHost second;
  second.singleInstance.registry = &running;
  second.singleInstance.raiseOther = [&] { fake_.window.Raise(); };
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
  EXPECT_EQ(fake_.window.cursorShape, host::CursorShape::kHidden);
  fake_.window.pointerInside = true;
  app.MainWindow()->OnMouseMove(0, 10, 10);
  EXPECT_EQ(fake_.window.cursorShape, host::CursorShape::kGame);
  EXPECT_EQ(fake_.window.cursorChanges, 3);
}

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
