/*
 * Gives the test machine its window, event and single-instance behaviour and joins the fakes into
 * one Host. Pending and blocking delivery both end in DispatchPending, which empties one queue in
 * order, while timed waits move the shared clock instead of sleeping. Passes and waits are
 * counted, so a loop that never ends aborts the test.
 */
#include "host/fake/fake_host.h"

#include <cstdio>
#include <cstdlib>

namespace host {

bool FakeWindow::Create(int w, int h) {
  if (created || w <= 0 || h <= 0) return false;
  created = true;
  width = w;
  height = h;
  picture.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u);
  return true;
}

bool FakeWindow::SetFullScreen(bool f) {
  if (!created || (f && failFullScreen)) return false;
  fullScreen = f;
  // The switch marks the window lost, so the next Flip answers false once and clears the mark.
  lost = true;
  return true;
}

void FakeWindow::Upload(const std::uint32_t* pixels, int stride, int x, int y, int w, int h) {
  uploads.push_back({x, y, w, h});
  // The source is indexed by the same x and y as the window, so pixels is the origin of the whole
  // picture, not of the rectangle.
  for (int row = y; row < y + h && row < height; ++row)
    for (int col = x; col < x + w && col < width; ++col)
      picture[static_cast<std::size_t>(row) * width + col] = pixels[static_cast<std::size_t>(row) * stride + col];
}

void FakeEventPump::DispatchPending(IWindowEvents& target) {
  if (++passes > maxPasses) {
    std::fputs("FakeEventPump: the game loop never ended\n", stderr);
    std::abort();
  }
  if (onPass) onPass(passes);
  while (!queue.empty()) {
    // The event leaves the queue before it runs, so a handler may queue more or enter a nested
    // loop without getting this one twice.
    Event e = std::move(queue.front());
    queue.pop_front();
    e(target);
  }
}

void FakeEventPump::WaitAndDispatch(IWindowEvents& target) {
  if (++waits > maxWaits) {
    std::fputs("FakeEventPump: the game loop never ended\n", stderr);
    std::abort();
  }
  if (queue.empty() && onIdleWait) onIdleWait();
  // A test that queues nothing more gets a close request: the game's loop asks the quit
  // question, a box in the window answers no.
  if (queue.empty()) {
    queue.push_back([](IWindowEvents& t) { t.OnClose(); });
  }
  DispatchPending(target);
}

void FakeEventPump::WaitAndDispatchFor(IWindowEvents& target, std::uint32_t timeoutMs) {
  if (!queue.empty()) return;
  if (++timedWaits > maxPasses) {
    std::fputs("FakeEventPump: the game loop never ended\n", stderr);
    std::abort();
  }
  timedWaitMs += timeoutMs;
  if (clock) clock->now += timeoutMs;
}

bool FakeSingleInstance::Claim(std::string_view windowClass, std::string_view caption) {
  std::set<std::string>& names = registry ? *registry : own_;
  // The newline keeps the names apart: "ab" with "c" and "a" with "bc" give different keys.
  std::string key = std::string(windowClass) + '\n' + std::string(caption);
  if (names.insert(key).second) return true;
  if (raiseOther) raiseOther();
  return false;
}

FakeHost::FakeHost() {
  host.clock = &clock;
  host.window = &window;
  host.events = &events;
  events.clock = &clock;
  host.messageBox = &messageBox;
  host.singleInstance = &singleInstance;
  host.audio = &audio;
  host.fonts = &fonts;
  host.textInput = &textInput;
  host.movies = &movies;
  host.urls = &urls;
}

}  // namespace host
