// The flashback list, the album and the music room, opened from the title and driven through
// the window's handlers.
#include <gtest/gtest.h>

#include <functional>

#include "extras_fixture.h"
#include "game/message_box.h"

namespace {

using test::ExtrasFixture;
using test::ExtrasTables;
using test::SlotRect;
using test::Sj;

// ---- flashback ----

TEST(Flashback, AReplayRunsTheSceneAndItsEndBringsTheListBackWhereItWas) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  // Only row 1 is seen, so row 0 serves as the locked scene and row 1 as the one that replays. The
  // -1 sets all the bits of the row.
  f.SetSeen(LIST_FLASHBACK, 1, -1);
  f.Game().SetMode(MODE_TITLE);
  // Set before the title screen is made and handed to the game, so the choice of an extras item
  // below finds the extras open.
  f.Game().Title().extrasOpen = true;
  f.Game().SetTask(std::make_unique<CTitleScreen>(f.Game()));
  f.Frames(FadeFrames + 2);
  f.ChooseTitleItem(0, 1);
  CFlashbackScreen* list = f.Screen<CFlashbackScreen>();
  ASSERT_NE(list, nullptr);
  // One seen row of three: 100 / 3 cut to 33, not rounded.
  EXPECT_EQ(list->Completion(), 33);
  f.Frames(FadeFrames + 2);
  f.ClickCentre(SlotRect(0));
  EXPECT_EQ(f.Screen<CFlashbackScreen>()->GetState(), CFlashbackScreen::kBrowsing) << "a locked scene does not replay";
  f.Key(host::vk::kRight);
  EXPECT_EQ(f.Game().Title().flashbackCursor, 1);
  f.Key(host::vk::kReturn);
  f.Frames(FadeFrames + 2);
  ASSERT_EQ(f.Game().ScriptName(), "scenario\\two.adv");
  // A replay runs on the script alone, with no screen as the task. `list` must not be used from
  // here on; the checks below ask for the screen again.
  EXPECT_EQ(f.Game().Task(), nullptr);
  EXPECT_TRUE(f.Game().IsReplaying());
  ASSERT_TRUE(f.Until([&] { return f.Game().Mode() == MODE_CLICK_WAIT; }));
  EXPECT_EQ(f.Game().GetInt("two"), 1);
  // No menu, saving or loading in a replay.
  for (SystemCommand c : {CMD_MENU, CMD_SAVE, CMD_QUICK_SAVE, CMD_LOAD, CMD_QUICK_LOAD})
    EXPECT_FALSE(f.Game().IsSystemCommandEnabled(c)) << c;
  // Clicks are given only while the script waits for one. The loop ends when the script's end has
  // put a new flashback screen in place.
  ASSERT_TRUE(f.Until([&] {
    if (f.Game().Mode() == MODE_CLICK_WAIT || f.Game().Mode() == MODE_PAGE_WAIT) f.Click(80, 60);
    return f.Screen<CFlashbackScreen>() != nullptr;
  }));
  // The new screen finds its place through the title state, which outlives the screen that started
  // the replay.
  EXPECT_EQ(f.Game().Title().flashbackCursor, 1);
  EXPECT_EQ(f.Game().Title().flashbackReturn, -1);
  f.Frames(FadeFrames + 2);
  f.RightClick();
  EXPECT_TRUE(f.Until([&] { return f.Screen<CTitleScreen>() != nullptr; }));
  EXPECT_FALSE(f.Game().IsReplaying());
}

// Two other ways back to the list: a right click during the replay, and a script that does not
// open. All three rows are seen, so row 2 gets past the lock and fails only at its script.
TEST(Flashback, TheBackActionLeavesAReplayAndAnUnopenableSceneStaysOnTheList) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  for (int row = 0; row < 3; ++row) f.SetSeen(LIST_FLASHBACK, row, -1);
  f.Game().SetMode(MODE_TITLE);
  f.Game().SetTask(std::make_unique<CFlashbackScreen>(f.Game(), true));
  f.Frames(FadeFrames + 2);
  f.ClickCentre(SlotRect(0));
  f.Frames(FadeFrames + 2);
  ASSERT_TRUE(f.Until([&] { return f.Game().Mode() == MODE_CLICK_WAIT; }));
  f.RightClick();  // out of the replay, without a question
  ASSERT_TRUE(f.Until([&] { return f.Screen<CFlashbackScreen>() != nullptr; }));
  EXPECT_EQ(f.Game().Document(), nullptr);
  // The scene whose script is missing: a message, and the list at its place.
  f.Frames(FadeFrames + 2);
  f.ClickCentre(SlotRect(2));
  f.Frames(FadeFrames + 2);
  ASSERT_NE(f.Screen<CFlashbackScreen>(), nullptr);
  // The failed start must leave no half-begun replay: the mode is still the title's, and the
  // replay flag checked below is off.
  EXPECT_EQ(f.Game().Mode(), MODE_TITLE);
  EXPECT_EQ(f.Game().Title().flashbackCursor, 2);
  EXPECT_FALSE(f.Game().IsReplaying());
}

