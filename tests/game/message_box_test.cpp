// The engine's message boxes in its own window, on the modal layer: drawn over the frozen
// picture (golden pictures with the fake host's font), answered with keys and the pointer
// through the fake event pump, close requests under a box, boxes over boxes, repaints, the
// frame clock, and the machine's box before the window exists.
#include <gtest/gtest.h>

#include <functional>

#include "game/message_box.h"
#include "game/modal_widgets.h"
#include "game_fixture.h"
#include "golden_image.h"
#include "modal_scene.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"

namespace {

using host::MessageBoxButtons;
using host::MessageBoxResult;
namespace vk = host::vk;

class MessageBoxTest : public test::ModalScene {
 protected:
  const CMessageBox* Box() { return dynamic_cast<const CMessageBox*>(G().Modal().Top()); }
  void ClickButton(int i) { Click(Box()->ButtonRect(i)); }
  // Each time the modal loop blocks, the next step runs with the open box.
  void Steps(std::vector<std::function<void(const CMessageBox&)>> steps) {
    std::vector<std::function<void()>> plain;
    for (auto& step : steps)
      plain.push_back([this, step] {
        if (const CMessageBox* box = Box()) step(*box);
      });
    ModalScene::Steps(std::move(plain));
  }
  MessageBoxResult Ask(MessageBoxButtons buttons = MessageBoxButtons::kYesNo) {
    return G().ShowMessageBox("終了しますか？"_sj, "終了"_sj, buttons);
  }
};

// The question as first shown (はい lit), with the pointer over いいえ, and a long error text
// wrapped in an OK box: what the window showed each time, side by side.
TEST_F(MessageBoxTest, DrawnOverTheFrozenPictureAsItsGolden) {
  std::vector<std::vector<std::uint32_t>> shots;
  Rect bounds;
  Steps({[&](const CMessageBox& box) {
           shots.push_back(Window());
           bounds = box.Bounds();
           EXPECT_EQ(box.Lit(), 0);
           const Rect r = box.ButtonRect(1);
           Move(r.left + 2, r.bottom - 2);
         },
         [&](const CMessageBox& box) {
           shots.push_back(Window());
           EXPECT_EQ(box.Lit(), 1);
           Key(vk::kEscape);
         }});
  f_.fake.window.uploads.clear();
  EXPECT_EQ(Ask(), MessageBoxResult::kNo);
  // Only the box went to the window while it was open, and then the picture under it.
  ASSERT_FALSE(bounds.Empty());
  for (const auto& u : f_.fake.window.uploads) {
    EXPECT_GE(u.x, bounds.left);
    EXPECT_GE(u.y, bounds.top);
    EXPECT_LE(u.x + u.w, bounds.right);
    EXPECT_LE(u.y + u.h, bounds.bottom);
  }
  EXPECT_TRUE(Window() == picture_) << "the box stayed in the window";
  EXPECT_TRUE(BackBuffer() == picture_) << "the box stayed in the back buffer";

  Steps({[&](const CMessageBox& box) {
    shots.push_back(Window());
    EXPECT_EQ(box.Lines().size(), 2u);
    Key(vk::kReturn);
  }});
  EXPECT_EQ(G().ShowMessageBox("system\\window\\window.scn ファイルが開けません"_sj, "error", MessageBoxButtons::kOk),
            MessageBoxResult::kOk);
  EXPECT_TRUE(Window() == picture_);

  ASSERT_EQ(shots.size(), 3u);
  test::ExpectGoldenPng("modal", "message_boxes", Strip(shots), kW * 3, kH);
}

TEST_F(MessageBoxTest, AnsweredWithKeys) {
  struct Case {
    MessageBoxButtons buttons;
    std::vector<std::pair<int, std::uint32_t>> keys;
    MessageBoxResult want;
  } cases[] = {
      {MessageBoxButtons::kYesNo, {{vk::kReturn, 0}}, MessageBoxResult::kYes},
      {MessageBoxButtons::kYesNo, {{vk::kSpace, 0}}, MessageBoxResult::kYes},
      {MessageBoxButtons::kYesNo, {{vk::kEscape, 0}}, MessageBoxResult::kNo},
      {MessageBoxButtons::kYesNo, {{vk::kRight, 0}, {vk::kReturn, 0}}, MessageBoxResult::kNo},
      {MessageBoxButtons::kYesNo, {{vk::kLeft, 0}, {vk::kSpace, 0}}, MessageBoxResult::kNo},  // wraps around
      {MessageBoxButtons::kYesNo, {{vk::kTab, 0}, {vk::kTab, 0}, {vk::kReturn, 0}}, MessageBoxResult::kYes},
      {MessageBoxButtons::kYesNo, {{vk::kDown, 0}, {vk::kUp, 0}, {vk::kReturn, 0}}, MessageBoxResult::kYes},
      {MessageBoxButtons::kYesNo, {{vk::kDown, host::kKeyWasDown}, {vk::kReturn, 0}}, MessageBoxResult::kNo},
      // Keys held down from the game do not answer.
      {MessageBoxButtons::kYesNo, {{vk::kReturn, host::kKeyWasDown}, {vk::kEscape, 0}}, MessageBoxResult::kNo},
      {MessageBoxButtons::kYesNo, {{vk::kEscape, host::kKeyWasDown}, {vk::kReturn, 0}}, MessageBoxResult::kYes},
      {MessageBoxButtons::kYesNo, {{'Y', 0}, {'N', 0}, {vk::kReturn, 0}}, MessageBoxResult::kYes},
      {MessageBoxButtons::kOk, {{vk::kReturn, 0}}, MessageBoxResult::kOk},
      {MessageBoxButtons::kOk, {{vk::kEscape, 0}}, MessageBoxResult::kOk},
      {MessageBoxButtons::kOk, {{vk::kRight, 0}, {vk::kSpace, 0}}, MessageBoxResult::kOk},
  };
  int i = 0;
  for (const Case& c : cases) {
    for (auto [key, flags] : c.keys) Key(key, flags);
    const int waits = Events().waits;
    EXPECT_EQ(Ask(c.buttons), c.want) << "case " << i;
    EXPECT_EQ(Events().waits, waits + 1) << "case " << i;  // answered by the queued keys alone
    EXPECT_TRUE(Window() == picture_) << "case " << i;
    ++i;
  }
}

TEST_F(MessageBoxTest, KeysUnderABoxDoNotReachTheGame) {
  G().SetMode(MODE_CLICK_WAIT);  // a wait the game can be saved in
  Key('S');  // the quick-save key of the game
  Key(vk::kEscape);
  EXPECT_EQ(Ask(), MessageBoxResult::kNo);
  EXPECT_EQ(G().OpenScreen(), SCREEN_NONE);
  G().OnKeyDown('S', 1, 0);  // without a box the key asks to save
  EXPECT_EQ(G().OpenScreen(), SCREEN_QUICK_SAVE_PROMPT);
}

TEST_F(MessageBoxTest, AnsweredWithThePointer) {
  // A press and release on a button chooses it.
  Steps({[&](const CMessageBox&) { ClickButton(1); }});
  EXPECT_EQ(Ask(), MessageBoxResult::kNo);
  Steps({[&](const CMessageBox&) { ClickButton(0); }});
  EXPECT_EQ(Ask(), MessageBoxResult::kYes);
  Steps({[&](const CMessageBox&) { ClickButton(0); }});
  EXPECT_EQ(Ask(MessageBoxButtons::kOk), MessageBoxResult::kOk);

  // Released away from the button it was pressed on, nothing is chosen, but the light moved;
  // clicks beside the buttons, the right button and the wheel answer nothing.
  Steps({[&](const CMessageBox& box) {
           const Rect r = box.ButtonRect(1);
           Down(r.left + 1, r.top + 1);
           Up(box.Bounds().left + 1, box.Bounds().top + 1);
           Click(2, 2);
           Down(r.right + 1, r.top + 1);
           Up(r.left + 1, r.top + 1);
           Events().Push([](host::IWindowEvents& t) { t.OnRButtonDown(host::kMouseRight, 1, 1); });
           Events().Push([](host::IWindowEvents& t) { t.OnMouseWheel(0, -120, 1, 1); });
         },
         [&](const CMessageBox& box) {
           EXPECT_EQ(box.Lit(), 1);
           EXPECT_FALSE(box.IsDone());
           Key(vk::kReturn);
         }});
  EXPECT_EQ(Ask(), MessageBoxResult::kNo);
  EXPECT_EQ(next_, 2u);
}

TEST_F(MessageBoxTest, ACloseRequestUnderABoxAnswersNo) {
  // Nothing is pressed: the fake pump's close request comes.
  EXPECT_EQ(Ask(), MessageBoxResult::kNo);
  EXPECT_EQ(Ask(MessageBoxButtons::kOk), MessageBoxResult::kOk);
  EXPECT_TRUE(Events().queue.empty());

  // A close request that comes after the answer goes on to the game.
  Key(vk::kReturn);
  Events().PostClose();
  EXPECT_EQ(Ask(), MessageBoxResult::kYes);
  ASSERT_EQ(Events().queue.size(), 1u);
  test::ClosingFrame frame;
  Events().DispatchPending(frame);
  EXPECT_TRUE(frame.closed);
}

TEST_F(MessageBoxTest, ABoxAskedUnderABoxShowsOnTopAndAnswersFirst) {
  std::vector<std::uint32_t> outer;
  MessageBoxResult inner = MessageBoxResult::kNo;
  Steps({[&](const CMessageBox&) {
           outer = Window();
           EXPECT_TRUE(outer != picture_);
           inner = G().ShowMessageBox("セーブに失敗しました"_sj, "セーブ"_sj, MessageBoxButtons::kOk);
           // The outer box is back as it was, and still waits for its answer.
           EXPECT_TRUE(Window() == outer);
           EXPECT_EQ(G().Modal().Depth(), 1);
           Key(vk::kEscape);
         },
         [&](const CMessageBox& box) {
           EXPECT_EQ(G().Modal().Depth(), 2);
           EXPECT_EQ(box.Text(), "セーブに失敗しました"_sj);
           EXPECT_TRUE(Window() != outer);
           Key(vk::kReturn);
         }});
  EXPECT_EQ(Ask(), MessageBoxResult::kNo);
  EXPECT_EQ(inner, MessageBoxResult::kOk);
  EXPECT_EQ(G().Modal().Depth(), 0);
  EXPECT_EQ(G().Modal().ShownCount(), 2);
  EXPECT_TRUE(Window() == picture_);
  EXPECT_TRUE(BackBuffer() == picture_);
}

TEST_F(MessageBoxTest, AnExposureOrAScreenSwitchPaintsTheBoxAgain) {
  std::vector<std::uint32_t> shown;
  Steps({[&](const CMessageBox&) {
           shown = Window();
           std::fill(f_.fake.window.picture.begin(), f_.fake.window.picture.end(), 0u);
           Events().Push([](host::IWindowEvents& t) { t.OnPaint(); });
         },
         [&](const CMessageBox&) {
           EXPECT_TRUE(Window() == shown) << "the exposed window was not painted again";
           // The fake window loses its picture with the mode change, as a real one may.
           Events().Push([](host::IWindowEvents& t) { t.OnToggleFullScreen(); });
         },
         [&](const CMessageBox&) {
           EXPECT_TRUE(f_.fake.window.fullScreen);
           EXPECT_TRUE(Window() == shown) << "the box was not sent again after the switch";
           Key(vk::kEscape);
         }});
  EXPECT_EQ(Ask(), MessageBoxResult::kNo);
  EXPECT_EQ(next_, 3u);
  EXPECT_TRUE(Window() == picture_);
}

TEST_F(MessageBoxTest, SpansTheGameHadPendingStayPending) {
  G().MarkDirty({10, 10, 30, 20});
  Key(vk::kReturn);
  EXPECT_EQ(Ask(), MessageBoxResult::kYes);
  EXPECT_EQ(G().Span(15), (DirtySpan{10, 30}));
  EXPECT_EQ(G().Span(kH / 2), (DirtySpan{kW, 0}));  // where the box was: shown again already
}

TEST_F(MessageBoxTest, TheGameDoesNotTickUnderABoxAndPlaysNoTimeAfterIt) {
  f_.folder.Write("scenario/wait.adv", test::Sj("<WAIT TIME=600>\n"));
  ASSERT_TRUE(G().OpenScript("scenario\\wait.adv", true));
  for (int i = 0; i < 10; ++i) {
    f_.fake.clock.now += 17;
    G().Tick(0, 0);
  }
  ASSERT_EQ(G().Mode(), MODE_WAIT_FRAMES);
  const int elapsed = G().WaitElapsed();
  ASSERT_GT(elapsed, 0);
  // Ten seconds pass under the box.
  Steps({[&](const CMessageBox&) {
    f_.fake.clock.now += 10000;
    Key(vk::kEscape);
  }});
  Ask();
  EXPECT_EQ(G().WaitElapsed(), elapsed);
  f_.fake.clock.now += 17;
  G().Tick(0, 0);
  EXPECT_LE(G().WaitElapsed(), elapsed + 2);
  EXPECT_EQ(G().Mode(), MODE_WAIT_FRAMES);
}

TEST_F(MessageBoxTest, EngineMessagesComeThroughTheBox) {
  Key(vk::kReturn);
  ShowErrorBox(&G(), "%s ファイルが開けません"_sj, "bg\\gone.png");
  EXPECT_EQ(G().Modal().ShownCount(), 1);
  EXPECT_TRUE(f_.fake.messageBox.shown.empty());
  // The quit question answered in the window.
  Key(vk::kRight);
  Key(vk::kSpace);
  EXPECT_FALSE(G().ConfirmQuit());
  Key(vk::kReturn);
  EXPECT_TRUE(G().ConfirmQuit());
  EXPECT_EQ(G().Modal().ShownCount(), 3);
  EXPECT_TRUE(f_.fake.messageBox.shown.empty());
}

TEST(MessageBoxFallback, BeforeTheWindowTheMachineAsksAndWithoutAnyBoxTheAnswerIsNo) {
  test::GameFixture f("");
  ASSERT_TRUE(f.game->LoadSettings());
  f.fake.messageBox.answers = {MessageBoxResult::kYes};
  EXPECT_EQ(f.game->ShowMessageBox("q"_sj, "c"_sj, MessageBoxButtons::kYesNo), MessageBoxResult::kYes);
  ASSERT_EQ(f.fake.messageBox.shown.size(), 1u);
  EXPECT_EQ(f.game->Modal().ShownCount(), 0);

  host::Host bare;
  CDisplay display(bare);
  testing::internal::CaptureStderr();
  EXPECT_EQ(display.ShowMessageBox("終了しますか？"_sj, "終了"_sj, MessageBoxButtons::kYesNo), MessageBoxResult::kNo);
  ShowErrorBox(&display, "%d", 7);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("終了: 終了しますか？"), std::string::npos) << err;
  EXPECT_NE(err.find("answered no"), std::string::npos) << err;
  EXPECT_NE(err.find("error: 7\n"), std::string::npos) << err;
}

TEST(ModalWidgets, TextWrapsByCharactersWithinTheWidth) {
  test::GameFixture f("");
  CDisplay& display = *f.game;
  display.CreateBackBuffer(64, 64);
  CGlyphCache font(&display, "ＭＳ ゴシック"_sj, 16);  // full width 16, half width 8
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;  // UTF-8
  } cases[] = {
      {"あいうえお", 48, {"あいう", "えお"}},
      {"あいう", 48, {"あいう"}},
      {"ソソソソ", 32, {"ソソ", "ソソ"}},  // the trail byte 0x5C stays with its lead byte
      {"ab\ncd\r\ne", 100, {"ab", "cd", "e"}},
      {"abcd efgh", 32, {"abcd", "efgh"}},  // the space that would start a line goes
      {"a\n\nb\n", 100, {"a", "", "b"}},
      {"あx", 8, {"あ", "x"}},  // wider than the width: a line of its own
      {"", 100, {""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const std::string& line : WrapText(font, test::Sj(c.text), c.width)) got.push_back(cp932::ToUtf8(line));
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

}  // namespace
