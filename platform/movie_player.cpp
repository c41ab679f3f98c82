/*
 * Plays a movie with one decode thread that fills both a picture queue for the main thread and a
 * sound ring for the mixer. A picture slot goes from free_ to the decoder, into queued_, onto the
 * screen and back to free_; its index moves under lock_, while its pixels are decoded outside the
 * lock. TakePicture starts the clock and stores the movie time that Ended later compares, so Ended
 * cannot turn true for a healthy movie unless TakePicture keeps being called.
 */
#include "platform/movie_player.h"

#include <algorithm>
#include <chrono>

#include "platform/mix_ring.h"
#include "platform/sound_device.h"

namespace {

constexpr std::uint32_t kRingFrames = 1u << 17;  // about three seconds
constexpr std::int64_t kTimeLimitUs = std::int64_t{1} << 40;

// The clamp turns negative times into 0 and keeps the product near 4.8e16, well within 64 bits.
// 500000 us becomes 22050 frames.
std::uint64_t UsToFrames(std::int64_t us) {
  return static_cast<std::uint64_t>(std::clamp<std::int64_t>(us, 0, kTimeLimitUs)) * 44100 / 1000000;
}

}  // namespace

// ---- CMovieClock ----

void CMovieClock::Start(std::uint64_t nowMs) {
  *this = CMovieClock();
  lastNowMs_ = nowMs;
  soundMovedAtMs_ = nowMs;
}

std::int64_t CMovieClock::Time(std::uint64_t nowMs, std::int64_t soundMs) {
  // A nowMs that steps back counts as no time elapsed, so the unsigned difference cannot wrap.
  const std::int64_t elapsed = nowMs > lastNowMs_ ? static_cast<std::int64_t>(nowMs - lastNowMs_) : 0;
  lastNowMs_ = std::max(lastNowMs_, nowMs);
  if (soundMs >= 0) {
    if (soundMs != lastSoundMs_) {
      lastSoundMs_ = soundMs;
      soundMovedAtMs_ = lastNowMs_;
    }
    const std::int64_t since = static_cast<std::int64_t>(lastNowMs_ - soundMovedAtMs_);
    if (since <= kStallMs) {
      // The sound position moves in steps, so the time since its last change is added: position
      // 1000 seen 20 ms ago gives 1020, seen 80 ms ago 1050. If sound resumes behind time_, the
      // maximum holds the clock still until the sound catches up.
      time_ = std::max(time_, soundMs + std::min(since, kStepMs));
      return time_;
    }
  }
  // No sound, or a sound that stands still (an output that stopped): the monotonic clock.
  time_ += elapsed;
  return time_;
}

// ---- CMoviePlayer: the main thread ----

CMoviePlayer::CMoviePlayer(CSoundDevice* device) : device_(device) {}

// stop_ is set under lock_ so the decode thread cannot test it and then miss the wake-up.
// Interrupt precedes join because the thread may be inside a source read, and the ring outlives
// the thread that writes to it.
CMoviePlayer::~CMoviePlayer() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  if (source_) source_->Interrupt();
  if (thread_.joinable()) thread_.join();
  ring_.reset();
}

void CMoviePlayer::Start(std::unique_ptr<host::IMovieSource> source, int centibels) {
  if (source_ || !source) return;
  source_ = std::move(source);
  width_ = source_->Width();
  height_ = source_->Height();
  hasPicture_ = source_->HasPicture() && width_ > 0 && height_ > 0;
  // A missing track counts as ended from the outset, which lets Run finish without waiting for it.
  picturesEnded_ = !hasPicture_;
  if (source_->HasSound() && device_ && device_->IsInitialized()) {
    ring_ = std::make_unique<CMixRing>(*device_, kRingFrames);
    ring_->SetVolume(centibels);
  }
  soundEnded_ = !ring_;
  slots_.resize(kPictureSlots);
  for (int i = 0; hasPicture_ && i < kPictureSlots; ++i) {
    slots_[static_cast<std::size_t>(i)].pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    free_.push_back(i);
  }
  // Started last: the thread reads the fields set above, some of them without the lock.
  thread_ = std::thread([this] { Run(); });
}

