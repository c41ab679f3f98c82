/*
 * Checks a target against the accepted schemes, spawns xdg-open on it and leaves the wait for its
 * exit to a detached thread.
 */
#include "host/sdl/xdg_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

extern char** environ;

namespace host {

bool XdgUrlOpener::Open(std::string_view utf8Target) {
  if (!IsOpenableUrl(utf8Target)) return false;
  std::string program = "xdg-open", target(utf8Target);
  char* argv[] = {program.data(), target.data(), nullptr};
  // The opener and the browser it starts keep none of the game's files, sockets or devices.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, and pid is valid only when that is 0.
  if (failed != 0) {
    std::fprintf(stderr, "xdg-open cannot be started for \"%s\"\n", target.c_str());
    return false;
  }
  // The pid is captured by value, because Open returns while the child may still run.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace host
