#pragma once

#include <functional>
#include <string>
#include <thread>

#include "host/host.h"

namespace host {

// One running copy per user, window class and caption: the first binds an abstract local socket
// named for them and listens; a later start connects, asks it to raise its window, and gives up.
class SocketSingleInstance final : public ISingleInstance {
 public:
  explicit SocketSingleInstance(std::function<void()> onRaiseRequest) : onRaise_(std::move(onRaiseRequest)) {}
  ~SocketSingleInstance() override;
  bool Claim(std::string_view windowClass, std::string_view cp932Caption) override;

 private:
  void Listen();
  std::function<void()> onRaise_;
  int listener_ = -1;
  std::thread thread_;
};

}  // namespace host