// A track that has already ended counts as ready, so a movie with under 4410 frames (100 ms) of
// sound still starts. A failure also releases the wait.
bool CMoviePlayer::PrerolledLocked() const {
  const bool pictures = !hasPicture_ || !queued_.empty() || picturesEnded_;
  const bool sound = !ring_ || soundEnded_ || ring_->Written() >= kPrerollFrames;
  return failed_ || (pictures && sound);
}

std::int64_t CMoviePlayer::SoundMs() const { return static_cast<std::int64_t>(ring_->Played() * 1000 / 44100); }

const std::uint32_t* CMoviePlayer::TakePicture(std::uint64_t nowMs) {
  std::unique_lock<std::mutex> lock(lock_);
  if (!source_) return nullptr;
  if (!clockStarted_) {
    if (!PrerolledLocked()) return nullptr;
    clockStarted_ = true;
    clock_.Start(nowMs);
    // If the ring cannot join the mixer, ringPlaying_ stays false and the monotonic clock drives
    // the pictures.
    ringPlaying_ = ring_ && ring_->Start();
  }
  nowUs_ = clock_.Time(nowMs, ringPlaying_ ? SoundMs() : -1) * 1000;
  // The newest picture due; the ones before it are late and dropped.
  int due = -1;
  // With pictures at 0, 40 and 80 ms and the clock at 90, the first two return to free_ as dropped
  // and the third is shown.
  while (!queued_.empty() && slots_[static_cast<std::size_t>(queued_.front())].timeUs <= nowUs_) {
    if (due >= 0) {
      free_.push_back(due);
      ++dropped_;
    }
    due = queued_.front();
    queued_.pop_front();
  }
  if (due < 0) return nullptr;
  // The old picture is given up only once a new one replaces it, which keeps its pixels valid
  // while nothing is due.
  if (onScreen_ >= 0) free_.push_back(onScreen_);
  onScreen_ = due;
  ++shown_;
  endOfPictures_ = slots_[static_cast<std::size_t>(due)].timeUs + pictureStepUs_;
  lock.unlock();
  wake_.notify_all();
  return slots_[static_cast<std::size_t>(onScreen_)].pixels.data();
}

bool CMoviePlayer::Ended() {
  std::lock_guard<std::mutex> lock(lock_);
  if (failed_) return true;
  if (!clockStarted_) return false;
  // The last picture gets its full time: shown at 2000 ms with a 40 ms step, it ends at 2040.
  const bool pictures = !hasPicture_ || (picturesEnded_ && queued_.empty() && nowUs_ >= endOfPictures_);
  // A ring outside the mixer is not waited for, since its play position would never move.
  const bool sound = !ringPlaying_ || (soundEnded_ && ring_->Played() >= ring_->Written());
  return pictures && sound;
}

int CMoviePlayer::PicturesDropped() const {
  std::lock_guard<std::mutex> lock(lock_);
  return dropped_;
}

bool CMoviePlayer::Failed() const {
  std::lock_guard<std::mutex> lock(lock_);
  return failed_;
}

// ---- CMoviePlayer: the decode thread ----

void CMoviePlayer::Run() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (stop_ || failed_ || (picturesEnded_ && soundEnded_)) return;
    }
    // Sound comes first: a late picture can be dropped, but missing sound is heard as a gap.
    if (WantsSound()) {
      FeedSound();
      continue;
    }
    int slot = -1;
    if (WantsPicture(&slot)) {
      ReadPicture(slot);
      continue;
    }
    WaitForWork();
  }
}

bool CMoviePlayer::WantsSound() {
  std::lock_guard<std::mutex> lock(lock_);
  return ring_ && !soundEnded_ && ring_->Written() < ring_->Played() + kSoundAheadFrames;
}

void CMoviePlayer::FeedSound() {
  // piece_ holds interleaved samples while pieceTaken_ counts frames, hence the factor of two.
  if (pieceTaken_ * 2 >= piece_.size()) {
    std::int64_t timeUs = 0;
    const host::MovieRead r = source_->ReadSound(&piece_, &timeUs);
    if (r != host::MovieRead::kOk) {
      std::lock_guard<std::mutex> lock(lock_);
      (r == host::MovieRead::kEnd ? soundEnded_ : failed_) = true;
      return;
    }
    pieceAt_ = PlaceSound(timeUs, piece_.size() / 2);
    pieceTaken_ = 0;
  }
  // The ring may take only part of the piece; the remainder is offered on the next call.
  pieceTaken_ += ring_->Write(pieceAt_ + pieceTaken_, piece_.data() + pieceTaken_ * 2, piece_.size() / 2 - pieceTaken_);
}

