// The game program: kov_game [GAME_FOLDER]. Plays the game in GAME_FOLDER, by default the folder
// that holds the program.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/game_app.h"
#include "host/sdl/sdl_host.h"

int main(int argc, char** argv) {
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("usage: %s [GAME_FOLDER]\n", argv[0]);
      return 0;
    }
    if (!folder.empty()) {
      std::fprintf(stderr, "usage: %s [GAME_FOLDER]\n", argv[0]);
      return 2;
    }
    folder = argv[i];
  }
  host::SdlHost machine;
  CGameApp app(machine.Get(), folder);
  return app.Run();
}
