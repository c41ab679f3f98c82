// The date change (the screen task of MODE_DATE, opened by the DATE tag with SCREEN): a picture
// with the new month and day built from number and sign pictures, opened and closed by a
// circular black wipe. Fixed lengths: 60 frames to open, 120 to hold, 60 to close, each boundary
// passed in an update of its own; no input shortens it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/modes.h"
#include "platform/image32.h"

class CGame;

// The wipe at b frames from its open end: the radius d of the black's soft edge, computed in
// double from the single-precision 1/60, and the radius e of the clear disc (0 when not positive).
struct DateWipe {
  double d = 0;
  int e = 0;
};
DateWipe DateWipeAt(int b, int width);

class CDateScreen final : public CScreenTask {
 public:
  // Loads the background (a path resolved already) and, from the root, the number pictures of the
  // game date's month and day and the two signs.
  CDateScreen(CGame& game, const std::string& background);
  ~CDateScreen() override;
  CDateScreen(const CDateScreen&) = delete;
  CDateScreen& operator=(const CDateScreen&) = delete;

  int Update(int frames, int x, int y) override;  // 0 once the closing wipe has ended
  void Draw(int x, int y) override;

  void SetPhase(int phase);
  int Phase() const { return phase_; }
  int Counter() const { return counter_; }
  // The four pictures in drawing order: month number, month sign, day number, day sign.
  const CImage32& DateImage(int slot) const { return *dates_[static_cast<std::size_t>(slot)]; }

 private:
  int phase_ = 0;  // 0 opening, 1 holding, 2 closing
  int counter_ = 0;
  CGame& game_;
  std::unique_ptr<CImage32> background_;
  std::array<std::unique_ptr<CImage32>, 4> dates_;
};

std::unique_ptr<CScreenTask> CreateDateScreen(CGame& game, const std::string& background);
