// The chunks of a game save, one writer and one stager each, listed once in the order a save
// writes them (save_chunks.cpp). A save walks the list; a load stages each chunk it meets by its
// tag into a StagedGame, and only a body staged whole reaches the game (game_save_game.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/game_save.h"

// What a save writes from: the game, and what the save took before its first chunk.
struct SaveSource {
  CGame& game;      // the current position is on its call stack while the chunks are written
  int caseNumber;   // "CASE" as the save began
  std::optional<SavedThumbnail> thumbnail;  // numbered saves with a thumbnail control only
};

struct StagedFrame {
  int kind = 0;  // 0 script, 1 map, 2 map with its jump flag
  std::string name;
  int elementPosition = 0;
  int line = 0;
  std::string bgm;
  std::unique_ptr<CScriptDocument> document;  // the opened script of a kind 0 frame, else null
};

// The detective state of a body, by chunk; a chunk not met leaves the new-game value.
struct StagedMeter {
  bool visible = false;
  int culpritFace = -1;
  std::string text;
};
struct StagedClock {
  GameClockState clock;  // the saved fields; the counters start again
  int layout = 0;        // 1 the sclock1.scn layout
};
struct StagedMapFaces {
  MapFaceRecord currentPlace;
  std::array<MapFaceRecord, kMapFaceCount> faces{};
  bool mapDisplay = false;
};
struct StagedCommandSelect {
  std::array<CommandMenuEntry, 8> menu{};
  std::array<KeyboardPosition, 8> keyboard{};
};
struct StagedDetective {
  std::optional<StagedMeter> meter;
  std::optional<StagedCommandSelect> commandSelect;
  std::optional<std::string> inputWord;
  std::optional<StagedClock> clock;
  std::optional<StagedMapFaces> map;
  std::optional<std::array<std::uint8_t, kItemCount>> items;
};

struct StagedLayer {
  int layer = 0;
  std::unique_ptr<CAnimation> image;
};

// Everything a body says, checked, before any of it reaches the game.
struct StagedGame {
  explicit StagedGame(CGame& g) : game(g) {}
  CGame& game;  // the display the staged pictures belong to; nothing in it changes while staging

  std::vector<std::pair<std::string, int>> variables;
  std::vector<std::pair<std::string, CBitSet>> eventSeen;
  std::vector<BlockEntry> blocks;
  int pageStart = 0;
  std::vector<StagedFrame> frames;
  std::size_t framesWithMusic = 0;  // frame music entries met so far
  bool hasRegions = false, hasChoices = false, hasClickWait = false;
  std::vector<ClickRegion> regions;
  std::vector<ChoiceItem> choices;
  std::optional<std::pair<std::string, int>> choiceLayout;  // SELECT_SCREEN: path, flags
  int clickWaitLine = 0;
  bool clickWaitCursor = false;
  MessageLines lines;
  std::size_t textChunks = 0;  // message-line chunks met so far
  std::vector<StagedLayer> layers;
  std::optional<int> colorMap;
  std::vector<std::pair<int, int>> alphas;
  std::optional<std::array<int, 4>> effect;  // effect, colour, place, level
  bool windowVisible = false;
  int windowStyle = 0;
  std::string speaker;
  std::array<std::optional<std::string>, 2> faces;
  bool dateWindow = false;
  GameDateTime date;
  bool hasDate = false;
  std::string title;
  std::optional<HeroNames> hero;
  std::array<std::string, 5> sounds;  // looping file per channel
  std::array<int, 5> volumes{};
  std::string lastVoice;
  std::optional<std::array<int, 3>> etc;  // text wait, speaking layer, speaker id
  StagedDetective detective;
};

// One kind of chunk. A save writes 'count' chunks of the tag (one when count is null), each
// whose 'present' holds (always when null), the payload from 'write'; the walker opens and
// closes the chunks. A load hands each chunk of the tag to 'stage' (null: the load skips it);
// false rejects the whole body.
struct ChunkCodec {
  std::uint32_t tag;
  int (*count)(const SaveSource&);
  bool (*present)(const SaveSource&, int index);
  void (*write)(const SaveSource&, int index, CSaveWriter&);
  bool (*stage)(CByteReader&, StagedGame&);
};

// The chunks of the detective state (detective_chunks.cpp): the meter, the command menu of a
// running command selection, the typed word, the clock,
// the map faces and the items. Each is written where the game has its panel, and also where it
// has none but the state differs from a new game's.
bool HasMeterChunk(const SaveSource& s, int);
void WriteMeter(const SaveSource& s, int, CSaveWriter& w);
bool StageMeter(CByteReader& in, StagedGame& s);
bool InCommandSelect(const SaveSource& s, int);
void WriteCommandSelect(const SaveSource& s, int, CSaveWriter& w);
bool StageCommandSelect(CByteReader& in, StagedGame& s);
bool HasInputWord(const SaveSource& s, int);
void WriteInputWord(const SaveSource& s, int, CSaveWriter& w);
bool StageInputWord(CByteReader& in, StagedGame& s);
bool HasClockChunk(const SaveSource& s, int);
void WriteClock(const SaveSource& s, int, CSaveWriter& w);
bool StageClock(CByteReader& in, StagedGame& s);
bool HasMapFacesChunk(const SaveSource& s, int);
void WriteMapFaces(const SaveSource& s, int, CSaveWriter& w);
bool StageMapFaces(CByteReader& in, StagedGame& s);
bool HasItemsChunk(const SaveSource& s, int);
void WriteItems(const SaveSource& s, int, CSaveWriter& w);
bool StageItems(CByteReader& in, StagedGame& s);

// Every chunk of a game save in the order of the body, without the end chunk.
std::span<const ChunkCodec> GameSaveChunks();
// The codec of a tag; null for tags of other kinds.
const ChunkCodec* FindChunkCodec(std::uint32_t tag);
// Writes the chunks of the list in order (the end chunk is the caller's).
void WriteGameChunks(const SaveSource& source, CSaveWriter& w);
