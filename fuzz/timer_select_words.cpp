// Any bytes as the words of a timed choice (split at blanks; the first byte picks a rhythm of
// frames and keys): the stages, the countdown, the highlight and the result must stay inside
// their ranges, whatever the durations (saturated, summed in 64 bits) and however many stages.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/cp932.h"
#include "host/fake/fake_host.h"
#include "screens/timer_select_screen.h"
#include "tools/arc_writer.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// One game serves the whole run, set up in a fresh directory with a small archive as its data. The
// host is declared before the game built on it, so it is destroyed after it. A failed setup
// aborts, since no input could be judged without it.
struct World {
  World() {
    char dir[] = "/tmp/kov-fuzz-timer-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    const std::string settings = cp932::FromUtf8("項目,パラメータ\r\nタイトル,fuzz\r\n");
    const std::string layout = cp932::FromUtf8("SIZE 64 48\r\nCONTROL\r\nNAME \"選択0/2\"\r\nPOS 0 0 32 16\r\nCONTROL END\r\n");
    const std::string analog = "SIZE 8 8\r\nFRAME\r\nTIME 7\r\nFRAME END\r\nFRAME\r\nTIME 5\r\nFRAME END\r\n";
    const auto archive = BuildArchive({{"setting.csv", Bytes(settings)},
                                       {"TimerSelect\\bg.scn", Bytes(layout)},
                                       {"TimerSelect\\analog.anm", Bytes(analog)},
                                       {"TimerSelect\\bg.anm", Bytes(analog)}});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadSettings runs.
    std::ofstream("system", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), archive.size());
    game = std::make_unique<CGame>(fake.host);
    if (!game->LoadSettings() || !fake.window.Create(64, 48) || !game->Initialize()) std::abort();
  }
  host::FakeHost fake;
  std::unique_ptr<CGame> game;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  world.fake.events.RestartCounts();
  if (size == 0 || size > 2048) return 0;
  const std::uint8_t rhythm = data[0];
  std::vector<std::string> words{"TimerSelect"};
  std::string word;
  // Two separators in a row give an empty word, and the last word is added even when empty, so at
  // least one word follows the screen's name.
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == ' ' || data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  words.push_back(word);
  CGame& g = *world.game;
  CTimerSelectScreen s(g, words);
  std::int64_t choices = 0;
  for (const CChoiceGroup& stage : s.Stages()) {
    if (stage.choices.empty() || stage.duration < 0) __builtin_trap();
    choices += static_cast<std::int64_t>(stage.choices.size());
  }
  // -7 is no accepted result, so a run that ends without setting the variable trips the check
  // below.
  g.SetInt("TIMER_SELECT", -7);
  for (int step = 0; step < 64; ++step) {
    // Between 1 and 60 frames: a rhythm of 200 gives 21, 41, 51, 26 and 13, then starts over.
    const int frames = 1 + (rhythm >> (step % 5)) % 60;
    const int keys[4] = {host::vk::kUp, host::vk::kDown, 'A', host::vk::kReturn};
    // Before step 40 Up takes the place of Return, so the early steps confirm nothing. With rhythm
    // 0, step 3 picks Return but sends Up; the first real Return comes at step 51.
    if ((rhythm + step) % 3 == 0) s.OnKeyDown(keys[(rhythm + step) % 4 == 3 && step < 40 ? 0 : (rhythm + step) % 4], 1, 0);
    const int running = s.Update(frames, 0, 0);
    for (int d : s.Digits())
      if (d < 0 || d > 9) __builtin_trap();
    if (running == 0) {
      const int result = g.GetInt("TIMER_SELECT");
      // Results count through the choices of all stages together; -1 passes only when there are
      // choices.
      if (result < -1 || (choices > 0 && result >= choices) || (choices == 0 && result != 0)) __builtin_trap();
      return 0;
    }
    // The stage's sign is tested first, because the last test casts it to an index.
    if (s.CurrentStage() < 0 || s.Highlight() < 0 ||
        s.Highlight() >= static_cast<int>(s.Stages()[static_cast<std::size_t>(s.CurrentStage())].choices.size()))
      __builtin_trap();
  }
  // A choice still running after 64 steps is no failure, as a long duration can outlast them.
  return 0;
}
