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
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "xdg-open cannot be started for \"%s\"\n", target.c_str());
    return false;
  }
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace host
