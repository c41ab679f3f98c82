// The real URL opener with a stand-in xdg-open on the PATH that notes its arguments and the
// files it was given, and takes its time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/xdg_url_opener.h"
#include "test_support.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(UrlOpener, XdgOpenGetsTheTargetAsItsOneArgumentWithoutAShellAndIsNotWaitedFor) {
  test::TempGameFolder folder;
  const std::filesystem::path bin = folder.Root() / "bin", log = folder.Root() / "args.txt";
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\n{ echo \"argc=$#\"; for a in \"$@\"; do echo \"arg=$a\"; done; echo \"fds=$(ls /proc/$$/fd | wc -l)\"; } >> '"
           << log.string() << "'\nsleep 2\n";
  }
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
  // Files the game holds open without close-on-exec: none of them may reach the opener.
  std::vector<int> held;
  for (int i = 0; i < 8; ++i) held.push_back(::open("/dev/null", O_RDONLY));
  host::XdgUrlOpener opener;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(opener.Open("https://example.org/a b;$(touch x)|c"));
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_FALSE(opener.Open("-x"));
  EXPECT_FALSE(opener.Open(""));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "the game never waits";
  for (int fd : held) ::close(fd);
  for (int i = 0; i < 150 && ReadAll(log).find("fds=") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  setenv("PATH", saved.c_str(), 1);
  const std::string args = ReadAll(log);
  EXPECT_EQ(args.substr(0, args.find("fds=")), "argc=1\narg=https://example.org/a b;$(touch x)|c\n") << "one call, one argument";
  EXPECT_FALSE(std::filesystem::exists(folder.Root() / "x")) << "no shell ran the target";
  // The standard streams and the shell's own files only.
  const auto at = args.find("fds=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LE(std::atoi(args.c_str() + at + 4), 6) << args;
}

}  // namespace
