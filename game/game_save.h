// The chunk tags of a game save, and the pieces of a save that need no running game: the slot
// header and the thumbnail.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/save_container.h"
#include "game/save_state.h"

namespace game_save {
constexpr std::uint32_t kVariables = MakeSaveTag("VAR ");
constexpr std::uint32_t kEventSeen = MakeSaveTag("EVNT");
constexpr std::uint32_t kBlockStack = MakeSaveTag("STAC");
constexpr std::uint32_t kPageStart = MakeSaveTag("PRGR");
constexpr std::uint32_t kCallStack = MakeSaveTag("SCRP");
constexpr std::uint32_t kFrameMusic = MakeSaveTag("MBGM");
constexpr std::uint32_t kClickRegions = MakeSaveTag("CLIC");
constexpr std::uint32_t kChoiceLayout = MakeSaveTag("SLSC");
constexpr std::uint32_t kChoices = MakeSaveTag("SLCT");
constexpr std::uint32_t kClickWait = MakeSaveTag("KEYW");
constexpr std::uint32_t kText = MakeSaveTag("TEXT");
constexpr std::uint32_t kLayer = MakeSaveTag("LAY2");
constexpr std::uint32_t kColorMap = MakeSaveTag("CLMP");
constexpr std::uint32_t kLayerAlpha = MakeSaveTag("LYAL");
constexpr std::uint32_t kEffect = MakeSaveTag("EFC2");
constexpr std::uint32_t kMeter = MakeSaveTag("MTE2");
constexpr std::uint32_t kCommandSelect = MakeSaveTag("ICSL");
constexpr std::uint32_t kInputWord = MakeSaveTag("INPT");
constexpr std::uint32_t kClock = MakeSaveTag("CLOK");
constexpr std::uint32_t kMapFaces = MakeSaveTag("MPFC");
constexpr std::uint32_t kItems = MakeSaveTag("ITEM");
constexpr std::uint32_t kWindow = MakeSaveTag("WIND");
constexpr std::uint32_t kFace = MakeSaveTag("FAC2");
constexpr std::uint32_t kDateWindow = MakeSaveTag("DWIN");
constexpr std::uint32_t kDate = MakeSaveTag("DATE");
constexpr std::uint32_t kTitle = MakeSaveTag("TITL");
constexpr std::uint32_t kCase = MakeSaveTag("CPTR");
constexpr std::uint32_t kNames = MakeSaveTag("NAME");
constexpr std::uint32_t kSounds = MakeSaveTag("SND2");
constexpr std::uint32_t kLastVoice = MakeSaveTag("LSTV");
constexpr std::uint32_t kThumbnail = MakeSaveTag("THUM");
constexpr std::uint32_t kEtc = MakeSaveTag("ETC1");

// The largest thumbnail side a file may claim.
constexpr int kMaxThumbnailSide = 4096;
}  // namespace game_save

// The header fields of a verified save body (title, date, case, speaker, message lines) into
// 'info'; the file time and the used mark are the caller's.
void ParseSlotHeader(const CSaveReader& reader, SaveSlotInfo& info);

// The thumbnail chunk's width, height and pixels (0xAARRGGBB), checked against its chunk.
struct SavedThumbnail {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};
std::optional<SavedThumbnail> ParseSlotThumbnail(const CSaveReader& reader);
// The thumbnail as a picture of the slot table, drawn on 'display' (not owned).
std::unique_ptr<CImage32> MakeThumbnailImage(CDisplay* display, const SavedThumbnail& thumbnail);

// A screen of W x H pixels (rows 'stride' pixels apart) reduced to w x h by box averaging of
// blue, green and red; alpha 255.
std::vector<std::uint32_t> ReduceToThumbnail(const std::uint32_t* screen, int W, int H, int stride, int w, int h);
