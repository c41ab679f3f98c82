#include "host/sdl/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace host {

namespace {

// Abstract socket address: no file to clean up, released when the process ends.
socklen_t MakeAddress(sockaddr_un& addr, std::string_view windowClass, std::string_view caption) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // Windows are found on the user's own desktop: the display is part of the key.
  std::string key(windowClass);
  key.push_back('\n');
  key.append(caption);
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    key.push_back('\n');
    if (const char* value = std::getenv(variable)) key.append(value);
  }
  std::size_t hash = std::hash<std::string>{}(key);
  char name[96];
  int n = std::snprintf(name, sizeof name, "kov-script-window/%u/%016zx", static_cast<unsigned>(::getuid()), hash);
  std::memcpy(addr.sun_path + 1, name, static_cast<std::size_t>(n));
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(n));
}

}  // namespace

SocketSingleInstance::~SocketSingleInstance() {
  if (listener_ >= 0) {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
}

bool SocketSingleInstance::Claim(std::string_view windowClass, std::string_view cp932Caption) {
  sockaddr_un addr;
  socklen_t len = MakeAddress(addr, windowClass, cp932Caption);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;  // without sockets the rule cannot hold; let the game run
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(fd, 4) == 0) {
    listener_ = fd;
    thread_ = std::thread([this] { Listen(); });
    return true;
  }
  ::close(fd);
  // Taken: ask the first copy to come forward.
  int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client >= 0) {
    if (::connect(client, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
      const char request = 'R';
      (void)!::write(client, &request, 1);
    }
    ::close(client);
  }
  return false;
}

void SocketSingleInstance::Listen() {
  for (;;) {
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR) continue;
      return;  // shut down
    }
    // Only a process of the same user may bring the window forward.
    ucred cred{};
    socklen_t credLen = sizeof cred;
    char request = 0;
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 && cred.uid == ::getuid() &&
        ::read(client, &request, 1) == 1 && request == 'R')
      onRaise_();
    ::close(client);
  }
}

}  // namespace host