TEST(Flashback, PagesCursorAndCategories) {
  ExtrasTables t;
  t.flashback = "カテゴリ,サムネイル,シナリオ\r\n";
  for (int i = 0; i < 9; ++i) t.flashback += "0,pics\\t0.png,scenario\\one.adv\r\n";
  t.flashback += "1,pics\\t1.png,scenario\\two.adv\r\n";
  ExtrasFixture f("", t);
  ASSERT_TRUE(f.Start());
  CFlashbackScreen* s = f.Open<CFlashbackScreen>(true);
  // Nine rows of category 0 at four a page make pages of 4, 4 and 1; the single row of category 1
  // does not count here.
  EXPECT_EQ(s->PerPage(), 4);
  EXPECT_EQ(s->PageCount(), 3);
  // A reference, not a copy, so each check below sees the state as the last key left it.
  const TitleState& st = f.Game().Title();
  for (int i = 0; i < 11; ++i) f.Key(host::vk::kDown);
  EXPECT_EQ(st.flashbackPage, 2);
  // Slot 3 of page 2 is index 2 * 4 + 3 = 11, while the last row has index 8: the cursor may stand
  // on slots without a row.
  EXPECT_EQ(st.flashbackCursor, 3) << "onto the blank slots, and no further on the last page";
  f.Key(host::vk::kUp);
  f.Key(host::vk::kNext);
  EXPECT_EQ(st.flashbackCategory, 1);
  // The page starts again at 0 with the category; page 2 would lie past the end of a category of
  // one row.
  EXPECT_EQ(st.flashbackPage, 0);
  EXPECT_EQ(s->Rows().size(), 1u);
  f.Key(host::vk::kNext);
  EXPECT_EQ(st.flashbackCategory, 1) << "no button for category 2";
  f.ClickCentre({110, 10, 150, 22});
  EXPECT_EQ(st.flashbackCategory, 0);
}

// ---- album ----

TEST(Album, TheFirstSeenVariantAndTheSeenBitsModulo32) {
  struct Case {
    std::uint32_t flags;
    int variants;
    int first;
  };
  const Case cases[] = {{0b001, 3, 0}, {0b100, 3, 2}, {0b110, 3, 1},
                        {0b100, 2, 0},  // a stale bit past the row's variants loads no empty cell
                        {0, 3, 0},     {1u << 1, 40, 1}, {1u << 31, 40, 31}};
  // The lowest set bit within the row's variants wins: 0b110 gives 1. With no usable bit the
  // result is 0, as for 0b100 with two variants, where bit 2 is outside 0 to 1.
  for (const Case& c : cases) EXPECT_EQ(CAlbumScreen::FirstSeenVariant(c.flags, c.variants), c.first) << c.flags << " " << c.variants;
}

struct AlbumCase {
  const char* name;
  std::function<void(ExtrasFixture&)> seen;
  std::function<void(ExtrasFixture&, CAlbumScreen&)> act;
};

