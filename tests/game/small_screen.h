// A game on a small screen over the fake machine, initialised from the given settings and system
// entries and past its logo, with the screen's size and layer count given back to the process
// when it goes; its frame drawn in full, and pictures laid side by side into a strip for one
// golden picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/engine_globals.h"

namespace test {

class SmallScreenGame {
 public:
  // settingsUtf8 follows the rows of the screen size and the layer count.
  SmallScreenGame(int width, int height, int layers, const std::string& settingsUtf8, std::vector<ArcEntry> system)
      : w_(width), h_(height), savedW_(ScreenWidth), savedH_(ScreenHeight), savedLayers_(LayerCount),
        f_("画面解像度," + std::to_string(width) + "," + std::to_string(height) + "\r\nレイヤー数," + std::to_string(layers) +
               "\r\n" + settingsUtf8,
           std::move(system)) {
    EXPECT_TRUE(f_.game->LoadSettings());
    EXPECT_TRUE(f_.fake.window.Create(width, height));
    EXPECT_TRUE(f_.game->Initialize());
    f_.game->SetMode(MODE_SCRIPT);  // no logo: the scene the test sets up
  }
  ~SmallScreenGame() {
    f_.game.reset();
    ScreenWidth = savedW_;
    ScreenHeight = savedH_;
    LayerCount = savedLayers_;
  }
  SmallScreenGame(const SmallScreenGame&) = delete;
  SmallScreenGame& operator=(const SmallScreenGame&) = delete;

  CGame& g() { return *f_.game; }
  GameFixture& fixture() { return f_; }
  // The whole frame at the cursor, as the player would see it.
  std::vector<std::uint32_t> Frame(int x = 0, int y = 0) {
    g().MarkAllDirty();
    g().Render(x, y);
    return std::vector<std::uint32_t>(g().Pixels(), g().Pixels() + w_ * h_);
  }
  // A strip of 'columns' frames side by side, and one frame into its place.
  std::vector<std::uint32_t> Strip(int columns) const { return std::vector<std::uint32_t>(static_cast<std::size_t>(w_) * columns * h_); }
  void Paste(std::vector<std::uint32_t>& strip, const std::vector<std::uint32_t>& px, int column, int columns) const {
    for (int y = 0; y < h_; ++y)
      std::copy_n(px.begin() + y * w_, w_, strip.begin() + (static_cast<std::size_t>(y) * columns + column) * w_);
  }

 private:
  int w_, h_;
  int savedW_, savedH_, savedLayers_;
  GameFixture f_;
};

}  // namespace test