std::uint64_t CMoviePlayer::PlaceSound(std::int64_t timeUs, std::size_t frames) {
  const std::uint64_t target = UsToFrames(timeUs);
  const std::uint64_t maxGap = UsToFrames(kMaxSoundGapUs);
  // With sound ending at frame 44100, a piece stamped 1.5 s goes to 66150, leaving a gap; one
  // stamped 3 s exceeds the one-second limit and goes to 44100.
  std::uint64_t at = soundEnd_;
  // The first piece may begin after a silence; a later one leaves a gap where its time says,
  // but overlaps and wild jumps of the timestamps are closed up.
  if (!soundPlaced_) at = std::min(target, maxGap);
  else if (target > soundEnd_ && target - soundEnd_ <= maxGap) at = target;
  soundPlaced_ = true;
  soundEnd_ = at + frames;
  return at;
}

std::int64_t CMoviePlayer::PlacePicture(std::int64_t timeUs) {
  // Pictures keep their order, and a jump of the timestamps waits no longer than the gap allows.
  std::int64_t t = std::clamp<std::int64_t>(timeUs, 0, kTimeLimitUs);
  // After a picture at 1000000 us, a stamp of 9000000 becomes 6000000 and one of 900000 becomes
  // 1000000.
  if (lastPictureUs_ < 0) t = std::min(t, kMaxPictureGapUs);
  else t = std::clamp(t, lastPictureUs_, lastPictureUs_ + kMaxPictureGapUs);
  if (lastPictureUs_ >= 0 && t > lastPictureUs_) pictureStepUs_ = t - lastPictureUs_;
  lastPictureUs_ = t;
  return t;
}

bool CMoviePlayer::WantsPicture(int* slot) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!hasPicture_ || picturesEnded_) return false;
  if (free_.empty()) DropLatePicture();
  if (free_.empty()) return false;
  *slot = free_.back();
  free_.pop_back();
  return true;
}

void CMoviePlayer::DropLatePicture() {
  // While nobody takes the pictures (the game does not tick), the sound goes on: a picture
  // that its successor has overtaken by the sound's clock makes room.
  if (!ringPlaying_ || queued_.size() < 2) return;
  // Once the second picture is due, TakePicture would skip the first anyway.
  if (slots_[static_cast<std::size_t>(queued_[1])].timeUs > SoundMs() * 1000) return;
  free_.push_back(queued_.front());
  queued_.pop_front();
  ++dropped_;
}

void CMoviePlayer::ReadPicture(int slot) {
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  std::int64_t timeUs = 0;
  // The slot is in neither list here, so the decoder can fill its pixels without holding up the
  // main thread.
  const host::MovieRead r = source_->ReadPicture(s.pixels.data(), &timeUs);
  std::lock_guard<std::mutex> lock(lock_);
  if (r == host::MovieRead::kOk) {
    s.timeUs = PlacePicture(timeUs);
    queued_.push_back(slot);
    return;
  }
  free_.push_back(slot);
  (r == host::MovieRead::kEnd ? picturesEnded_ : failed_) = true;
}

void CMoviePlayer::WaitForWork() {
  std::unique_lock<std::mutex> lock(lock_);
  if (stop_) return;
  // Woken when a picture slot comes free or the player stops; the ring drains without telling,
  // so the wait ends when it will want more sound.
  std::int64_t ms = 50;
  if (ring_ && !soundEnded_ && ringPlaying_) {
    const std::uint64_t ahead = ring_->Written() - std::min(ring_->Written(), ring_->Played());
    // 441 frames too many give 10 + 1 ms; the extra one rounds up so the ring has drained far
    // enough on waking. Taking the minimum above avoids unsigned wrap when play has overtaken the
    // writer.
    ms = ahead > kSoundAheadFrames ? static_cast<std::int64_t>((ahead - kSoundAheadFrames) * 1000 / 44100) + 1 : 1;
  }
  // No predicate is needed, as Run checks everything again. A slot freed just before the wait is
  // noticed within about 50 ms.
  wake_.wait_for(lock, std::chrono::milliseconds(std::clamp<std::int64_t>(ms, 1, 50)));
}
