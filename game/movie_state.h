// The movie that plays in MODE_MOVIE. Its player (the "graph") exists exactly while the game is
// in that mode: made on entering it, released on leaving it and by StopSound.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/movie_player.h"

struct MovieState {
  std::unique_ptr<CMoviePlayer> player;
  std::uint32_t number = 0;  // of the movie playing: its end notice carries it
  bool endPosted = false;    // that notice has gone to the event pump
};
