// Measures how soon programs show their first picture: starts each COMMAND, watches the X
// server's screen and prints the milliseconds from the start (just before exec) to the first
// picture on the screen that is not all black, and to the first window mapped.
//
//   kov_first_frame [--runs N] [--timeout MS] [--poll] -- COMMAND [ARGS...] [-- COMMAND ...]
//
// Several commands are run in turns (A B A B ...), so that a busy moment of the machine falls on
// all of them alike. Each run ends the program (SIGTERM, SIGKILL after 3 s) and waits for the
// screen to be black again before the next one. The screen is checked whenever the server
// reports drawing on it (the DAMAGE extension), so that the watching itself costs the server
// nothing while nothing is drawn; --poll checks every millisecond instead.
//
// Output, one line per command on standard output:
//   FIRST_MEDIAN_MS WINDOW_MEDIAN_MS RUNS FIRST_MS...
// (a run without a picture counts as its timeout). Each run is also reported on standard error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The whole root window read through shared memory.
class RootImage {
 public:
  explicit RootImage(Display* display) : display_(display), root_(DefaultRootWindow(display)) {}
  ~RootImage() {
    if (image_) {
      XShmDetach(display_, &shm_);
      XDestroyImage(image_);
      shmdt(shm_.shmaddr);
    }
  }

  bool Open() {
    if (!XShmQueryExtension(display_)) return false;
    const int screen = DefaultScreen(display_);
    image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                             nullptr, &shm_, DisplayWidth(display_, screen), DisplayHeight(display_, screen));
    if (!image_) return false;
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    if (shm_.shmid < 0) return false;
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides have detached
    shm_.readOnly = False;
    if (image_->data == reinterpret_cast<char*>(-1) || !XShmAttach(display_, &shm_)) return false;
    colourMask_ = image_->red_mask | image_->green_mask | image_->blue_mask;
    return true;
  }

  // Whether any pixel of the screen is not black.
  bool ShowsPicture() {
    if (!XShmGetImage(display_, root_, image_, 0, 0, AllPlanes)) return false;
    if (image_->bits_per_pixel == 32) {
      const auto mask = static_cast<std::uint32_t>(colourMask_);
      for (int y = 0; y < image_->height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line);
        std::uint32_t any = 0;
        for (int x = 0; x < image_->width; ++x) any |= row[x];
        if (any & mask) return true;
      }
      return false;
    }
    for (int y = 0; y < image_->height; ++y)
      for (int x = 0; x < image_->width; ++x)
        if (XGetPixel(image_, x, y) & colourMask_) return true;
    return false;
  }

 private:
  Display* display_;
  Window root_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  unsigned long colourMask_ = 0;
};

struct RunResult {
  double firstMs = -1;   // -1: no picture before the timeout
  double windowMs = -1;  // -1: no window mapped
};

class Watcher {
 public:
  Watcher(Display* display, RootImage& screen, bool poll, double timeoutMs)
      : display_(display), screen_(screen), poll_(poll), timeoutMs_(timeoutMs) {
    int error = 0;
    if (!poll_ && XDamageQueryExtension(display_, &damageEvent_, &error)) {
      damage_ = XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportNonEmpty);
    } else {
      poll_ = true;
    }
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  }

  bool Polls() const { return poll_; }

  // Waits until the screen is all black (the previous program's window gone), at most 3 s.
  bool WaitForBlack() {
    const double until = NowMs() + 3000;
    while (NowMs() < until) {
      Drain(nullptr, 0);
      if (!screen_.ShowsPicture()) return true;
      usleep(20000);
    }
    return false;
  }

  RunResult Run(char** command) {
    RunResult result;
    Drain(nullptr, 0);
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      execvp(command[0], command);
      _exit(127);
    }
    if (pid < 0) return result;
    bool exited = false;
    bool check = true;  // the first look: a picture may already be there
    while (NowMs() - start < timeoutMs_) {
      if (check) {
        if (damage_) XDamageSubtract(display_, damage_, None, None);
        if (screen_.ShowsPicture()) {
          result.firstMs = NowMs() - start;
          break;
        }
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      // Drawing reported, or the next millisecond when polling (a window manager's drawing,
      // or one the server merged, is caught by the look every 50 ms).
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      if (XPending(display_) == 0) ::poll(&fd, 1, poll_ ? 1 : 50);
      check = Drain(&result.windowMs, start) || poll_ || fd.revents == 0;
    }
    if (!exited) Stop(pid);
    return result;
  }

 private:
  // Reads the pending events; true when one reported drawing. Notes the first map.
  bool Drain(double* windowMs, double start) {
    bool drawn = false;
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (damage_ && event.type == damageEvent_ + XDamageNotify) drawn = true;
      if (event.type == MapNotify && windowMs && *windowMs < 0) *windowMs = NowMs() - start;
    }
    return drawn;
  }

  static void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;
      usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  Display* display_;
  RootImage& screen_;
  bool poll_;
  double timeoutMs_;
  int damageEvent_ = 0;
  Damage damage_ = 0;
};

// Runs the commands in turns and prints their figures; the exit status.
int Measure(Display* display, int runs, double timeoutMs, bool poll, const std::vector<char**>& commands) {
  RootImage screen(display);
  if (!screen.Open()) {
    std::fprintf(stderr, "kov_first_frame: the X server has no shared-memory images\n");
    return 1;
  }
  Watcher watcher(display, screen, poll, timeoutMs);
  signal(SIGPIPE, SIG_IGN);

  std::vector<std::vector<double>> first(commands.size()), window(commands.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      if (!watcher.WaitForBlack()) {
        std::fprintf(stderr, "kov_first_frame: the screen does not turn black between runs\n");
        return 1;
      }
      const RunResult r = watcher.Run(commands[c]);
      std::fprintf(stderr, "%s: run %d: window %.1f ms, first picture %.1f ms\n", commands[c][0], run + 1, r.windowMs,
                   r.firstMs);
      first[c].push_back(r.firstMs < 0 ? timeoutMs : r.firstMs);
      if (r.windowMs >= 0) window[c].push_back(r.windowMs);
    }
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    std::printf("%.1f %.1f %d", Median(first[c]), Median(window[c]), runs);
    for (double ms : first[c]) std::printf(" %.1f", ms);
    std::printf("\n");
  }
  return 0;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--runs N] [--timeout MS] [--poll] -- COMMAND [ARGS...] [-- COMMAND ...]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  double timeoutMs = 10000;
  bool poll = false;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) timeoutMs = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--poll") == 0) poll = true;
    else return Usage(argv[0]);
  }
  // The commands: each begins after a "--"; the "--" are made the ends of their argument lists.
  std::vector<char**> commands;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") != 0) continue;
    argv[i] = nullptr;
    if (i + 1 < argc && std::strcmp(argv[i + 1], "--") != 0) commands.push_back(argv + i + 1);
  }
  if (commands.empty() || runs < 1 || timeoutMs <= 0) return Usage(argv[0]);

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "kov_first_frame: cannot open the display\n");
    return 1;
  }
  fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);  // not handed to the programs
  const int status = Measure(display, runs, timeoutMs, poll, commands);
  XCloseDisplay(display);
  return status;
}

