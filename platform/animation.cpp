// Loading animations: .anm files of frames and sprites, still images, hit maps.
#include "platform/animation.h"

#include <algorithm>

#include "host/cp932_literal.h"
#include "host/random.h"
#include "platform/arc_manager.h"
#include "platform/csv_table.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

int BlinkPattern = 0;

// Both loads return early on an empty path, so empty paths make a blank animation that LoadState
// can fill.
CAnimation::CAnimation(CDisplay* owner, int id, const std::string& path, const std::string& hitMapPath, int extra)
    : owner_(owner), id_(id), extra_(extra) {
  Load(path);
  LoadHitMap(hitMapPath);
}

CAnimation::~CAnimation() = default;

// Maps 0..kRandMax onto 20..320, so a countdown never starts below 20.
int CAnimation::NewBlinkCountdown() { return host::Random() * 300 / host::kRandMax + 20; }

void CAnimation::Load(const std::string& path) {
  if (path.empty()) return;
  path_ = path;
  if (GetFileExtension(path) != "ANM") {
    still_ = std::make_unique<CImage32>(owner_, path, 1.0f);
    width_ = still_->SourceWidth();
    height_ = still_->SourceHeight();
  } else {
    LoadAnm(path);
  }
  // Taken after loading, because a still image or a SIZE line decides the width and height.
  centreX_ = width_ / 2;
  centreY_ = height_ / 2;
}

// Sprites that name the same file share one image. The map owns it through a pointer, so the
// address handed out stays valid as the cache grows.
CImage32* CAnimation::CachedImage(const std::string& resolvedName) {
  auto it = cache_.find(resolvedName);
  if (it == cache_.end())
    it = cache_.emplace(resolvedName, std::make_unique<CImage32>(owner_, resolvedName, 1.0f)).first;
  return it->second.get();
}

// Shrinks a normal sprite to the part of its rectangle where the image has opaque pixels; other
// types, and sprites without an image, stay as written.
void CAnimation::FinishSprite(CAnimSprite& s) const {
  if (s.type != SPRITE_NORMAL || !s.image) return;
  // A normal sprite never covers its image's transparent margins.
  const Rect& box = s.image->OpaqueBox();
  const Rect dest{s.destX, s.destY, s.destX + s.width, s.destY + s.height};
  // The step from image to destination coordinates. With src 0,0, dest 100,50, size 64x64 and an
  // opaque box of 10,5 to 40,60, the sprite ends at dest 110,55, src 10,5, size 30x55.
  const int mx = s.destX - s.srcX, my = s.destY - s.srcY;
  const Rect moved{box.left + mx, box.top + my, box.right + mx, box.bottom + my};
  const Rect d = IntersectRect(dest, moved);
  // The source moves by the same amount as the destination, so it must be updated before destX and
  // destY are overwritten.
  s.srcX += d.left - s.destX;
  s.srcY += d.top - s.destY;
  s.destX = d.left;
  s.destY = d.top;
  s.width = d.right - d.left;
  s.height = d.bottom - d.top;
}

void CAnimation::LoadAnm(const std::string& path) {
  // Set before the file is opened, so the countdowns are valid even when opening fails.
  for (int& b : blink_) b = NewBlinkCountdown();
  BaseFolderScope folder(path);
  std::unique_ptr<CFileReader> file = CArcManager::Instance().OpenFile(path);
  if (!file) return;
  // The screen size stands until a SIZE line outside the frames replaces it.
  width_ = ScreenWidth;
  height_ = ScreenHeight;
  std::vector<std::string> t;
  // Positions and sizes far beyond any screen are held at +-2^24, so sums of them never overflow.
  auto num = [&t](std::size_t i) { return std::clamp(AtoiLike(t[i]), -(1 << 24), 1 << 24); };
  bool more = ReadTokenLine(*file, t);
  // more turns false at the end of the file. The inner loops pass it outward, so a file that ends
  // inside a block still keeps the sprite and frame read so far.
  while (more) {
    if (t.empty()) {
      more = ReadTokenLine(*file, t);
      continue;
    }
    if (t[0] == "SIZE" && t.size() >= 3) {
      width_ = num(1);
      height_ = num(2);
    } else if (t[0] == "FRAME") {
      CAnimFrame frame;
      while ((more = ReadTokenLine(*file, t))) {
        if (t.empty()) continue;
        if (t.size() >= 2 && t[0] == "FRAME" && t[1] == "END") break;
        if (t[0] == "TIME" && t.size() >= 2) {
          // A negative duration would run time backwards.
          frame.duration = std::max(num(1), 0);
        } else if (t[0] == "LOOP") {
          // This frame's duration is not added yet, so the loop starts at the frame's beginning:
          // after frames of 10 and 20 ticks it is 30, wherever LOOP stands in the block.
          loopStart_ = totalDuration_;
        } else if (t[0] == "SPRITE") {
          CAnimSprite s;
          while ((more = ReadTokenLine(*file, t))) {
            if (t.empty()) continue;
            if (t.size() >= 2 && t[0] == "SPRITE" && t[1] == "END") break;
            const std::string& k = t[0];
            if (k == "FILE" && t.size() >= 2) s.image = CachedImage(ResolvePath(t[1]));
            else if (k == "DEST" && t.size() >= 3) s.destX = num(1), s.destY = num(2);
            else if (k == "SRC" && t.size() >= 3) s.srcX = num(1), s.srcY = num(2);
            else if (k == "SIZE" && t.size() >= 3) s.width = num(1), s.height = num(2);
            else if (k == "OFFSET" && t.size() >= 3) s.offsetX = num(1), s.offsetY = num(2);
            else if (k == "ALPHA" && t.size() >= 2) s.alpha = static_cast<int>(static_cast<std::int64_t>(num(1)) * 256 / 100);
            else if (k == "TYPE" && t.size() >= 2) {
              // An unknown type name leaves the type as it was.
              if (t[1] == "NORMAL") s.type = SPRITE_NORMAL;
              else if (t[1] == "EYE") s.type = SPRITE_EYE;
              else if (t[1] == "MOUTH") s.type = SPRITE_MOUTH;
            } else if (k == "ID" && t.size() >= 2) s.id = num(1);
          }
          // Trimming waits for the end of the block, since the image, position, size and type may
          // come in any order.
          FinishSprite(s);
          frame.sprites.push_back(s);
          if (!more) break;
        }
      }
      // Added in 64 bits and then held at INT32_MAX, so many long frames cannot overflow the
      // total.
      totalDuration_ = std::min<std::int64_t>(totalDuration_ + frame.duration, INT32_MAX);
      frames_.push_back(std::move(frame));
      if (!more) break;
    }
    // Steps past SIZE and FRAME END lines, and past unknown ones, which are ignored.
    more = ReadTokenLine(*file, t);
  }
}

void CAnimation::LoadHitMap(const std::string& path) {
  // Recorded before anything can fail, so HitMapPath keeps the name even when no map is loaded.
  hitMapPath_ = path;
  if (path.empty()) return;
  auto bytes = CArcManager::Instance().LoadFile(path);
  if (!bytes) {
    ShowErrorBox(owner_, "%s ファイルが開けません"_sj, path.c_str());
    return;
  }
  // Data without the "BM" mark is passed over without a message, and hitMap_ stays as it was.
  if (bytes->size() >= 2 && (*bytes)[0] == 'B' && (*bytes)[1] == 'M') hitMap_ = DecodeBmp(bytes->data(), bytes->size());
}
