// The game program: kov_game [--notices] [GAME_FOLDER]. Plays the game in GAME_FOLDER, by default the folder
// that holds the program. A folder that is not there, or no display to open the window on, ends
// it at once with one line on standard error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/game_app.h"
#include "host/sdl/sdl_host.h"

namespace {

// Why the game folder cannot be played, or empty when it can be entered.
std::string FolderProblem(const std::string& folder) {
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return "";
  const bool exists = std::filesystem::exists(folder, ec);
  return "the game folder \"" + folder + (exists ? "\" is not a folder" : "\" does not exist");
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  bool notices = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("usage: %s [--notices] [GAME_FOLDER]\n", argv[0]);
      return 0;
    }
    // The notices of EXP and the vibration call shown as a line at the top left.
    if (std::strcmp(argv[i], "--notices") == 0) {
      notices = true;
      continue;
    }
    if (!folder.empty()) {
      std::fprintf(stderr, "usage: %s [--notices] [GAME_FOLDER]\n", argv[0]);
      return 2;
    }
    folder = argv[i];
  }
  if (const std::string problem = FolderProblem(folder); !problem.empty()) {
    std::fprintf(stderr, "kov_game: %s\n", problem.c_str());
    return 1;
  }
  // Before anything else of the game, and before it claims to be the one running copy.
  host::SdlHost machine;
  if (!machine.HasVideo()) {
    std::fprintf(stderr, "kov_game: %s\n", machine.VideoError().c_str());
    return 1;
  }
  CGameApp app(machine.Get(), folder, notices);
  return app.Run();
}
