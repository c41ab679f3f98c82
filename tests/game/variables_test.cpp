/*
 * Checks what the game remembers: named integers, numbered events seen, lines read in each script,
 * and the seen rows of the album and music lists. Tests make marks through the game of their own
 * fixture, then ask for neighbouring marks as well, so that one spreading too far is caught.
 * ResetForNewGame divides the two kinds of memory: event marks go, read lines stay.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace {

using test::Sj;

TEST(Variables, GetCreatesAndSetKeepsMarks) {
  test::GameFixture f("");
  EXPECT_EQ(f.game->GetInt("never"), 0);
  EXPECT_TRUE(f.game->HasVariable("never"));
  f.game->SetInt("x", -7);
  EXPECT_EQ(f.game->GetInt("x"), -7);
  EXPECT_FALSE(f.game->HasVariable("X"));  // names are case-sensitive
}

TEST(Variables, EventSeenSetsGrowByPowersOfTwo) {
  test::GameFixture f("");
  EXPECT_FALSE(f.game->IsEventSeen("x", 0));
  // A set grown to 512 to hold 300 has 511 as its last index and 512 as the first one outside;
  // both must read as unseen.
  f.game->MarkEventSeen("x", 300);
  EXPECT_TRUE(f.game->IsEventSeen("x", 300));
  EXPECT_FALSE(f.game->IsEventSeen("x", 511));
  EXPECT_FALSE(f.game->IsEventSeen("x", 512));
  EXPECT_FALSE(f.game->IsEventSeen("x", -1));
  f.game->MarkEventSeen("x", -5);  // nothing
  // Growing the set again for 1000 must carry the mark on 300 over.
  f.game->MarkEventSeen("x", 1000);
  EXPECT_TRUE(f.game->IsEventSeen("x", 1000));
  EXPECT_TRUE(f.game->IsEventSeen("x", 300));
  f.game->ResetForNewGame();
  EXPECT_FALSE(f.game->IsEventSeen("x", 300));
}

TEST(Variables, ReadLinesArePerScript) {
  test::GameFixture f("");
  f.game->SetScriptName("scenario\\a.adv");
  f.game->MarkLineRead(40);
  EXPECT_TRUE(f.game->IsLineRead(40));
  EXPECT_FALSE(f.game->IsLineRead(39));
  EXPECT_FALSE(f.game->IsLineRead(64));
  f.game->SetScriptName("scenario\\b.adv");
  EXPECT_FALSE(f.game->IsLineRead(40));
  f.game->ResetForNewGame();  // read marks outlive a game
  f.game->SetScriptName("scenario\\a.adv");
  EXPECT_TRUE(f.game->IsLineRead(40));
}

TEST(Variables, ListSeenFlags) {
  test::GameFixture f("アルバム差分判定,あり\r\n",
                      {{"album\\list.csv", test::Bytes(Sj("名前,画像,差分1,差分2\r\nA,CG\\a.png,CG\\a2.png,\r\nB,cg\\b.png\r\n"))},
                       {"music\\list.csv", test::Bytes(Sj("ファイル\r\nbgm\\x.ogg\r\nBGM\\X.OGG\r\nbgm\\y.ogg\r\n"))}});
  ASSERT_TRUE(f.game->LoadSettings());
  // The name matches although its case differs from the list's. CG\a2.png is second among the
  // row's pictures, so its flag is 1 << 1 = 2.
  f.game->MarkListSeen(LIST_ALBUM, "cg\\A2.PNG");
  EXPECT_EQ(f.game->GetListSeenFlags(LIST_ALBUM, 0), 2);  // the second variant
  EXPECT_EQ(f.game->GetListSeenFlags(LIST_ALBUM, 1), 0);
  f.game->MarkListSeen(LIST_MUSIC, "bgm\\x.ogg");  // named in two rows: both are marked
  EXPECT_EQ(f.game->GetListSeenFlags(LIST_MUSIC, 0), -1);
  EXPECT_EQ(f.game->GetListSeenFlags(LIST_MUSIC, 1), -1);
  EXPECT_EQ(f.game->GetListSeenFlags(LIST_MUSIC, 2), 0);
  EXPECT_EQ(f.game->GetListTable(LIST_FLASHBACK)->GetRowCount(), 0);  // a missing list is empty
}

TEST(Variables, AlbumWithoutVariantsMarksAllBits) {
  test::GameFixture f("", {{"album\\list.csv", test::Bytes(Sj("画像,差分\r\na.png,b.png\r\n"))}});
  ASSERT_TRUE(f.game->LoadSettings());
  // Without the アルバム差分判定 setting, marking any one picture marks its whole row: -1 has every bit
  // set.
  f.game->MarkListSeen(LIST_ALBUM, "B.png");
  EXPECT_EQ(f.game->GetListSeenFlags(LIST_ALBUM, 0), -1);
}

}  // namespace
