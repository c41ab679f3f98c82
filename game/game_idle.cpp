// How long the game's loop may sleep. Every part of the game that changes by itself says for how
// many frames it stays as it is; whatever is not known to be still keeps the loop at every frame,
// so a new mode, screen task or effect that says nothing is updated as often as ever. Input,
// a lost picture and anything dirty wake the game at the next frame. Parts that change with the
// frames (waits, counters, animations, the game clock) must be counted here when the game may
// sleep while they run.
#include <algorithm>

#include "game/game.h"
#include "platform/engine_globals.h"

namespace {

// The first millisecond of frame n (frames of 1/60 s counted from 0 ms).
std::uint64_t FrameStartMs(std::uint64_t frame) { return (frame * 1000 + 59) / 60; }

// The frames the game sleeps at most: one tick never counts more.
constexpr int kMaxQuietFrames = 60;

}  // namespace

int CGame::QuietFrames() {
  if (clock_.inputSeen || clock_.resetPending || AnyDirty()) return 1;
  int quiet = kQuietForever;
  switch (modes_.mode) {
    case MODE_CLICK_WAIT:
    case MODE_PAGE_WAIT:
      if (waits_.autoMode) return 1;  // the auto counter runs
      break;
    case MODE_CHOICE:
      if (waits_.hovered == -2 || waits_.picked != -1) return 1;
      break;
    case MODE_TEXT:
    case MODE_WAIT_FRAMES:
      // The next character, or the end of the wait.
      if (modes_.waitLength <= 0 && !modes_.task) return 1;
      if (modes_.waitLength > 0) quiet = std::max(modes_.waitLength - modes_.waitElapsed, 1);
      break;
    default:
      return 1;
  }
  if (IsSkipping() || IsDemo() || IsUserPaused() || IsGameClockCounting() || detective_.clock.result != 0) return 1;
  if (modes_.task) quiet = std::min(quiet, modes_.task->QuietFrames());
  // The system screens, the prompt and the windows that open and close.
  const SystemScreenState& s = systemScreen_;
  if (IsSystemScreenOpen() || s.prompt || s.menuCounter != 0 || s.promptCounter != 0 || s.screenCounter != 0) return 1;
  if (waits_.choiceCounter != (modes_.mode == MODE_CHOICE ? WindowOpenFrames : 0)) return 1;
  const bool windowOpen = message_.visible && modes_.mode != MODE_CLICK_REGION;
  if (message_.openCounter != (windowOpen ? WindowOpenFrames : 0)) return 1;
  if (render_.screen.effect != 0) return 1;
  // Sound fades step with the frames.
  for (int c = 0; c < CHANNEL_COUNT; ++c) {
    const SoundChannel& ch = sound_.Channel(c);
    if (ch.fadeOutLength != 0 || ch.fadeInLength != 0) return 1;
  }
  // The mouth moves every 8 frames while a voice plays or text types out, and closes at such a
  // step once it stops.
  if (layers_.mouthFrame != 0 || modes_.mode == MODE_TEXT || sound_.IsChannelPlayingLocked(CHANNEL_VOICE))
    quiet = std::min(quiet, static_cast<int>(8 - (clock_.frameCounter & 7u)));
  if (notice_.frames > 0) quiet = std::min(quiet, notice_.frames);
  // Layers in a transition change every frame; pictures by their frames and blinks.
  for (int i = 0; i < layers_.Count(); ++i) {
    if (layers_.effect[i] != LAYER_NONE) return 1;
    if (layers_.current[i]) quiet = std::min(quiet, layers_.current[i]->QuietFrames());
    if (layers_.previous[i]) quiet = std::min(quiet, layers_.previous[i]->QuietFrames());
  }
  for (const auto& face : message_.faces)
    if (face) quiet = std::min(quiet, face->QuietFrames());
  return std::max(quiet, 1);
}

std::uint64_t CGame::NextWakeMs() {
  const int quiet = std::min(QuietFrames(), kMaxQuietFrames);
  std::uint64_t wake = FrameStartMs(clock_.previousTick * 60 / 1000 + static_cast<std::uint64_t>(quiet));
  if (ClickWaitIconShown()) wake = std::min(wake, ClickWaitIconChangeMs());
  return wake;
}

std::uint32_t CGame::TakeIdleWaitMs() {
  const std::uint64_t until = clock_.idleUntil;
  clock_.idleUntil = 0;
  const std::uint64_t now = host_.clock ? host_.clock->NowMs() : 0;
  return until > now ? static_cast<std::uint32_t>(std::min<std::uint64_t>(until - now, 1000)) : 0;
}