TEST(Album, ListViewerVariantsAndWallpaper) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  // Variants 0 and 2 are seen and 1 is not, so the viewer has a gap to step over.
  f.SetSeen(LIST_ALBUM, 0, 0b101);
  f.SetSeen(LIST_ALBUM, 1, 1);
  f.SetSeen(LIST_ALBUM, 3, 1);
  CAlbumScreen* a = f.Open<CAlbumScreen>();
  ASSERT_EQ(a->GetState(), CAlbumScreen::kList);
  // Row 0 gives two variants and row 1 gives one: 3 * 100 / 5 = 60. Row 3 is seen too but belongs
  // to category 1, so it adds nothing.
  EXPECT_EQ(a->Completion(), 60) << "3 of the 5 variants of category 0";
  f.ClickCentre(SlotRect(2));
  EXPECT_EQ(a->GetState(), CAlbumScreen::kList) << "an unseen row does not open";
  f.ClickCentre(SlotRect(0));
  ASSERT_EQ(a->GetState(), CAlbumScreen::kViewer);
  EXPECT_EQ(a->ViewerVariant(), 0);
  f.Frames(FadeFrames + 1);
  // The pixel in the middle identifies the picture: 0x800000 is variant 0 of this row, and
  // 0x000080 below is variant 2.
  EXPECT_EQ(f.At(80, 50), 0x800000u);
  f.Click(80, 50);  // the next seen variant: 2, through a cross-fade
  EXPECT_EQ(a->GetState(), CAlbumScreen::kCrossFade);
  EXPECT_EQ(a->ViewerVariant(), 2);
  f.Frames(FadeFrames + 2);
  EXPECT_EQ(f.At(80, 50), 0x000080u);
  f.Click(80, 50);
  EXPECT_EQ(a->ViewerVariant(), 0) << "wrapping past the unseen variant 1";
  f.Frames(FadeFrames + 2);
  f.Key(host::vk::kRight);  // the next seen row: the wallpaper row
  EXPECT_EQ(a->GetState(), CAlbumScreen::kThroughBlack);
  f.Frames(FadeFrames + 2);
  EXPECT_EQ(a->ViewerIndex(), 1);
  // A row without variants: the wallpaper question (いいえ), then the list at the row's slot.
  const int boxes = f.Game().Modal().ShownCount();
  f.RightClick();
  EXPECT_EQ(f.Game().Modal().ShownCount(), boxes + 1);
  EXPECT_EQ(f.Game().GetInt("wp"), 0);
  EXPECT_EQ(a->GetState(), CAlbumScreen::kList);
  EXPECT_EQ(a->Cursor(), 1);
  // Again, answered はい: the row's expression runs.
  f.Key(host::vk::kReturn);
  f.Frames(FadeFrames + 2);
  // The box waits inside the click below, which returns only once it is answered, so the answer
  // has to come from this hook. At each idle wait it pushes one key: left until button 0 is lit,
  // then return.
  f.fake.events.onIdleWait = [&] {
    if (auto* box = dynamic_cast<const CMessageBox*>(f.Game().Modal().Top()))
      f.fake.events.Push([lit = box->Lit()](host::IWindowEvents& t) { t.OnKeyDown(lit == 0 ? host::vk::kReturn : host::vk::kLeft, 1, 0); });
  };
  // This row has no other seen variant to go to, so a plain click leads to the same question as
  // the back action did.
  f.Click(80, 50);
  // Removed at once, so that it cannot answer a later box.
  f.fake.events.onIdleWait = nullptr;
  EXPECT_EQ(f.Game().GetInt("wp"), 1);
  EXPECT_EQ(a->GetState(), CAlbumScreen::kList);
  // Right, left, left takes the cursor from 1 over 2 and 1 to 0 before the category changes.
  f.Key(host::vk::kRight);
  f.Key(host::vk::kLeft);
  f.Key(host::vk::kLeft);
  f.Key(host::vk::kNext);
  EXPECT_EQ(a->Category(), 1);
  f.Key(host::vk::kReturn);
  ASSERT_EQ(a->GetState(), CAlbumScreen::kViewer);
  f.Frames(FadeFrames + 2);
  // A row with variants and a wallpaper: the back action leaves the viewer even with one seen
  // variant and no other seen row.
  f.RightClick();
  EXPECT_EQ(a->GetState(), CAlbumScreen::kList);
  f.RightClick();
  EXPECT_EQ(a->GetState(), CAlbumScreen::kFadeOut);
  EXPECT_TRUE(f.Until([&] { return f.Screen<CTitleScreen>() != nullptr; }));
}

