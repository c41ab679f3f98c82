/*
 * Blocks the stop signals in the constructing thread, whose later threads inherit the mask, and
 * collects them with sigwait in one watcher thread. The destructor wakes and joins that watcher
 * before it restores the saved mask.
 */
#include "host/sdl/termination_signals.h"

#include <pthread.h>

namespace host {

namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

TerminationSignals::~TerminationSignals() {
  if (watcher_.joinable()) {
    // Set before the kill, so the woken watcher returns instead of calling onSignal.
    stopping_ = true;
    pthread_kill(watcher_.native_handle(), SIGTERM);  // wakes the wait; the signal stays blocked
    watcher_.join();
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void TerminationSignals::Watch(std::function<void()> onSignal) {
  watcher_ = std::thread([this, onSignal = std::move(onSignal)] {
    const sigset_t set = StopSignals();
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      if (stopping_) return;
      onSignal();
    }
  });
}

}  // namespace host
