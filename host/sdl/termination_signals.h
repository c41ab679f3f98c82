// The signals that ask a program to stop (SIGTERM, SIGHUP from a logout, SIGINT from a terminal),
// turned into a request the game's loop serves like a confirmed close, so that what the player
// has done since the last write reaches the disk.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace host {

class TerminationSignals {
 public:
  // Blocks the signals for this thread and every thread started after it: construct before any
  // other thread exists.
  TerminationSignals();
  // Stops the watcher and unblocks the signals again in the thread that made it.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Starts a thread that waits for the signals and calls onSignal (from that thread) for each.
  // Signals that came before are delivered at once.
  void Watch(std::function<void()> onSignal);

 private:
  sigset_t previous_;  // the mask before, given back when the watcher stops
  std::atomic<bool> stopping_{false};
  std::thread watcher_;
};

}  // namespace host