// The same point is clicked twice, once with the overlay hidden and once with it shown. Row 0 has
// a second seen variant and row 1 is seen, so both outcomes are possible and the state tells them
// apart.
TEST(Album, ShiftHidesTheOverlayAndEveryClickThenAdvances) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  f.SetSeen(LIST_ALBUM, 0, 0b011);
  f.SetSeen(LIST_ALBUM, 1, 1);
  CAlbumScreen* a = f.Open<CAlbumScreen>();
  f.Key(host::vk::kReturn);
  f.Frames(FadeFrames + 2);
  f.fake.window.shiftHeld = true;
  // The held key takes effect in a frame, not at the moment it is set; without this frame the
  // overlay would still be up for the click.
  f.Frames(1);
  EXPECT_FALSE(a->OverlayVisible());
  f.Click(40, 105);  // where "次" lies: hidden, so the picture advances to its next variant
  EXPECT_EQ(a->GetState(), CAlbumScreen::kCrossFade);
  EXPECT_EQ(a->ViewerIndex(), 0);
  f.fake.window.shiftHeld = false;
  f.Frames(FadeFrames + 2);
  f.Click(40, 105);
  EXPECT_EQ(a->GetState(), CAlbumScreen::kThroughBlack) << "shown again: the next row";
  EXPECT_EQ(a->ViewerIndex(), 1);
}

TEST(Album, ALargePictureFitsNoOffsetBelowZeroAndPansBackAndForth) {
  // 1000 x 400 on 800 x 600: only across, 200 pixels in 50 frames.
  ExtrasFixture f("", {}, 800, 600);
  ASSERT_TRUE(f.Start());
  f.SetSeen(LIST_ALBUM, 2, 1);
  CAlbumScreen* a = f.Open<CAlbumScreen>();
  // In the list the cursor also stops on unseen rows, so row 2 takes two steps although rows 0 and
  // 1 are locked.
  f.Key(host::vk::kRight);
  f.Key(host::vk::kRight);
  f.Key(host::vk::kReturn);
  ASSERT_EQ(a->GetState(), CAlbumScreen::kViewer);
  f.Frames(FadeFrames + 2);
  f.Click(400, 300);
  ASSERT_EQ(a->GetState(), CAlbumScreen::kPan);
  int frames = 0;
  // The limit of 100 keeps a pan that never ends from hanging the test; the exact count is checked
  // after the loop.
  while (a->GetState() == CAlbumScreen::kPan && frames < 100) {
    f.Frames(1);
    ++frames;
    EXPECT_GE(a->PanX(), 0);
    EXPECT_EQ(a->PanY(), 0) << "the side that fits stays";
  }
  EXPECT_EQ(a->PanX(), 200);
  EXPECT_EQ(frames, 51);  // 50 frames of 4 pixels, and the one that ends the pan
  // The count goes on from 51, so the limit of 200 leaves 149 frames for the way back.
  f.Click(400, 300);
  while (a->GetState() == CAlbumScreen::kPan && frames < 200) f.Frames(1), ++frames;
  EXPECT_EQ(a->PanX(), 0) << "and back";
}

// The two awkward lengths: a fade of one frame has no room for a dark half, and 31 does not halve
// evenly (15 and 16).
TEST(Album, OneFrameAndOddFadesDrawWithoutAWrongBlack) {
  for (int fade : {1, 31}) {
    SCOPED_TRACE(fade);
    ExtrasFixture f("フェード時間," + std::to_string(fade) + "\r\n");
    ASSERT_TRUE(f.Start());
    f.SetSeen(LIST_ALBUM, 0, 1);
    f.SetSeen(LIST_ALBUM, 1, 1);
    f.Game().SetMode(MODE_TITLE);
    f.Game().SetTask(std::make_unique<CAlbumScreen>(f.Game()));
    CAlbumScreen* a = f.Screen<CAlbumScreen>();
    // The waits follow `fade`, not FadeFrames, because the settings row above replaces the usual
    // length.
    f.Frames(fade + 2);
    f.Key(host::vk::kReturn);
    f.Frames(1);
    if (fade == 1) {
      EXPECT_EQ(f.At(80, 50), 0x800000u) << "the viewer at once: no black pass";
    }
    f.Frames(fade + 1);
    f.Key(host::vk::kRight);
    // Every frame of the change through black: the cover never comes out of its range, so the
    // last frames show the new picture, not a wrong black.
    for (int i = 0; i <= fade; ++i) f.Frames(1);
    EXPECT_EQ(a->GetState(), CAlbumScreen::kViewer);
    EXPECT_EQ(f.At(80, 50), 0x808000u);
  }
}

