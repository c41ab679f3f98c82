#include "game/game.h"

#include <algorithm>

#include "host/random.h"
#include "platform/engine_globals.h"

int CGame::FrameDifference(std::uint64_t earlier, std::uint64_t later) {
  // 64-bit milliseconds: no wrap however long the machine has been up.
  const std::int64_t a = static_cast<std::int64_t>(earlier * 60 / 1000);
  const std::int64_t b = static_cast<std::int64_t>(later * 60 / 1000);
  return static_cast<int>(std::clamp<std::int64_t>(b - a, 0, 60));
}

bool CGame::Tick(int x, int y) {
  DispatchScope dispatch(*this, false);
  // A movie plays on while the window is in the background.
  if ((clock_.paused && modes_.mode != MODE_MOVIE) || !IsActive() || !IsDisplayReady()) return false;
  const std::uint64_t now = host_.clock->NowMs();
  const int frames = FrameDifference(clock_.previousTick, now);
  if (frames == 0) {
    // Sleep to the next frame boundary rather than waking every millisecond; when nothing can
    // change before a later one, the loop blocks in the host's wait until then (input ends it).
    const std::uint64_t nextFrame = ((now * 60 / 1000 + 1) * 1000 + 59) / 60;
    const std::uint64_t wake = std::max(NextWakeMs(), nextFrame);
    if (wake > nextFrame) clock_.idleUntil = wake;
    else host_.clock->SleepMs(static_cast<std::uint32_t>(std::max<std::uint64_t>(nextFrame - now, 1)));
    return true;
  }
  clock_.previousTick = now;
  textEntry_.justEnded = false;  // a key after this tick did not end the composition
  sound_.StepFades(frames);
  StepNotice(frames);
  StepMovie();
  if (modes_.mode == MODE_MOVIE) return true;
  Update(frames, x, y);
  AnimateLayers(frames);
  AnimateFaces(frames);
  if (modes_.mode == MODE_MOVIE) return true;
  clock_.inputSeen = false;
  MarkClickWaitIcon();
  // Nothing dirty, nothing to draw: a screen task draws every frame, as it may change by itself.
  if (AnyDirty() || modes_.task) {
    Render(x, y);
    ++clock_.renderedTicks;
  }
  if (clock_.resetPending) {
    const std::uint64_t later = host_.clock->NowMs();
    clock_.frameDebt += FrameDifference(clock_.previousTick, later);
    clock_.previousTick = later;
    clock_.resetPending = false;
  }
  Present();
  return true;
}

void CGame::Redraw(int x, int y) {
  if (!IsActive() || !IsDisplayReady() || modes_.mode == MODE_MOVIE) {
    if (host_.window && host_.window->IsCreated()) host_.window->Flip();
    return;
  }
  MarkAllDirty();
  Render(x, y);
  Present();
}

void CGame::SetPaused(bool paused) {
  clock_.paused = paused;
  // The focus coming back to the full screen ends a movie.
  if (!paused && modes_.mode == MODE_MOVIE && !IsWindowed()) Decide();
}

int CGame::ResetFrameClock() {
  const std::uint64_t now = host_.clock ? host_.clock->NowMs() : 0;
  const int frames = FrameDifference(clock_.previousTick, now);
  clock_.previousTick = now;
  clock_.resetPending = true;
  clock_.frameDebt += frames;
  return frames;
}

void CGame::Update(int frames, int x, int y) {
  // The click regions' pointer picture and caption follow the cursor.
  if (modes_.mode == MODE_CLICK_REGION && !IsSystemScreenOpen()) {
    const int px = systemScreen_.hoverX, py = systemScreen_.hoverY;
    MarkDirty({px - 16, py - 16, px + 32, py + 32});
    MarkDirty({x - 16, y - 16, x + 32, y + 32});
    if (message_.clickLayout) message_.clickLayout->Invalidate(nullptr);
  }
  InvalidateWindowButtons(x, y);
  // Layers in a transition or animating mark what they will change; so does a screen effect.
  InvalidateLayers();
  if (render_.screen.effect != 0) MarkAllDirty();
  ++render_.screen.update;
  StepChoiceWindow(frames);
  // While a system screen is open (or the game is paused) only the screens move.
  if (StepSystemScreens(frames)) return;
  if (StepGameClock(frames)) return;
  // The screen task; a finished task gives the game back to the script.
  if (modes_.task) {
    if (modes_.task->Update(frames, x, y) != 0) return;
    SetMode(MODE_SCRIPT);
  } else {
    EndTasklessScreenWait();
  }
  StepScreenEffect(frames);
  RunScript(frames, x, y);
}

int CGame::UpdateWait(int frames, int x, int y) {
  const int given = frames;
  // The mouth moves while a voice plays or text types out, stepping every 8 frames.
  if (((clock_.frameCounter + static_cast<std::uint32_t>(frames)) ^ clock_.frameCounter) & ~7u) {
    std::lock_guard<std::recursive_mutex> lock(sound_.SoundLock());
    const bool speaking = sound_.IsChannelPlaying(CHANNEL_VOICE) || modes_.mode == MODE_TEXT;
    SetMouthFrame(speaking ? host::Random() * 3 / 32768 : 0);
  }
  clock_.frameCounter += static_cast<std::uint32_t>(frames);
  StepModeWait(frames, x, y);
  if (modes_.waitLength != 0) {
    const int step = std::min(modes_.waitLength - modes_.waitElapsed, frames);
    modes_.waitElapsed += step;
    if (IsSkipping()) {
      modes_.waitElapsed = modes_.waitLength;
      EndLayerTransitions();
    }
    frames -= step;
    if (modes_.waitElapsed >= modes_.waitLength) {
      switch (modes_.mode) {
        case MODE_TEXT:
        case MODE_WAIT_FRAMES:
        case MODE_WAIT_SOUND:
          SetMode(MODE_SCRIPT);
          break;
        case MODE_TRANSITION_OUT:
        case MODE_TRANSITION_IN:
        case MODE_WINDOW:
        case MODE_LAYER_TRANSITION:
          // They keep their mode for the update in which they reached the end.
          if (step == 0) SetMode(MODE_SCRIPT);
          frames = 0;
          break;
        default:
          break;
      }
    }
  } else if (modes_.mode != MODE_SCRIPT) {
    frames = 0;
  }
  const int used = given - frames;
  StepMessageWindow(used);
  StepDateWindow(used);
  StepLayerTransitions(used);
  return frames;
}
