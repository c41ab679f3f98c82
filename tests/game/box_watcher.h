// The game's in-window message boxes as a player meets them on the fake machine: whenever the
// modal loop blocks under a box not seen before, the box is recorded and answered with the next
// queued key (0, or none queued: nothing is pressed, and the fake pump's close request answers
// it with いいえ or OK).
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "game/game.h"
#include "game/message_box.h"
#include "host/fake/fake_host.h"

namespace test {

class BoxWatcher {
 public:
  // game: the game whose boxes are watched, asked for anew each time (it may be made later).
  BoxWatcher(host::FakeHost& fake, std::function<CGame*()> game) : fake_(fake), game_(std::move(game)) {
    fake_.events.onIdleWait = [this] { Look(); };
  }
  BoxWatcher(host::FakeHost& fake, CGame& game) : BoxWatcher(fake, [&game] { return &game; }) {}
  ~BoxWatcher() { fake_.events.onIdleWait = nullptr; }
  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  std::vector<host::FakeMessageBox::Shown> shown;
  std::deque<int> keys;  // the key that answers each box, in order

 private:
  void Look() {
    CGame* game = game_();
    const auto* box = game ? dynamic_cast<const CMessageBox*>(game->Modal().Top()) : nullptr;
    if (!box || game->Modal().ShownCount() == seen_) return;
    seen_ = game->Modal().ShownCount();
    shown.push_back({box->Text(), box->Caption(), box->Buttons()});
    if (keys.empty()) return;
    const int key = keys.front();
    keys.pop_front();
    if (key != 0) fake_.events.Push([key](host::IWindowEvents& t) { t.OnKeyDown(key, 1, 0); });
  }

  host::FakeHost& fake_;
  std::function<CGame*()> game_;
  int seen_ = 0;
};

}  // namespace test
