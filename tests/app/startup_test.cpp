// The real program ends at once, with one line on standard error and a failing status, when its
// game folder is not there or there is no display to open its window on.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

struct Outcome {
  int status = -1;
  std::string errors;  // what the program wrote on standard error
  double seconds = 0;
};

// Runs the program with the given environment changes (env(1) arguments) and game folder.
Outcome RunGame(const std::string& environment, const std::string& folder) {
  // A program that runs on is ended after ten seconds (and fails the test).
  const std::string command = "timeout 10 env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY " + environment + " SDL_AUDIODRIVER=dummy '" +
                              KOV_GAME_BINARY + "' '" + folder + "' 2>&1 >/dev/null";
  Outcome o;
  const auto start = std::chrono::steady_clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return o;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) o.errors += buffer;
  const int status = ::pclose(pipe);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

TEST(Startup, NoFolderOrNoDisplayEndsAtOnceWithOneLine) {
  struct Case {
    const char* environment;
    std::string folder;
    std::string line;
  };
  const Case cases[] = {
      {"DISPLAY=:99999", "/nonexistent/kov-game", "kov_game: the game folder \"/nonexistent/kov-game\" does not exist\n"},
      {"DISPLAY=:99999", KOV_DEMO_DIR, "kov_game: cannot open a window on the display \":99999\" (DISPLAY)\n"},
      {"-u DISPLAY", KOV_DEMO_DIR, "kov_game: no display to open a window on: DISPLAY is not set\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunGame(c.environment, c.folder);
    EXPECT_NE(o.status, 0) << c.line;
    EXPECT_EQ(o.errors, c.line);
    EXPECT_LT(o.seconds, 2.0) << c.line;
  }
}

}  // namespace
