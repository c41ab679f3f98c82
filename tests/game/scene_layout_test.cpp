/*
 * Loads small layout texts from a temporary game folder and checks what the parsed controls,
 * lookups, drawing and invalidation give. The fixture writes two pictures whose pixels encode
 * their own position, and Load then writes a layout file and builds a layout on a 64 x 32 fake
 * screen. Drawing is checked by making the same picture with a direct Blit on a second screen and
 * comparing all pixels. Other tests cover reading pictures at first use, a missing layout file,
 * moving between controls, and numbers at the limits of their types.
 */
#include "game/scene_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "platform/graphics_support.h"
#include "test_support.h"

namespace {

using test::SmallScreen;

// A picture whose every pixel tells its position: red = x, green = y.
std::string PositionPng(int w, int h) {
  // Blue is fixed at 0x40, so that even the pixel at (0, 0) differs from a cleared screen.
  // Position and colour match one to one for coordinates up to 255.
  std::vector<std::uint32_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back(0xFF000000u | (static_cast<std::uint32_t>(x) << 16) | (y << 8) | 0x40);
  return test::WriteRgbaPng(w, h, px);
}

class SceneLayoutTest : public ::testing::Test {
 protected:
  SceneLayoutTest() : screen(64, 32) {
    // At 30 x 4 this picture holds three columns and two rows of cells for a 10 x 2 control, which
    // the drawing tests rely on.
    folder.Write("system/layout/btn.png", PositionPng(30, 4));
    folder.Write("system/layout/bg.png", PositionPng(6, 5));
  }
  // Replaces the layout of the previous call, so a reference from that call is dead afterwards. An
  // origin set on the old layout is lost too.
  CSceneLayout& Load(const std::string& text) {
    folder.Write("system/layout/test.scn", text);
    layout = std::make_unique<CSceneLayout>(&screen.display(), "system\\layout\\test.scn");
    return *layout;
  }
  // Members are destroyed in reverse order: the layout goes before the screen whose display it was
  // given, and the folder goes last.
  test::TempGameFolder folder;
  SmallScreen screen;
  std::unique_ptr<CSceneLayout> layout;
};

TEST_F(SceneLayoutTest, ParsesControlsImagesAndAlpha) {
  // The text is converted to CP932 and mixes LF and CR LF endings, tabs, an unknown keyword and
  // lines with too few numbers.
  CSceneLayout& l = Load(cp932::FromUtf8(
      "BG bg.png\n"
      "SIZE 320 200\r\n"
      "\n"
      "CONTROL\n"
      "  NAME \"決定 ボタン\"\n"
      "  POS 10 20 110 30\n"
      "  IMAGE btn.png\n"
      "  SRC 5 7\n"
      "  ALPHA 50\n"
      "CONTROL END\n"
      "UNKNOWN 1 2 3\n"
      "SIZE 9\n"
      "CONTROL\n"
      "\tNAME first\tNAME second\n"
      "  NAME second2\n"
      "  POS 1 2 3\n"
      "  POS 0 0 100 10\n"
      "  IMAGE btn.png\n"
      "  ALPHA 150\n"
      "CONTROL END\n"
      "CONTROL\n"
      "  ALPHA -20\n"
      "  IMAGE sub\\missing.png\n"
      "  CONTROL\n"
      "  NAME tail\n"
      "  POS 1x 2 3 4\n"));
  EXPECT_EQ(GetBaseFolder(), GetRootFolder());
  EXPECT_STREQ(l.GetFileName(), "system\\layout\\test.scn");
  // The later "SIZE 9" has only one number and leaves 320 x 200 in place.
  EXPECT_EQ(l.Width(), 320);
  EXPECT_EQ(l.Height(), 200);
  ASSERT_NE(l.Background(), nullptr);
  EXPECT_EQ(l.Background()->Width(), 6);
  // The CONTROL line inside the third, unclosed block does not start a fourth control.
  ASSERT_EQ(l.ControlCount(), 3);

  const SceneControl& a = l.Control(0);
  EXPECT_EQ(a.name, cp932::FromUtf8("決定 ボタン"));
  // The four POS numbers are left, top, right and bottom, not a position and a size.
  EXPECT_EQ(a.rect, (Rect{10, 20, 110, 30}));
  EXPECT_EQ(a.srcX, 5);
  EXPECT_EQ(a.srcY, 7);
  // 50 % of 255 is 127.5, rounded down.
  EXPECT_EQ(a.alpha, 127);
  const SceneControl& b = l.Control(1);
  EXPECT_EQ(b.name, "second2");  // the later line wins; extra tokens are ignored
  EXPECT_EQ(b.rect, (Rect{0, 0, 100, 10}));
  EXPECT_EQ(b.alpha, 255);  // 150 % held to 100
  EXPECT_EQ(b.image, a.image);  // one image shared by name
  const SceneControl& c = l.Control(2);  // no CONTROL END: the rest of the file belongs to it
  EXPECT_EQ(c.name, "tail");
  EXPECT_EQ(c.alpha, 0);
  // "1x" is read as 1: the number ends at the first character that is not a digit.
  EXPECT_EQ(c.rect, (Rect{1, 2, 3, 4}));
  // A picture that cannot be read still gives an image object, but an empty one of size 0 x 0, and
  // no message box appears for it.
  ASSERT_NE(c.image, nullptr);
  EXPECT_TRUE(c.image->Empty());

  EXPECT_EQ(l.FindControl("second2"), 1);
  EXPECT_EQ(l.FindControl("second"), -1);
  EXPECT_EQ(l.FindControl(nullptr), -1);
  EXPECT_EQ(l.FindControl(""), -1);
  EXPECT_EQ(l.GetNamedControlRect("second2"), (Rect{0, 0, 100, 10}));
  EXPECT_EQ(l.GetNamedControlRect("nothing"), Rect{});
  EXPECT_EQ(l.GetControlRect(-1), Rect{});
  EXPECT_EQ(l.GetControlRect(3), Rect{});
  EXPECT_EQ(l.GetImageSize("second2"), (Size{30, 4}));
  EXPECT_EQ(l.GetImageSize("tail"), (Size{0, 0}));
  EXPECT_EQ(l.GetImageSize("nothing"), (Size{0, 0}));
  EXPECT_EQ(l.GetImage(""), nullptr);
  EXPECT_EQ(l.GetImage(nullptr), nullptr);
  // GetImage looks pictures up by file name, whereas GetImageSize takes the name of a control.
  EXPECT_EQ(l.GetImage("btn.png"), a.image);
  EXPECT_TRUE(screen.fake_.messageBox.shown.empty());
}

// A display that counts the pictures read while the game runs.
class LoadCountingDisplay final : public CDisplay {
 public:
  using CDisplay::CDisplay;
  void OnBlockingLoad() override { ++loads; }
  int loads = 0;
};

// A layout reads a picture when it is first used, once for all controls that share it, from the
// layout's own folder whatever the base folder is by then; a picture never used is never read.
TEST_F(SceneLayoutTest, PicturesAreReadAtTheirFirstUse) {
  LoadCountingDisplay display(screen.fake_.host);
  folder.Write("system/layout/test.scn",
               "BG bg.png\nCONTROL\n NAME a\n POS 0 0 30 4\n IMAGE btn.png\nCONTROL END\n"
               "CONTROL\n NAME b\n POS 0 4 30 8\n IMAGE btn.png\nCONTROL END\n"
               "CONTROL\n NAME c\n POS 0 8 6 13\n IMAGE bg.png\nCONTROL END\n");
  CSceneLayout l(&display, "system\\layout\\test.scn");
  EXPECT_EQ(display.loads, 0);
  EXPECT_EQ(l.GetNamedControlRect("b"), (Rect{0, 4, 30, 8}));  // rectangles need no picture
  // The result is 3, the number of controls in the layout, although only one of them is named "a".
  EXPECT_EQ(l.Invalidate("a"), 3);
  EXPECT_EQ(display.loads, 0);

  // The base folder moves before any picture has been read, so btn.png is found only if the layout
  // remembers its own folder.
  SetBaseFolder("scenario\\main.adv");
  const std::string elsewhere = GetBaseFolder();
  ASSERT_NE(l.Control(1).image, nullptr);
  EXPECT_EQ(l.Control(1).image->Width(), 30);
  // Reading the picture must leave the caller's base folder as it was.
  EXPECT_EQ(GetBaseFolder(), elsewhere);
  EXPECT_EQ(display.loads, 1);
  EXPECT_EQ(l.Control(0).image, l.Control(1).image);
  EXPECT_EQ(l.GetImageSize("a"), (Size{30, 4}));
  EXPECT_EQ(display.loads, 1);
  ASSERT_NE(l.Background(), nullptr);
  EXPECT_EQ(l.Background()->Height(), 5);
  // Sharing covers the background too: control "c" names the same file, so the second read is the
  // last.
  EXPECT_EQ(l.Control(2).image, l.Background());
  EXPECT_EQ(display.loads, 2);
}

TEST_F(SceneLayoutTest, MissingFileIsReportedAndEmpty) {
  CSceneLayout l(&screen.display(), "system\\nope.scn");
  // The missing file is reported once, by the constructor. The layout stays usable: the calls
  // below find nothing and leave the screen alone.
  ASSERT_EQ(screen.fake_.messageBox.shown.size(), 1u);
  EXPECT_EQ(screen.fake_.messageBox.shown[0].text, "system\\nope.scn ファイルが開けません"_sj);
  EXPECT_EQ(l.ControlCount(), 0);
  EXPECT_EQ(l.Background(), nullptr);
  EXPECT_EQ(l.FindControl("a"), -1);
  const auto before = screen.Copy();
  EXPECT_EQ(l.Draw(nullptr, 1.0f, 0, 0.0f), 0);
  EXPECT_EQ(l.Invalidate(nullptr), 0);
  EXPECT_EQ(screen.Copy(), before);
}

TEST_F(SceneLayoutTest, NextControlWalksInReadingOrder) {
  // Reading order is by top, then by left: b, a, c. The "flat" control has no width and is left
  // out when stepping.
  CSceneLayout& l = Load(
      "CONTROL\nNAME a\nPOS 200 10 210 20\nCONTROL END\n"
      "CONTROL\nNAME b\nPOS 50 10 60 20\nCONTROL END\n"
      "CONTROL\nNAME c\nPOS 0 40 10 50\nCONTROL END\n"
      "CONTROL\nNAME flat\nPOS 0 0 0 10\nCONTROL END\n");
  // Current and result are indices into this array. From "a", second in reading order, a step of
  // -4 gives 1 - 4 = -3, which wraps to 0, so "b" (index 1); a step of 7 gives 8, which wraps to
  // 2, so "c".
  const char* names[] = {"a", "b", "c"};
  struct Case {
    int current, step, expect;
  } cases[] = {{0, +1, 2}, {0, -1, 1}, {1, +1, 0}, {2, +1, 1}, {2, -1, 0}, {-1, +1, 1}, {-1, -1, 1},
               {7, +1, 7},  // not among them: unchanged
               {0, -4, 1},  // a step past a whole turn still wraps
               {0, 7, 2}};
  for (const Case& c : cases) EXPECT_EQ(l.NextControl(names, 3, c.current, c.step), c.expect) << c.current << c.step;
  // None exists, or all are empty: -1 stays -1, any other current stays.
  const char* missing[] = {"x", "flat", nullptr};
  EXPECT_EQ(l.NextControl(missing, 3, -1, 1), -1);
  EXPECT_EQ(l.NextControl(missing, 3, 2, 1), 2);
  EXPECT_EQ(l.NextControl(nullptr, 3, -1, 1), -1);
  EXPECT_EQ(l.NextControl(names, 0, 1, 1), 1);
}

TEST_F(SceneLayoutTest, DrawPlacesCellsShiftsAlphaAndOrigin) {
  // Each case: the control's SRC and ALPHA, the Draw arguments and origin, and the one Blit of
  // the image that the draw must equal.
  struct Case {
    const char* what;
    int srcX, srcY, alphaPercent;
    float alpha;
    // Cells count along the rows. The picture has 30 / 10 = 3 columns, so cell 4 is column 1 of
    // row 1 and its source starts at (10, 2).
    int cell;
    // A fraction of the width left beside the control: 0.5 of 30 - 10 moves the source by 10
    // pixels.
    float shift;
    int originX, originY;
    // The expected Blit is already clipped to the picture. With a source x of -3 the first three
    // columns have nothing to show, so the target starts at 5 instead of 2 and is 7 wide.
    int dstX, dstY, w, h, blitX, blitY;
    // The control's alpha times the fade, in the top byte: 50 % is 127, and half of that is 63, or
    // 0x3F.
    std::uint32_t colour;
  } cases[] = {
      {"plain", 0, 0, 100, 1.0f, 0, 0.0f, 0, 0, 2, 2, 10, 2, 0, 0, 0xFFFFFFFF},
      {"cell 4 of three columns", 0, 0, 100, 1.0f, 4, 0.0f, 0, 0, 2, 2, 10, 2, 10, 2, 0xFFFFFFFF},
      {"cell 2", 0, 0, 100, 1.0f, 2, 0.0f, 0, 0, 2, 2, 10, 2, 20, 0, 0xFFFFFFFF},
      {"shift to the right end", 0, 0, 100, 1.0f, 0, 1.0f, 0, 0, 2, 2, 10, 2, 20, 0, 0xFFFFFFFF},
      {"shift half", 0, 0, 100, 1.0f, 0, 0.5f, 0, 0, 2, 2, 10, 2, 10, 0, 0xFFFFFFFF},
      {"alpha 50 at fade 1", 0, 0, 50, 1.0f, 0, 0.0f, 0, 0, 2, 2, 10, 2, 0, 0, 0x7FFFFFFF},
      {"alpha 50 at fade 0.5", 0, 0, 50, 0.5f, 0, 0.0f, 0, 0, 2, 2, 10, 2, 0, 0, 0x3FFFFFFF},
      {"fade above 1 is held", 0, 0, 100, 3.0f, 0, 0.0f, 0, 0, 2, 2, 10, 2, 0, 0, 0xFFFFFFFF},
      {"origin", 0, 0, 100, 1.0f, 0, 0.0f, 5, 7, 7, 9, 10, 2, 0, 0, 0xFFFFFFFF},
      {"source near the right edge", 25, 0, 100, 1.0f, 0, 0.0f, 0, 0, 2, 2, 5, 2, 25, 0, 0xFFFFFFFF},
      {"negative source", -3, 1, 100, 1.0f, 0, 0.0f, 0, 0, 5, 2, 7, 2, 0, 1, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    CSceneLayout& l = Load("CONTROL\nNAME k\nPOS 2 2 12 4\nIMAGE btn.png\nSRC " + std::to_string(c.srcX) + " " +
                           std::to_string(c.srcY) + "\nALPHA " + std::to_string(c.alphaPercent) + "\nCONTROL END\n");
    screen.Fill(0xFF101010u);
    // Set after Load, because each round gets a new layout.
    l.SetOrigin(c.originX, c.originY);
    EXPECT_EQ(l.Draw("k", c.alpha, c.cell, c.shift), 1);
    SmallScreen expected(64, 32);
    expected.Fill(0xFF101010u);
    CImage32 image(&expected.display(), "system\\layout\\btn.png");
    image.Blit(c.dstX, c.dstY, c.w, c.h, c.blitX, c.blitY, c.colour);
    EXPECT_EQ(screen.Copy(), expected.Copy()) << c.what;
    // Without this check, two screens on which nothing was drawn would count as equal.
    EXPECT_NE(screen.Copy(), std::vector<std::uint32_t>(64 * 32, 0xFF101010u)) << c.what;
  }
  // Opaque 1:1 drawing is a copy: a pixel tells where it came from.
  CSceneLayout& l = Load("CONTROL\nPOS 2 2 12 4\nIMAGE btn.png\nCONTROL END\n");
  l.Draw(nullptr, 1.0f, 4, 0.0f);
  // Screen pixel (3, 3) is pixel (1, 1) of the control. Cell 4 adds (10, 2), so the colour must
  // tell x = 11 and y = 3.
  EXPECT_EQ(screen.At(3, 3), 0xFF000000u | (11u << 16) | (3u << 8) | 0x40);
}

TEST_F(SceneLayoutTest, EmptyNameDrawsAndInvalidatesBackgroundAndUnnamedControls) {
  CSceneLayout& l = Load(
      "BG bg.png\n"
      "CONTROL\nNAME named\nPOS 20 20 30 24\nIMAGE btn.png\nCONTROL END\n"
      "CONTROL\nPOS 40 10 50 14\nIMAGE btn.png\nCONTROL END\n");
  l.SetOrigin(1, 2);
  screen.Fill(0);
  // An empty name selects the background and the controls without a name; a null pointer, used
  // further down, reaches named and unnamed controls alike.
  EXPECT_EQ(l.Draw("", 1.0f, 0, 0.0f), 2);
  EXPECT_EQ(screen.At(1, 2), 0xFF000040u);   // background
  EXPECT_EQ(screen.At(41, 12), 0xFF000040u);  // the unnamed control
  EXPECT_EQ(screen.At(21, 22), 0u);          // not the named one
  l.Draw("named", 1.0f, 0, 0.0f);
  EXPECT_EQ(screen.At(21, 22), 0xFF000040u);

  CDisplay& d = screen.display();
  // Cleared before each Invalidate, so that the spans show the effect of that call alone.
  d.ClearDirty();
  EXPECT_EQ(l.Invalidate(""), 2);
  // Spans are kept per screen row and exclude their right end: the 6 pixels from x = 1 give {1,
  // 7}.
  EXPECT_EQ(d.Span(2), (DirtySpan{1, 7}));   // the background, moved by the origin
  EXPECT_EQ(d.Span(12), (DirtySpan{41, 51}));
  // A minimum not below the maximum means that nothing in the row is dirty. Row 22 belongs to the
  // named control, at 20 plus the origin's 2.
  EXPECT_TRUE(d.Span(22).min >= d.Span(22).max);
  d.ClearDirty();
  l.Invalidate("named");
  EXPECT_EQ(d.Span(22), (DirtySpan{21, 31}));
  EXPECT_TRUE(d.Span(2).min >= d.Span(2).max);
  d.ClearDirty();
  l.Invalidate(nullptr);
  EXPECT_EQ(d.Span(12), (DirtySpan{41, 51}));
  EXPECT_EQ(d.Span(22), (DirtySpan{21, 31}));

  // The background at a fade.
  screen.Fill(0);
  // The whole screen is marked so that the spans left by the calls above have no say in this
  // comparison.
  d.MarkAllDirty();
  // Index -1 stands for the background. A fade of 0.5 gives alpha 127, the 0x7F of the Blit below.
  l.DrawControl(-1, 0.5f, 0, 0.0f);
  SmallScreen expected(64, 32);
  expected.Fill(0);
  CImage32 bg(&expected.display(), "system\\layout\\bg.png");
  bg.Blit(1, 2, 6, 5, 0, 0, 0x7FFFFFFF);
  EXPECT_EQ(screen.Copy(), expected.Copy());
}

TEST_F(SceneLayoutTest, HostileNumbersDrawNothingAndDoNotOverflow) {
  CSceneLayout& l = Load(
      "CONTROL\nNAME zero\nPOS 5 5 5 9\nIMAGE btn.png\nCONTROL END\n"
      "CONTROL\nNAME huge\nPOS -2147483648 -2147483648 2147483647 2147483647\nIMAGE btn.png\n"
      "SRC 2147483647 -2147483648\nCONTROL END\n"
      "CONTROL\nNAME big\nPOS 0 0 99999999999 4\nIMAGE btn.png\nSRC -2147483648 0\nALPHA 99999999999\nCONTROL END\n");
  screen.Fill(0);
  // A cell of a zero-width control: one column, nothing to divide by, nothing to draw.
  l.Draw("zero", 1.0f, 7, 0.0f);
  EXPECT_EQ(screen.Copy(), std::vector<std::uint32_t>(64 * 32, 0u));
  // These calls have no expectation of their own and pass by finishing. Signed overflow, or
  // converting 1e30 to int, would be undefined behaviour, which a sanitizer build shows best.
  for (int cell : {0, 5, -5, INT_MAX, INT_MIN})
    for (float shift : {0.0f, 1.0f, -1e30f, 1e30f}) l.Draw(nullptr, 1.0f, cell, shift);
  l.SetOrigin(INT_MAX, INT_MIN);
  l.Draw(nullptr, 1.0f, 3, 0.5f);
  l.Invalidate(nullptr);
  const char* names[] = {"huge", "big", "zero"};
  // "huge" comes first because its top is far above 0. The result is its index in names, not its
  // control index, which is 1.
  EXPECT_EQ(l.NextControl(names, 3, -1, 1), 0);
  EXPECT_EQ(l.Control(2).alpha, 255);
  // Positions are held far past any screen but small enough for a screen to add two of them.
  EXPECT_EQ(l.Control(1).rect.left, -(1 << 24));
  EXPECT_EQ(l.Control(1).rect.bottom, 1 << 24);
  EXPECT_EQ(l.Control(2).rect.right, 1 << 24);
  EXPECT_EQ(l.Control(1).srcX, 1 << 24);
}

}  // namespace
