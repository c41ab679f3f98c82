// Movie playback: a decode thread reads a movie source ahead into a few queued pictures and the
// sound's ring in the mixer (the audio callback never decodes); the main thread takes, each
// frame, the picture due by the sound's clock (the monotonic one when there is no sound), late
// pictures being dropped, and learns when everything decoded has been seen and heard.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/movie.h"

class CMixRing;
class CSoundDevice;

// The movie's time in milliseconds: the sound's play position while it moves (carried on by the
// monotonic clock between the mixer's steps), else the monotonic clock from where the sound left
// it. It never goes back.
class CMovieClock {
 public:
  void Start(std::uint64_t nowMs);
  // soundMs: the sound's play position, or negative without sound.
  std::int64_t Time(std::uint64_t nowMs, std::int64_t soundMs);

  // A sound position that has not moved for this long no longer drives the clock.
  static constexpr std::int64_t kStallMs = 250;
  // At most this much is added to a sound position between two steps of the mixer.
  static constexpr std::int64_t kStepMs = 50;

 private:
  std::uint64_t lastNowMs_ = 0;
  std::int64_t lastSoundMs_ = -1;
  std::uint64_t soundMovedAtMs_ = 0;
  std::int64_t time_ = 0;
};

class CMoviePlayer {
 public:
  // device: the mixer the sound goes to; null, or one without an output: the movie is silent.
  explicit CMoviePlayer(CSoundDevice* device);
  ~CMoviePlayer();  // wakes and ends the decode thread, leaves the mixer
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  // Starts decoding; the sound plays at the volume in hundredths of a decibel. Once only.
  void Start(std::unique_ptr<host::IMovieSource> source, int centibels);
  bool IsStarted() const { return source_ != nullptr; }
  // The clock runs: the first picture and some sound were ready (main thread).
  bool IsRunning() const { return clockStarted_; }

  // Main thread, each frame: the newest picture due at nowMs when it is one not given before,
  // else null. Its Width() x Height() pixels stay valid until the next call. The clock starts
  // at the first call that finds the first picture and some sound ready.
  const std::uint32_t* TakePicture(std::uint64_t nowMs);
  // Everything decoded has been shown and heard (as of the last TakePicture), or decoding failed.
  bool Ended();

  int Width() const { return width_; }
  int Height() const { return height_; }
  int PicturesShown() const { return shown_; }
  int PicturesDropped() const;
  bool Failed() const;
  CMixRing* Ring() const { return ring_.get(); }  // null while silent

  static constexpr int kPictureSlots = 4;                 // queued and on screen
  static constexpr std::uint32_t kSoundAheadFrames = 22050;  // sound decoded ahead of the play position
  static constexpr std::uint64_t kPrerollFrames = 4410;      // sound ready before the clock starts
  static constexpr std::int64_t kMaxPictureGapUs = 5000000;  // a later picture time counts as this
  static constexpr std::int64_t kMaxSoundGapUs = 1000000;    // a sound gap beyond this is closed

 private:
  struct Slot {
    std::vector<std::uint32_t> pixels;
    std::int64_t timeUs = 0;
  };
  // The decode thread.
  void Run();
  bool WantsSound();
  void FeedSound();  // one piece of sound read, or more of it placed in the ring
  bool WantsPicture(int* slot);
  void ReadPicture(int slot);
  void DropLatePicture();  // under lock_
  void WaitForWork();
  std::uint64_t PlaceSound(std::int64_t timeUs, std::size_t frames);
  std::int64_t PlacePicture(std::int64_t timeUs);  // under lock_
  bool PrerolledLocked() const;
  std::int64_t SoundMs() const;

  CSoundDevice* device_;
  std::unique_ptr<host::IMovieSource> source_;
  std::unique_ptr<CMixRing> ring_;
  int width_ = 0, height_ = 0;
  bool hasPicture_ = false;

  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::vector<Slot> slots_;
  std::deque<int> queued_;  // filled slots, oldest first
  std::vector<int> free_;
  bool stop_ = false, picturesEnded_ = false, soundEnded_ = false, failed_ = false;
  bool ringPlaying_ = false;  // the ring has joined the mixer
  int dropped_ = 0;
  std::int64_t lastPictureUs_ = -1;
  std::int64_t pictureStepUs_ = 40000;  // between the last two pictures

  // Decode thread only: the piece of sound held, its place on the timeline and how much of it
  // the ring has taken; where the sound placed so far ends.
  std::vector<std::int16_t> piece_;
  std::uint64_t pieceAt_ = 0;
  std::size_t pieceTaken_ = 0;
  std::uint64_t soundEnd_ = 0;
  bool soundPlaced_ = false;

  // Main thread only.
  CMovieClock clock_;
  bool clockStarted_ = false;
  int onScreen_ = -1;
  int shown_ = 0;
  std::int64_t nowUs_ = 0;        // the movie time of the last TakePicture
  std::int64_t endOfPictures_ = 0;  // the last picture shown, plus one picture's time

  std::thread thread_;
};
