// Plays a sound file of a game folder through the engine's sound channels on the SDL audio
// output, driving the fades at 60 frames a second as the game's tick does.
//
//   kov_play_sound GAME_FOLDER PATH [--channel N] [--loop] [--seconds S] [--fade-in F] [--fade-out-at S F]
//
// PATH is a game path ('\' separators), inside the folder's archives or loose beside them. The
// program ends when a non-looping sound has been heard out, or after S seconds. With SDL's disk
// driver (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw) the mixed output lands in a file.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "host/sdl/sdl_audio.h"
#include "platform/arc_manager.h"
#include "platform/paths.h"
#include "platform/sound_channels.h"
#include "tools/quiet_sound_game.h"

namespace {


int Usage() {
  std::fputs("usage: kov_play_sound GAME_FOLDER PATH [--channel N] [--loop] [--seconds S] [--fade-in F] "
             "[--fade-out-at S F]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  int channel = CHANNEL_BGM, fadeIn = 0, fadeOutFrames = 0;
  bool loop = false;
  double seconds = 600, fadeOutAt = -1;
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--channel" && i + 1 < argc) channel = std::atoi(argv[++i]);
    else if (a == "--loop") loop = true;
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--fade-in" && i + 1 < argc) fadeIn = std::atoi(argv[++i]);
    else if (a == "--fade-out-at" && i + 2 < argc) {
      fadeOutAt = std::atof(argv[++i]);
      fadeOutFrames = std::atoi(argv[++i]);
    } else return Usage();
  }
  if (!ChangeToProgramFolder(argv[1])) {
    std::fprintf(stderr, "cannot enter %s\n", argv[1]);
    return 1;
  }
  CArcManager::Instance().AddArchive("system_extension.dat", "");
  CArcManager::Instance().AddArchive("system", "system");

  QuietSoundGame game;
  host::SdlAudioOutput output;
  CSoundChannels sound(game);
  sound.StartSound(&output);
  for (int c = 0; c < CHANNEL_COUNT; ++c) sound.ApplyChannelVolume(c);
  sound.PlayAudio(argv[2], channel, loop, false, fadeIn, 100, true);
  // The output opens its device for the first sound.
  std::fprintf(stderr, "audio device: %s\n", output.HasDevice() ? "yes" : "none (silent)");
  if (!sound.IsChannelPlayingLocked(channel)) {
    std::fprintf(stderr, "%s does not play\n", argv[2]);
    return 1;
  }
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  long frames = 0;
  bool fadedOut = false;
  for (;;) {
    double t = std::chrono::duration<double>(clock::now() - start).count();
    if (t >= seconds) break;
    long due = static_cast<long>(t * 60);
    if (due > frames) {
      sound.StepFades(static_cast<int>(due - frames));
      frames = due;
    }
    if (!fadedOut && fadeOutAt >= 0 && t >= fadeOutAt) {
      sound.FadeOutChannel(channel, fadeOutFrames);
      fadedOut = true;
    }
    if (!sound.IsChannelPlayingLocked(channel)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::fprintf(stderr, "played %.2f s, %llu refills\n", std::chrono::duration<double>(clock::now() - start).count(),
               static_cast<unsigned long long>(sound.RefillCount(channel)));
  sound.StopSound();
  SDL_Quit();
  return 0;
}
