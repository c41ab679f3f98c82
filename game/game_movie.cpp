// Movies: the MOVIE tag's files and the opening movie play full-size in the window while the
// game is in MODE_MOVIE. The movie tick shows their pictures; their end, like a click, Enter or
// Space, is the decide action that leaves the mode.
#include <cstdio>

#include "game/game.h"
#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/files.h"
#include "host/movie.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

bool CGame::CreateMovieGraph() {
  movie_.player.reset();
  ++movie_.number;
  movie_.endPosted = false;
  if (!host_.movies) return false;
  movie_.player = std::make_unique<CMoviePlayer>(sound_.Device());
  return true;
}

void CGame::ReleaseMovieGraph() { movie_.player.reset(); }

void CGame::PlayMovie(const std::string& path) {
  if (GetFileExtension(path) == "PSS") return;
  SetMode(MODE_MOVIE);
  std::string relative;
  {
    BaseFolderScope root(GetRootFolder());
    relative = MakeRelativePath(path);
  }
  // The game folder's own file, a regular one (a FIFO never blocks), read by the decoder alone.
  std::string why = host_.movies ? "no such regular file in the game folder" : "no movie decoder";
  std::unique_ptr<host::IMovieSource> source;
  if (auto file = host::InputFile::Open(relative); file && host_.movies)
    source = host_.movies->Open(host::MovieInputFromFile(std::move(file)), ScreenWidth, ScreenHeight, &why);
  if (!source) {
    // The mode stays: the picture stays as it was until a click, Enter or Space.
    std::fprintf(stderr, "movie \"%s\" cannot be played: %s\n", cp932::ToUtf8(relative).c_str(), why.c_str());
    return;
  }
  if (movie_.player)
    movie_.player->Start(std::move(source), CSoundChannels::VolumeToCentibels(GetConfig(CFG_VOLUME_BGM)));
}

bool CGame::PlayOpeningMovie() {
  const std::string movie = GetSetting("オープニングムービー"_sj, "");
  if (movie.empty() || GetFileExtension(movie) == "PSS") return false;
  PlayMovie(movie);
  return true;
}

void CGame::StepMovie() {
  if (modes_.mode != MODE_MOVIE || !movie_.player || !movie_.player->IsStarted()) return;
  CMoviePlayer& player = *movie_.player;
  if (const std::uint32_t* picture = player.TakePicture(host_.clock->NowMs()); picture && host_.window) {
    host_.window->Upload(picture, player.Width(), 0, 0, player.Width(), player.Height());
    host_.window->Flip();
  }
  if (!movie_.endPosted && host_.events && player.Ended()) {
    movie_.endPosted = true;
    host_.events->PostMovieEnd(movie_.number);
  }
}

void CGame::OnMovieEnd(std::uint32_t movie) {
  // One decide per movie: the notice of a movie that a click has already ended, or of an
  // earlier movie, is dropped.
  if (modes_.mode != MODE_MOVIE || !movie_.player || movie != movie_.number) return;
  Decide();
}