TEST(Album, FortyVariantsCycleOnTheirStoredBits) {
  ExtrasTables t;
  // One 画像 column and 39 差分 columns, a heading for each of the 40 pictures.
  t.album = "カテゴリ,サムネイル,画像";
  for (int k = 1; k < 40; ++k) t.album += ",差分";
  t.album += "\r\n0,pics\\t0.png";
  // Variant 33 alone has the other picture, so its colour at the end proves that 33 was loaded and
  // not variant 1, which shares its bit (33 - 32 = 1).
  for (int k = 0; k < 40; ++k) t.album += k == 33 ? ",pics\\a2.png" : ",pics\\a0.png";
  t.album += "\r\n";
  ExtrasFixture f("", t);
  ASSERT_TRUE(f.Start());
  f.SetSeen(LIST_ALBUM, 0, 0b10);  // bit 1: variants 1 and 33
  f.Game().SetMode(MODE_TITLE);
  f.Game().SetTask(std::make_unique<CAlbumScreen>(f.Game()));
  CAlbumScreen* a = f.Screen<CAlbumScreen>();
  // The single stored bit counts for both variants that share it: 2 * 100 / 40 = 5.
  EXPECT_EQ(a->Completion(), 5) << "2 of 40";
  f.Frames(FadeFrames + 2);
  f.Key(host::vk::kReturn);
  EXPECT_EQ(a->ViewerVariant(), 1);
  f.Frames(FadeFrames + 2);
  f.Key(host::vk::kReturn);
  EXPECT_EQ(a->ViewerVariant(), 33);
  f.Frames(FadeFrames + 2);
  EXPECT_EQ(f.At(80, 50), 0x000080u);
}

// ---- music room ----

TEST(MusicRoom, PlaysStopsAndStepsOverLockedPiecesOneLapAtMost) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  for (const char* name : {"a", "b", "c"}) f.folder.Write(std::string("bgm/") + name + ".wav", std::string());
  f.SetSeen(LIST_MUSIC, 0, -1);
  f.SetSeen(LIST_MUSIC, 2, -1);
  f.Game().SetMode(MODE_TITLE);
  f.Game().SetTask(std::make_unique<CMusicRoomScreen>(f.Game()));
  CMusicRoomScreen* m = f.Screen<CMusicRoomScreen>();
  // Two pieces of three: 200 / 3 cut to 66.
  EXPECT_EQ(m->Completion(), 66);
  f.Frames(FadeFrames + 2);
  f.Key(host::vk::kDown);
  f.Key(host::vk::kReturn);
  // The picture stands for playing throughout this test: it is there after a piece starts and gone
  // after a stop.
  EXPECT_FALSE(m->HasPicture()) << "a locked piece does not play";
  f.ClickCentre({126, 64, 150, 74});  // 次の曲
  EXPECT_EQ(m->Track(), 2);
  f.ClickCentre({126, 64, 150, 74});
  EXPECT_EQ(m->Track(), 0) << "wrapping to the first unlocked piece";
  EXPECT_TRUE(m->HasPicture());
  f.ClickCentre({126, 50, 150, 60});  // 停止
  EXPECT_FALSE(m->HasPicture());
  // Locks piece 2 again while the screen is open; the step below must go by the flags as they are
  // now, not as they were on opening.
  f.SetSeen(LIST_MUSIC, 2, 0);
  f.ClickCentre({100, 64, 124, 74});  // 前の曲: no other unlocked piece
  // Going back from 0 passes the locked pieces 2 and 1 and arrives at 0 again, where the search
  // has to end.
  EXPECT_EQ(m->Track(), 0);
  f.RightClick();
  EXPECT_TRUE(f.Until([&] { return f.Screen<CTitleScreen>() != nullptr; }));
}

