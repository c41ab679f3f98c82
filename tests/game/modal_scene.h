// A game in a 400 x 240 window on the fake machine, showing a gradient to see the frozen
// picture around a box or dialog, and the player's input queued for the modal loop. The steps
// of a test run each time the loop blocks under an open element; a step queues the events that
// follow, and without steps left the fake pump's close request comes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game_fixture.h"
#include "platform/engine_globals.h"
#include "start_screens.h"

namespace test {

// A frame that only notes the close and stop requests it is given: what reaches the game once
// the modal loop has passed them on.
struct ClosingFrame : host::IWindowEvents {
  bool closed = false, terminated = false;
  void OnLButtonDown(std::uint32_t, int, int) override {}
  void OnLButtonUp(std::uint32_t, int, int) override {}
  void OnRButtonDown(std::uint32_t, int, int) override {}
  void OnMouseMove(std::uint32_t, int, int) override {}
  void OnMouseWheel(std::uint32_t, int, int, int) override {}
  void OnKeyDown(int, int, std::uint32_t) override {}
  void OnToggleFullScreen() override {}
  void OnSetFocus() override {}
  void OnKillFocus() override {}
  void OnPaint() override {}
  void OnSize(host::SizeType) override {}
  void OnClose() override { closed = true; }
  void OnTerminate() override { terminated = true; }
};

class ModalScene : public ::testing::Test {
 protected:
  static constexpr int kW = 400, kH = 240;

  // settingsUtf8: rows of setting.csv after the screen size and the font size.
  explicit ModalScene(const std::string& settingsUtf8 = "")
      : f_("画面解像度,400,240\r\nフォントサイズ,16\r\n" + settingsUtf8, EmptyLayouts()) {
    EXPECT_TRUE(f_.game->LoadSettings());
    EXPECT_TRUE(f_.fake.window.Create(kW, kH));
    EXPECT_TRUE(f_.game->Initialize());
    test::SkipStartScreens(*f_.game);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        G().Pixels()[y * kW + x] = 0xFF000000u | static_cast<std::uint32_t>(x * 255 / kW) << 16 |
                                   static_cast<std::uint32_t>(y * 255 / kH) << 8 | 0x60u;
    G().MarkAllDirty();
    G().Present();
    picture_ = Window();
  }
  ~ModalScene() override {
    ScreenWidth = 800;
    ScreenHeight = 600;
  }

  CGame& G() { return *f_.game; }
  host::FakeEventPump& Events() { return f_.fake.events; }
  std::vector<std::uint32_t> Window() const { return f_.fake.window.picture; }
  std::vector<std::uint32_t> BackBuffer() { return {G().Pixels(), G().Pixels() + kW * kH}; }

  void Push(host::FakeEventPump::Event e) { Events().Push(std::move(e)); }
  void Key(int key, std::uint32_t flags = 0) {
    Push([=](host::IWindowEvents& t) { t.OnKeyDown(key, 1, flags); });
  }
  void Move(int x, int y, std::uint32_t flags = 0) {
    Push([=](host::IWindowEvents& t) { t.OnMouseMove(flags, x, y); });
  }
  void Down(int x, int y) {
    Push([=](host::IWindowEvents& t) { t.OnLButtonDown(host::kMouseLeft, x, y); });
  }
  void Up(int x, int y) {
    Push([=](host::IWindowEvents& t) { t.OnLButtonUp(0, x, y); });
  }
  void Click(int x, int y) {
    Down(x, y);
    Up(x, y);
  }
  void Click(const Rect& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

  void Steps(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    Events().onIdleWait = [this] {
      if (G().Modal().Top() && next_ < steps_.size()) steps_[next_++]();
    };
  }

  // The shots side by side, as one picture.
  static std::vector<std::uint32_t> Strip(const std::vector<std::vector<std::uint32_t>>& shots) {
    const std::size_t n = shots.size();
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(kW) * n * kH);
    for (std::size_t i = 0; i < n; ++i)
      for (int y = 0; y < kH; ++y)
        std::copy_n(shots[i].begin() + y * kW, kW, strip.begin() + (static_cast<std::size_t>(y) * n + i) * kW);
    return strip;
  }

  test::GameFixture f_;
  std::vector<std::uint32_t> picture_;
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;

 private:
  static std::vector<ArcEntry> EmptyLayouts() {
    std::vector<ArcEntry> entries;
    for (const char* n : {"window", "menu", "message", "date", "click"})
      entries.push_back({std::string("window\\") + n + ".scn", {}});
    return entries;
  }
};

}  // namespace test
