// A machine for the tests: a clock they advance, a window that records what it shows, events
// they queue, message boxes with scripted answers, movies that play a script.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/fake/fake_audio.h"
#include "host/fake/fake_fonts.h"
#include "host/fake/fake_movies.h"
#include "host/host.h"

namespace host {

class FakeClock final : public IClock {
 public:
  std::uint64_t NowMs() override { return now; }
  void SleepMs(std::uint32_t ms) override {
    now += ms;
    slept += ms;
  }
  std::uint64_t now = 0;
  std::uint64_t slept = 0;
};

class FakeWindow final : public IWindow {
 public:
  bool Create(int w, int h) override;
  void Show() override { shown = true; }
  void Destroy() override {
    created = false;
    shown = false;
  }
  bool IsCreated() const override { return created; }
  void SetCaption(std::string_view c) override { caption = std::string(c); }
  std::string Caption() const override { return caption; }
  void Raise() override { ++raised; }
  bool SetFullScreen(bool f) override;
  void Upload(const std::uint32_t* pixels, int stride, int x, int y, int w, int h) override;
  bool Flip() override {
    ++flips;
    bool ok = !lost;
    lost = false;
    return ok;
  }
  bool CursorPosition(int* x, int* y) const override {
    *x = cursorX;
    *y = cursorY;
    return created;
  }
  void WarpCursor(int x, int y) override {
    cursorX = x;
    cursorY = y;
    ++warps;
  }
  void CapturePointer(bool capture) override {
    captured = capture;
    ++captureChanges;
  }
  void SetCursorShape(CursorShape shape) override {
    cursorShape = shape;
    ++cursorChanges;
  }
  bool HasFocus() const override { return created && focused; }
  bool PointerInside() const override { return created && pointerInside; }
  bool IsShiftHeld() const override { return shiftHeld; }
  bool IsControlHeld() const override { return controlHeld; }
  std::string VideoDriverName() const override { return "fake"; }
  std::string RenderDriverName() const override { return "fake"; }

  bool created = false, shown = false, fullScreen = false, failFullScreen = false, lost = false;
  int width = 0, height = 0, raised = 0, flips = 0, cursorX = 0, cursorY = 0, warps = 0;
  // The keyboard and the pointer as a test sets them.
  bool focused = true, pointerInside = true, shiftHeld = false, controlHeld = false;
  bool captured = false;  // the pointer is held for a drag
  int captureChanges = 0;
  CursorShape cursorShape = CursorShape::kGame;
  int cursorChanges = 0;
  std::string caption;
  std::vector<std::uint32_t> picture;  // what the window shows, width x height
  struct Rect {
    int x, y, w, h;
  };
  std::vector<Rect> uploads;
};

// Events queued by a test, delivered by the game's loop (and by the modal loop of a box or
// dialog the game shows in its window).
class FakeEventPump final : public IEventPump {
 public:
  using Event = std::function<void(IWindowEvents&)>;
  void DispatchPending(IWindowEvents& target) override;
  void WaitAndDispatch(IWindowEvents& target) override;
  // With nothing queued the clock moves on by the timeout (the loop's next pass delivers what a
  // test queues then); with events queued it returns at once.
  void WaitAndDispatchFor(IWindowEvents& target, std::uint32_t timeoutMs) override;
  void PostClose() override {
    queue.push_back([](IWindowEvents& t) { t.OnClose(); });
  }
  void PostTerminate() override {
    queue.push_back([](IWindowEvents& t) { t.OnTerminate(); });
  }
  void PostMovieEnd(std::uint32_t movie) override {
    queue.push_back([movie](IWindowEvents& t) { t.OnMovieEnd(movie); });
  }
  void Push(Event e) { queue.push_back(std::move(e)); }
  // Starts the counts that the limits below are checked against again. A fuzzer that keeps one
  // game across its inputs calls it for each input, so that a limit stands for a hang within
  // one input (an error box waits once) and not for the length of the whole run.
  void RestartCounts() { waits = timedWaits = passes = 0; }

  std::deque<Event> queue;
  int waits = 0;          // how often the loop blocked
  int timedWaits = 0;     // how often it slept in WaitAndDispatchFor, and for how long in all
  std::uint64_t timedWaitMs = 0;
  FakeClock* clock = nullptr;  // advanced by timed waits; the fake host sets it
  int passes = 0;         // how often the loop delivered pending events
  // A loop that blocks or passes more often than these has hung: the test aborts.
  int maxWaits = 10000;
  int maxPasses = 1000000;
  // Called at each pass of the loop before pending events are delivered, with the pass number.
  std::function<void(int)> onPass;
  // Called when the loop would block with nothing queued; a test queues the next events here.
  // Without any, a close request is delivered: it answers a box in the window with no.
  std::function<void()> onIdleWait;
};

class FakeMessageBox final : public IMessageBox {
 public:
  MessageBoxResult Show(std::string_view text, std::string_view caption, MessageBoxButtons buttons) override {
    shown.push_back({std::string(text), std::string(caption), buttons});
    if (buttons == MessageBoxButtons::kOk) return MessageBoxResult::kOk;
    if (answers.empty()) return MessageBoxResult::kNo;
    MessageBoxResult r = answers.front();
    answers.pop_front();
    return r;
  }
  struct Shown {
    std::string text, caption;
    MessageBoxButtons buttons;
  };
  std::vector<Shown> shown;
  std::deque<MessageBoxResult> answers;  // for yes/no questions; "no" when empty
};

// Text input as the game asks for it; the test delivers the text and compositions as events.
class FakeTextInput final : public ITextInput {
 public:
  void Start() override {
    started = true;
    ++starts;
  }
  void Stop() override {
    started = false;
    ++stops;
  }
  bool IsStarted() const override { return started; }
  void SetCandidateRect(int x, int y, int w, int h) override { candidate = {x, y, w, h}; }

  bool started = false;
  int starts = 0, stops = 0;
  FakeWindow::Rect candidate{0, 0, 0, 0};
};

// Instances in one test process: claims by the same class and caption collide.
class FakeSingleInstance final : public ISingleInstance {
 public:
  bool Claim(std::string_view windowClass, std::string_view caption) override;
  std::set<std::string>* registry = nullptr;  // shared between fake hosts; own set when null
  std::function<void()> raiseOther;          // called when a claim collides
 private:
  std::set<std::string> own_;
};

// Records every target it is asked to open and the ones it would have opened.
class FakeUrlOpener final : public IUrlOpener {
 public:
  bool Open(std::string_view target) override {
    asked.emplace_back(target);
    if (!IsOpenableUrl(target)) return false;
    opened.emplace_back(target);
    return true;
  }
  std::vector<std::string> asked, opened;
};

struct FakeHost {
  FakeHost();
  FakeClock clock;
  FakeWindow window;
  FakeEventPump events;
  FakeMessageBox messageBox;
  FakeSingleInstance singleInstance;
  FakeAudioOutput audio;
  FakeFontFaces fonts;
  FakeTextInput textInput;
  FakeMovieDecoder movies;
  FakeUrlOpener urls;
  Host host;
};

}  // namespace host