TEST(MusicRoom, TheScrollBarScrollsDragsAndLetsGoOfThePointer) {
  ExtrasTables t;
  t.music = "ファイル,タイトル,画像,サムネイル\r\n";
  for (int i = 0; i < 20; ++i) t.music += "bgm\\x" + std::to_string(i) + ".wav,曲" + std::to_string(i) + ",,\r\n";
  ExtrasFixture f("", t);
  ASSERT_TRUE(f.Start());
  // Every other piece is unlocked, so the golden picture shows both kinds of line.
  for (int i = 0; i < 20; i += 2) f.SetSeen(LIST_MUSIC, i, -1);
  CMusicRoomScreen* m = f.Open<CMusicRoomScreen>();
  const MusicListGeometry g = m->Geometry();
  ASSERT_EQ(g.lineHeight, 12);
  ASSERT_EQ(g.visible, 8);
  ASSERT_TRUE(g.bar && g.track);
  const int barX = g.list.right - 6;
  f.Click(barX, g.ThumbBottom(0) + 2);
  // Eight lines are visible, so a page step is 8 - 1 = 7 and one line stays in view.
  EXPECT_EQ(m->First(), 7) << "below the thumb: a page less one line";
  for (int i = 0; i < 10; ++i) f.Click(barX, g.Bottom() - 3);
  // The last possible first line is 20 - 8 = 12. From 7 that takes five clicks; the other five
  // must change nothing.
  EXPECT_EQ(m->First(), 12) << "the down arrow stops at the end";
  test::ExpectGoldenPng("extras", "music_scroll_bar", f.Picture(), 160, 120);
  // A drag on the thumb, then the way out: the pointer is given back.
  const int thumb = (g.ThumbTop(12) + g.ThumbBottom(12)) / 2;
  f.Point(barX, thumb);
  // Pressed without a release, unlike Click(), so the drag is still going on when the right click
  // comes.
  f.frame->OnLButtonDown(host::kMouseLeft, barX, thumb);
  EXPECT_TRUE(f.fake.window.captured);
  f.Point(barX, thumb - 30);
  EXPECT_LT(m->First(), 12);
  f.RightClick();
  // Both the window's capture and the game's own record of it must end with the drag, though the
  // left button was never released.
  EXPECT_FALSE(f.fake.window.captured);
  EXPECT_FALSE(f.Game().IsPointerCaptured());
}

TEST(MusicRoom, ShortListsAndAnEmptyTableDoNothingWrong) {
  {
    ExtrasTables t;
    t.music = "ファイル,タイトル,画像,サムネイル\r\n";
    ExtrasFixture f("", t);
    ASSERT_TRUE(f.Start());
    CMusicRoomScreen* m = f.Open<CMusicRoomScreen>();
    // With no pieces there is nothing to divide by; the result is 0.
    EXPECT_EQ(m->Completion(), 0);
    for (int key : {host::vk::kDown, host::vk::kUp, host::vk::kReturn}) f.Key(key);
    f.ClickCentre({126, 64, 150, 74});
    f.ClickCentre({100, 64, 124, 74});
    f.Click(20, 15);
    EXPECT_EQ(m->Track(), 0);
    EXPECT_FALSE(m->HasPicture());
  }
  // A list of two lines over five pieces: a bar with its arrows, no track, no thumb, no drag.
  ExtrasTables t;
  // 24 pixels high, two lines of 12. The arrows use up the bar, which leaves no track between
  // them.
  t.musicList = {10, 10, 90, 34};
  t.music = "ファイル,タイトル,画像,サムネイル\r\n";
  for (int i = 0; i < 5; ++i) t.music += "bgm\\x.wav,曲,,\r\n";
  ExtrasFixture f("", t);
  ASSERT_TRUE(f.Start());
  CMusicRoomScreen* m = f.Open<CMusicRoomScreen>();
  const MusicListGeometry g = m->Geometry();
  EXPECT_EQ(g.visible, 2);
  EXPECT_TRUE(g.bar);
  EXPECT_FALSE(g.track);
  // The bottom edge of 34 is exclusive, so 33 is the last pixel row of the arrow.
  f.Click(84, 33);  // the down arrow
  EXPECT_EQ(m->First(), 1);
  f.Point(84, 22);
  f.frame->OnLButtonDown(host::kMouseLeft, 84, 22);
  EXPECT_FALSE(f.fake.window.captured);
  // Draws once with this geometry; a bar without track or thumb must get through the drawing code
  // as well.
  f.Picture();
  for (int i = 0; i < 6; ++i) f.Key(host::vk::kDown);
  EXPECT_EQ(m->Track(), 4);
  EXPECT_EQ(m->First(), 3) << "the list follows the track";
}

// ---- drawing ----

