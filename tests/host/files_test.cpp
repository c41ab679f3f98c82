/*
 * Exercises the lookup, open and write-target functions with paths as the game writes them:
 * backslashes, mixed letter case and CP932 bytes. The functions take no folder argument, so each
 * test creates its TempGameFolder first and fills it before asking. Answers are relative paths in
 * UTF-8, spelled as on disk, and a refused or absent name gives an empty result.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "host/cp932_literal.h"
#include "host/files.h"
#include "test_support.h"

namespace {

TEST(GameFiles, MatchLettersWithoutRegardToCase) {
  test::TempGameFolder game;
  game.Write("Scenario/BG/Room.PNG", "x");
  EXPECT_EQ(host::FindGamePath("scenario\\bg\\room.png"), "Scenario/BG/Room.PNG");
  EXPECT_EQ(host::FindGamePath("SCENARIO/bg/ROOM.png"), "Scenario/BG/Room.PNG");
  EXPECT_FALSE(host::FindGamePath("scenario\\bg\\missing.png"));
}

TEST(GameFiles, Cp932NamesAreFoundByTheirUtf8Names) {
  test::TempGameFolder game;
  game.Write("画像/表.png", "x");  // 表 ends in the byte '\' in CP932
  // Splitting this name byte by byte at backslashes would cut 表 in two, so the lookup must step
  // over whole characters.
  auto real = host::FindGamePath("画像\\表.png"_sj);
  ASSERT_TRUE(real);
  EXPECT_EQ(*real, "画像/表.png");
  auto file = host::InputFile::Open("画像\\表.png"_sj);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 1u);
}

TEST(GameFiles, NamesNeverLeaveTheGameFolder) {
  test::TempGameFolder game;
  game.Write("a/b.txt", "x");
  // The file really exists beside the game folder, so a failed lookup shows a refusal and not mere
  // absence.
  std::ofstream(game.Root().parent_path() / "kov-outside.txt") << "secret";
  for (const char* path : {"..\\kov-outside.txt", "a\\..\\..\\kov-outside.txt", "/etc/passwd", "\\etc\\passwd",
                           "C:\\windows\\win.ini", ""}) {
    EXPECT_FALSE(host::FindGamePath(path)) << path;
    EXPECT_FALSE(host::InputFile::Open(path)) << path;
    EXPECT_FALSE(host::GamePathForWriting(path)) << path;
  }
  // There is no folder x, yet the path resolves.
  EXPECT_EQ(host::FindGamePath("a\\.\\x\\..\\b.txt"), "a/b.txt");  // resolved by name, as Windows does
  EXPECT_EQ(host::FindGamePath("a\\.\\b.txt"), "a/b.txt");
  std::filesystem::remove(game.Root().parent_path() / "kov-outside.txt");
}

TEST(GameFiles, OnlyRegularFilesAreOpened) {
  test::TempGameFolder game;
  ASSERT_EQ(::mkfifo((game.Root() / "pipe.csv").c_str(), 0600), 0);
  std::filesystem::create_directories(game.Root() / "folder.csv");
  EXPECT_FALSE(host::InputFile::Open("pipe.csv"));  // would block a reader forever
  EXPECT_FALSE(host::InputFile::Open("folder.csv"));
}

TEST(GameFiles, NewFilesAreSeenAfterTheFolderChanges) {
  test::TempGameFolder game;
  game.Write("Save/old.dat", "x");
  // Asking before the file exists means a folder listing remembered from this miss would be stale
  // at the later lookup.
  EXPECT_FALSE(host::FindGamePath("save\\NEW.DAT"));
  auto target = host::GamePathForWriting("save\\new.dat");
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, "Save/new.dat");
  game.Write("Save/new.dat", "y");
  EXPECT_EQ(host::FindGamePath("save\\NEW.DAT"), "Save/new.dat");
  EXPECT_EQ(host::GamePathForWriting("SAVE\\NEW.dat"), "Save/new.dat");  // an existing file is reused
  EXPECT_FALSE(host::GamePathForWriting("nofolder\\x.dat"));
}

}  // namespace