TEST(ExtrasDrawing, Goldens) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  f.Frames(2);
  test::ExpectGoldenPng("extras", "logo_fading_in", f.Shown(), 160, 120);
  f.SetSeen(LIST_ALBUM, 0, 0b011);
  f.SetSeen(LIST_ALBUM, 1, 1);
  f.SetSeen(LIST_FLASHBACK, 0, -1);
  f.Game().SetMode(MODE_TITLE);
  f.Game().SetTask(std::make_unique<CAlbumScreen>(f.Game()));
  f.Frames(FadeFrames + 2);
  f.Point(25, 25);
  test::ExpectGoldenPng("extras", "album_list", f.Picture(), 160, 120);
  f.Key(host::vk::kReturn);
  f.Frames(FadeFrames + 2);
  f.Key(host::vk::kReturn);
  // Stops halfway, so that both pictures are mixed in the golden image.
  f.Frames(FadeFrames / 2);
  test::ExpectGoldenPng("extras", "album_cross_fade", f.Picture(), 160, 120);
  f.Frames(FadeFrames);
  f.Key(host::vk::kRight);
  f.Frames(FadeFrames / 2 - 1);
  test::ExpectGoldenPng("extras", "album_through_black", f.Picture(), 160, 120);
  f.Game().SetTask(std::make_unique<CFlashbackScreen>(f.Game(), true));
  f.Frames(FadeFrames + 2);
  test::ExpectGoldenPng("extras", "flashback_page", f.Picture(), 160, 120);
}

// Each tick compares what was presented from the dirty spans with a full redraw of the same state.
// A difference means that a screen changed something without marking it.
TEST(ExtrasDrawing, TheDirtySpansAloneRebuildThePictureThroughEveryScreen) {
  ExtrasFixture f;
  ASSERT_TRUE(f.Start());
  f.SetSeen(LIST_ALBUM, 0, 0b101);
  f.SetSeen(LIST_ALBUM, 2, 1);
  f.SetSeen(LIST_FLASHBACK, 1, -1);
  f.SetSeen(LIST_MUSIC, 0, -1);
  struct Step {
    int tick;
    std::function<void()> act;
  };
  // The ticks must rise: the loop below looks only at the next step and waits for its exact tick,
  // so a step out of order would block all those after it.
  const std::vector<Step> walk = {
      {3, [&] { f.Key(host::vk::kReturn); }},     {200, [&] { f.Key(host::vk::kReturn); }},
      {400, [&] { f.Point(20, 35); }},            {402, [&] { f.Point(20, 75); }},
      {404, [&] { f.Click(20, 75); }},            {406, [&] { f.Click(20, 15); }},  // おまけ, アルバム
      {420, [&] { f.Point(25, 25); }},            {422, [&] { f.Key(host::vk::kRight); }},
      {424, [&] { f.Key(host::vk::kLeft); }},     {426, [&] { f.Key(host::vk::kReturn); }},
      {434, [&] { f.Click(80, 50); }},            {440, [&] { f.Key(host::vk::kRight); }},
      {450, [&] { f.Click(80, 50); }},            {470, [&] { f.RightClick(); }},
      {472, [&] { f.Point(130, 105); }},          {474, [&] { f.RightClick(); }},
      {490, [&] { f.Click(20, 35); }},            {500, [&] { f.Key(host::vk::kRight); }},  // フラッシュバック
      {502, [&] { f.Point(135, 105); }},          {504, [&] { f.RightClick(); }},
      {520, [&] { f.Click(20, 55); }},            {530, [&] { f.Key(host::vk::kReturn); }},  // ミュージック
      {532, [&] { f.Point(112, 55); }},           {534, [&] { f.Click(20, 14); }},
      {536, [&] { f.RightClick(); }},
  };
  std::size_t next = 0;
  int stale = 0;
  for (int tick = 0; tick < 560; ++tick) {
    while (next < walk.size() && walk[next].tick == tick) walk[next++].act();
    f.Frames(1);
    // Taken before Picture(), whose full redraw would cover up stale pixels.
    const std::vector<std::uint32_t> presented = f.Shown();
    // The count goes up only on a difference, and only the first one is reported by tick; later
    // ones often just repeat it.
    if (f.Picture() != presented && stale++ == 0) ADD_FAILURE() << "tick " << tick << " left stale pixels";
    // Drops the marks left by the full redraw. Otherwise the next frame would present everything
    // and a missing span would go unnoticed.
    f.Game().ClearDirty();
  }
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(f.Game().Mode(), MODE_TITLE);
}

}  // namespace
