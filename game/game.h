// The one game object of the process. Its operations live in files by topic (lifecycle,
// settings, frame loop, modes, variables, rendering, input, system screens); each topic keeps
// its state in a struct of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/backlog_state.h"
#include "game/detective_state.h"
#include "game/layer_state.h"
#include "game/message_state.h"
#include "game/modal_layer.h"
#include "game/modes.h"
#include "game/notice_state.h"
#include "game/movie_state.h"
#include "game/render_state.h"
#include "game/save_state.h"
#include "game/script_state.h"
#include "game/settings.h"
#include "game/system_commands.h"
#include "game/system_dialogs.h"
#include "game/system_screen_state.h"
#include "game/tag_actions.h"
#include "game/title_state.h"
#include "game/variables.h"
#include "host/host.h"
#include "platform/display.h"
#include "platform/sound_channels.h"
#include "script/variable_store.h"

struct SaveSource;
struct StagedGame;

// The hero's family and given names (CP932), asked for when a new game starts.
struct HeroNames {
  std::string family, given;
  bool operator==(const HeroNames&) const = default;
};

class CGame : public CDisplay, public CVariableStore {
 public:
  explicit CGame(host::Host& host);
  ~CGame() override;

  // Lifecycle (game_lifecycle.cpp).
  bool Initialize();
  void Shutdown();
  void ClearScene();
  int ResetForNewGame();
  int TearDown();
  void ToggleFullScreen() override;
  std::string GetWindowTitle() const;  // the setting "タイトル", empty when absent
  bool IsModeActive() const { return modes_.mode != MODE_SCRIPT; }

  // Settings (game_settings.cpp).
  bool LoadSettings();
  std::string GetSetting(const std::string& key, const std::string& def) const;
  std::string GetClassSetting(const std::string& key, const std::string& cls, const std::string& def) const;
  void ResetConfig(bool apply);
  const SettingsState& Settings() const { return settings_; }
  int GetConfig(ConfigItem item) const { return settings_.config[item]; }
  void SetConfig(ConfigItem item, int value) { settings_.config[item] = value; }

  // Frame loop (game_tick.cpp).
  bool Tick(int x, int y);
  void Redraw(int x, int y);
  void SetPaused(bool paused);
  int ResetFrameClock();
  void OnBlockingLoad() override { ResetFrameClock(); }
  void Update(int frames, int x, int y);
  int UpdateWait(int frames, int x, int y);
  // The idle loop (game_idle.cpp): frames from the last update in which nothing changes by
  // itself (1: the next frame may change); the millisecond the game must be ticked again by;
  // and how long the loop may block in the host's wait now (0: go on at once), once per tick.
  int QuietFrames();
  std::uint64_t NextWakeMs();
  std::uint32_t TakeIdleWaitMs();
  // Full ticks that rendered, for tests of the idle loop.
  int RenderedTicks() const { return clock_.renderedTicks; }

  // Modes and screen tasks (game_modes.cpp).
  GameMode Mode() const { return modes_.mode; }
  void SetMode(GameMode mode);
  void SetTask(std::unique_ptr<CScreenTask> task);
  CScreenTask* Task() const { return modes_.task.get(); }
  // The date change of the DATE tag: MODE_DATE with its screen over the given background.
  CScreenTask* ShowDateScreen(const std::string& background);
  int WaitLength() const { return modes_.waitLength; }
  int WaitElapsed() const { return modes_.waitElapsed; }
  void SetWaitLength(int frames) { modes_.waitLength = frames; }

  // Variables, seen flags and list tables (game_variables.cpp).
  int GetInt(const std::string& name) override;
  void SetInt(const std::string& name, int value) override;
  bool HasVariable(const std::string& name) const { return variables_.ints.count(name) != 0; }
  const std::map<std::string, VariableRecord>& Variables() const { return variables_.ints; }
  const std::map<std::string, CBitSet>& EventSeenSets() const { return variables_.eventSeen; }
  bool IsEventSeen(const std::string& set, int bit) const;
  void MarkEventSeen(const std::string& set, int bit);
  void MarkLineRead(int line);
  bool IsLineRead(int line) const;
  CCsvTable* GetListTable(ListTable table);
  int GetListSeenFlags(ListTable table, int row) const;
  void SetListSeenFlags(ListTable table, int row, int flags);  // nothing outside the table
  void MarkListSeen(ListTable table, const std::string& file);

  // Saves (game_saves.cpp, game_system_data.cpp).
  int SaveSystemData();  // 1 when system.dat was written, 0 when it could not be
  bool LoadSystemData();
  // The real path of the save folder, made when 'create' is set; nullopt when there is none.
  std::optional<std::string> SaveFolderPath(bool create) const;
  void ClearSnapshotRing() { saves_.ring.Clear(); }
  bool QuickSaveExists() const { return saves_.quickSaveExists; }
  int LastSlot() const { return saves_.lastSlot; }
  SaveState& Saves() { return saves_; }
  const SaveState& Saves() const { return saves_; }
  // Slot storage: the real path of "save%d.dat" or "qsave.dat"; a finished body stored into a
  // slot (a file written safely, or a snapshot; the ring refuses while the single snapshot is
  // held); a verified body opened from a slot; the bookkeeping after a load from it.
  std::optional<std::string> SlotFilePath(int slot, bool create) const;
  bool StoreSlotBody(int slot, CSaveWriter& writer);
  std::optional<CSaveReader> OpenSlotBody(int slot) const;
  void FinishSlotLoad(int slot);
  // The slot table of the save and load screens.
  void ReadSlotTable();
  void ReadSlotHeader(int slot);
  bool LoadSlotThumbnail(int slot);  // the file's thumbnail into the slot's entry
  // A game into a slot (numbered, quick, ring, single); false, with the player told, when it
  // could not be stored.
  bool SaveGame(int slot);
  // A game from a slot; false leaves the game as it was.
  bool LoadGame(int slot);
  // A frame rendered for a thumbnail, reduced to w x h; empty without a screen.
  std::vector<std::uint32_t> RenderThumbnail(int w, int h);
  // The size of the thumbnail a numbered save carries: the control "サムネイル" of the open
  // system-screen layout, else of system\save\save.scn (read once) when the game has one; empty
  // without.
  Size SaveThumbnailSize();
  // -- end of saves

  // Sound (game_sound.cpp): the five channels and the worker that streams them.
  void StartSound();
  void StopSound();
  // A voice the script starts becomes the voice of the page (kept with it in the backlog).
  void PlayAudio(const std::string& path, int channel, bool loop, bool wait, int fadeFrames, int volume,
                 bool scriptCommand);
  void PlaySe(const std::string& key) { sound_.PlaySe(key); }
  void PlayBgm(const std::string& key) { sound_.PlayBgm(key); }
  void PlaySystemVoice(const std::string& key) { sound_.PlaySystemVoice(key); }
  void FadeOutChannel(int channel, int frames) { sound_.FadeOutChannel(channel, frames); }
  void StartChannel(const std::string& path, int channel, bool loop) { sound_.StartChannel(path, channel, loop); }
  void StopChannel(int channel) { sound_.StopChannel(channel); }
  void ApplyChannelVolume(int channel) { sound_.ApplyChannelVolume(channel); }
  bool IsChannelPlaying(int channel) { return sound_.IsChannelPlayingLocked(channel); }
  CSoundChannels& Sound() { return sound_; }
  std::uint32_t SoundWaitMask() const { return waits_.soundWaitMask; }

  // Script running and call stack (game_running.cpp); waits, choices, click regions, skip and
  // auto (game_waits.cpp); decide and cancel (game_decide.cpp).
  void PushCallFrame();
  bool ReturnFromScript();
  void ClearCallStack();
  int LoadScript(CFileReader& file, const std::string& name, bool call);
  bool OpenScript(const std::string& name, bool call);
  // True, with the refusal logged and on standard error, when a call of 'name' would nest deeper
  // than the call stack allows.
  bool CallStackFull(const std::string& name) const;
  void GotoMap(const std::string& schedule, int map, const std::string& bgm, bool jump);
  void StartFirstScript();
  int EndGame();
  // The title's and the extras' state that outlives their screens (title_state.h); the reset at
  // the program's start: no flashback return, the first item, the main layout.
  TitleState& Title() { return title_; }
  const TitleState& Title() const { return title_; }
  void ResetTitleState();
  bool IsReplaying() const { return title_.replay; }
  bool ExitMap();
  bool ExitScript();
  void PushReturn(int line);
  BlockEntry* PushLoop(int line);
  int BreakLoop();
  void JumpToLabel(const std::string& label);
  void JumpToLine(int line);
  bool CanJumpToLine(int line) const;
  // SCRIPT: opens src as GOTO says (0 call, 1 replace, 2 from the root), then jumps to label.
  void RunScriptCommand(const std::string& src, const std::string& label, int gotoMode);
  // The script runner's part of an update: the skip decide, then waits and lines in turn.
  void RunScript(int frames, int x, int y);
  // A line where nothing ran ends the page: a page wait when it holds text (see the definition
  // for the closing lines of blocks).
  void EndPageAtEmptyLine(bool closesBlock);
  void ResetScriptRunner();  // the script position of a torn-down game
  void DropCurrentScript();  // no call stack, blocks or document: a script opened now stands alone
  // The culprit button: the single snapshot, then the script of "犯人選択スクリプト" alone; at its
  // end the snapshot comes back with the integer variables and the chosen face kept.
  void StartCulpritSelection();
  void ReturnFromCulpritSelection();
  int Evaluate(const std::string& expression, int def);
  // What the elements and block lines the runner reaches do to this game.
  IScriptActions& ScriptActions() { return tagActions_; }
  CScriptDocument* Document() const { return script_.document.get(); }
  int CurrentLine() const { return script_.line; }
  int ElementPosition() const { return script_.elementPosition; }
  int PageStartLine() const { return script_.pageStartLine; }
  const std::vector<ScriptFrame>& CallStack() const { return script_.callStack; }
  const std::vector<BlockEntry>& BlockStack() const { return script_.blockStack; }
  bool IsOpeningScript() const { return script_.openingScript; }
  const GameDateTime& GameDate() const { return script_.date; }
  void SetGameDate(const GameDateTime& date) { script_.date = date; }
  bool IsDateWindowVisible() const { return script_.dateWindow; }
  void SetDateWindowVisible(bool visible) { script_.dateWindow = visible; }
  const std::string& SaveTitle() const { return script_.saveTitle; }
  void SetSaveTitle(const std::string& title) { script_.saveTitle = title; }
  bool IsDemo() const { return script_.demo; }
  const std::string& DemoSkipLabel() const { return script_.demoSkipLabel; }
  void StartDemo(bool demo, const std::string& skipLabel);
  const std::string& MapBgm() const { return script_.mapBgm; }
  int MapJump() const { return script_.mapJump; }
  // Waits, choices and click regions.
  void WaitClick(bool page, bool cursor);
  void AddChoice(const std::string& text, int line, const std::string& condition);
  void SetChoiceLayout(const char* path, int flags);
  void TestCondition(const std::string& condition, int line);
  int AddClickRegion(int command, int place, std::uint32_t colour, int line);
  void WaitFrames(int frames, bool force);
  int SetTextWait(int wait);
  bool IsSkipping() const;
  bool AreEffectsOff() const;
  void OnPixelHit(std::uint32_t colour, int place) override;
  static int ColourDistance(std::uint32_t a, std::uint32_t b);
  // The mode's own part of a wait (auto, the pick of a choice, region or branch, sound waits).
  void StepModeWait(int frames, int x, int y);
  void LeaveChoice();  // back to the script once a choice is over
  // The choice under the point in a choice layout: its rows in "選択肢", the controls
  // "ウィンドウ%d(選択)" and "選択:<text>", a later match winning; -1 for none.
  int ChoiceAtPoint(const CSceneLayout* layout, int x, int y) const;
  const std::vector<ChoiceItem>& Choices() const { return waits_.choices; }
  const std::vector<ClickRegion>& ClickRegions() const { return waits_.regions; }
  int HoveredEntry() const { return waits_.hovered; }
  void SetHoveredEntry(int index) { waits_.hovered = index; }
  int PickedLine() const { return waits_.picked; }
  void PickLine(int line) { waits_.picked = line; }
  std::uint32_t ChoiceFlags() const { return waits_.choiceFlags; }
  CSceneLayout* CustomChoiceLayout() const { return waits_.customChoiceLayout.get(); }
  bool ClickWaitCursor() const { return message_.clickWaitCursor; }
  bool IsWaitCancelled() const { return waits_.waitCancelled; }
  void SetWaitCancelled(bool on) { waits_.waitCancelled = on; }
  void SetSkip(bool on) { waits_.skip = on; }
  void SetAuto(bool on) { waits_.autoMode = on; }
  int AutoCounter() const { return waits_.autoCounter; }
  // The decide and back actions of the game modes.
  void Decide();
  int Cancel();
  // -- end of script running

  // Render pass and layers (game_render.cpp, game_layers.cpp).
  void Render();  // the frame at the last cursor, then Present
  void Render(int x, int y);  // one frame into the back buffer, clipped to the dirty spans
  void DrawScene(int x, int y);  // the layers, the heads-up display, the frame and the pause
  // The layers, the heads-up display and the frame image: the scene, also behind a screen task
  // that shows it.
  void DrawPlainScene(int x, int y);
  void DrawLayers();
  void DrawLayerPlane(int plane);
  void DrawLayerTransition(CAnimation* image, int layer, bool incoming, bool otherPresent);
  void BlendThroughMask(const std::uint32_t* saved, const CImage32* mask, int low, int high);
  void DrawHighlightBar(int x, int y, int width, int height);
  void DrawAnimation(CImage32* image, CAnimation* animation, int id, float x0, float y0, float x1, float y1,
                     int srcX0, int srcY0, int srcX1, int srcY1, std::uint32_t argb, int incoming) override;
  void LoadLayerImage(const std::string& src, const std::string& click, int layer, int effect, int time, int x, int y,
                      float zoom, int flags, int plane, bool async, const std::string& mask, int maskGradation);
  void AnimateLayer(int layer, int dx, int dy, float zoomX, float zoomY, int rotate, int time, bool loop);
  void SetSpeakingLayer(int layer, int speakerId);
  void SetColorMap(int mode);  // COLORMAP: the filter of the images loaded from now on
  void InitializeLayers();     // LayerCount empty layers, the frame image
  void ClearLayers();          // every layer empty, no transition
  void AnimateLayers(int frames);         // both pictures of every layer advance
  void StepLayerTransitions(int frames);  // transitions advance; finished ones drop the old picture
  void EndLayerTransitions();             // every running transition jumps to its end
  void InvalidateLayers();                // marks what the running transitions change this frame
  CAnimation* LayerImage(int layer) const { return ValidLayer(layer) ? layers_.current[layer].get() : nullptr; }
  CAnimation* PreviousLayerImage(int layer) const { return ValidLayer(layer) ? layers_.previous[layer].get() : nullptr; }
  int LayerEffectOf(int layer) const { return ValidLayer(layer) ? layers_.effect[layer] : 0; }
  int LayerElapsed(int layer) const { return ValidLayer(layer) ? layers_.elapsed[layer] : 0; }
  int LayerDuration(int layer) const { return ValidLayer(layer) ? layers_.duration[layer] : 0; }
  int LayerMaskGradation(int layer) const { return ValidLayer(layer) ? layers_.maskGradation[layer] : 0; }
  int LayerAlpha(int layer) const { return ValidLayer(layer) ? layers_.alpha[layer] : 255; }
  void SetLayerAlpha(int layer, int alpha);
  bool ValidLayer(int layer) const { return layer >= 0 && layer < layers_.Count(); }
  int LayerSlotCount() const { return layers_.Count(); }
  int SpeakingLayer() const { return layers_.speakingLayer; }
  int SpeakerId() const { return layers_.speakerId; }
  void SetMouthFrame(int frame) { layers_.mouthFrame = frame; }
  int ColorMap() const { return layers_.colorMap; }
  void SetThumbnailRender(bool on) { render_.thumbnail = on; }
  // Screen effects of SCREEN (game_effects.cpp): brought in (out) or taken away over the mode
  // wait; COLOR is 0x00BBGGRR, LEVEL 0-2 (held there), an effect outside 0-33 is none.
  void StartTransition(bool out, int effect, int frames, int place, std::uint32_t colour, int level);
  const ScreenEffectState& ScreenEffect() const { return render_.screen; }
  // Replaces the screen effect and prepares what it draws from (the blur's capture, particles);
  // a blur or a weather set again keeps its capture or particles.
  void SetEffect(int effect);
  // A loaded game's lasting effect: at full strength at once, the 0xFFRRGGBB colour as saved.
  void RestoreScreenEffect(int effect, std::uint32_t colour, int place, int level);
  // The update's share: the whole screen dirty while an effect is set, the particles moved.
  void StepScreenEffect(int frames);
  // The effect's strength: e / n bringing it in, 1 - e / n taking it away, 1 otherwise (adjusted:
  // max(e - 1, 0) / max(n - 1, 1)); a wait of no length is at its end.
  double EffectStrength(bool adjusted) const;
  // The weather and ripples over the background, and the screen-wide part of the effect over all
  // layers (under the heads-up display).
  void DrawParticles();
  void DrawTransition();
  // A wipe of three rings around the screen's centre (33 points each, at odd multiples of pi/32):
  // inside the first nothing, from it to the second a fade to the colour, beyond it solid.
  void DrawRingWipe(double inner, double middle, double outer, std::uint32_t clear, std::uint32_t solid);
  // A loaded game's layer picture, shown at once without a transition; invalid layers ignored.
  void SetLayerImage(int layer, std::unique_ptr<CAnimation> image);
  // -- end of render pass

  // Movies (game_movie.cpp). The player is made on entering MODE_MOVIE and released on leaving
  // it; the movie tick uploads the picture due into the window; the movie's end comes back
  // through the event pump and decides, once.
  bool CreateMovieGraph();  // false when the machine decodes no movies
  void ReleaseMovieGraph();
  // MOVIE: a file of the extension PSS (any case) is passed over; otherwise MODE_MOVIE, and the
  // file plays when it can be opened (the mode stays until a decide when it cannot).
  void PlayMovie(const std::string& path);
  // The movie of the setting "オープニングムービー"; false when there is none (or it is a PSS).
  bool PlayOpeningMovie();
  void StepMovie();  // the movie tick
  void OnMovieEnd(std::uint32_t movie);
  const MovieState& Movie() const { return movie_; }

  // The hero's names and the name tokens (game_name_tokens.cpp). With the setting "姓名入力"
  // "あり" the tokens "主人公の苗字", "主人公の名前" and "【主人公の名前】" stand for the hero's
  // names; every other token (and every token without the setting) for the keyword map's text,
  // else for itself.
  std::string ExpandNameToken(const std::string& token) const;
  bool AsksFullName() const;  // "姓名入力" is "あり"
  const HeroNames& Hero() const { return hero_; }
  void SetHeroNames(HeroNames names) { hero_ = std::move(names); }
  // A keyword's text (empty when the map lacks it), and a new text for it (added when missing).
  std::string KeywordText(const std::string& name) const;
  void SetKeywordText(const std::string& name, const std::string& text);

  // Dialogs (game_dialogs.cpp), drawn in the window over the frozen picture; each answers
  // nothing when the player cancels or closes it, or when it cannot be shown.
  // The one-field name dialog: text first shown, its limit in bytes (NameFieldLimit), the message
  // over the field, the caption; with 'required' OK needs a text.
  std::optional<std::string> RunNameDialog(const std::string& text, int limit, const std::string& message,
                                           const std::string& caption, bool required);
  // The family and given name dialog, both fields within the limit in bytes and required.
  std::optional<HeroNames> RunFullNameDialog(const HeroNames& names, int limit);
  // The font list with the name in use selected when it is listed; the chosen face name.
  std::optional<std::string> RunFontDialog(const std::string& current);
  // The check list of the class names (class i is bit i); the mask with the listed bits set from
  // the checks and the others kept.
  std::optional<std::uint32_t> RunVoiceDialog(const std::vector<std::string>& names, std::uint32_t mask);
  // Asks for both hero names when the settings want them (true at once otherwise): on OK the
  // names and the keywords "主人公の苗字" and "主人公の名前" take them; false when cancelled.
  bool AskHeroName();
  // What the configuration screen's buttons and the save screen's title editor open, with what
  // they change on OK: "名前入力" the keyword "主人公の名前"; "ボイス分類" the voice-class mask;
  // "フォント" the font in use, with the glyph caches made again in it. Each returns whether it
  // changed anything. EditSaveTitle gives the title typed for a save, nothing on cancel.
  bool EditHeroName();
  bool ChooseVoiceClasses();
  bool ChooseFont();
  std::optional<std::string> EditSaveTitle();

  // The heads-up display (game_hud.cpp): the choice window, the click regions' caption and
  // pointer, the meter, the map strip, the clock, the message window, the date window, the text
  // plane and the notice line, in that order; x, y is the cursor. The render pass calls it after
  // the layers and the screen effect.
  void DrawHud(int x, int y);
  void DrawClickRegionCaption();
  void DrawMeter();
  void DrawMapStrip();
  void DrawClockWindow();
  void DrawDateWindow();
  void DrawNotice();  // only when the program was asked to show notices
  // A state strip of the map frame: the row of the state, moving right with the clock.
  void DrawStateStrip(CSceneLayout& frame, std::int64_t state);
  // The controls of that name in one cell of their picture; a cell outside the grid draws nothing.
  void DrawLayoutCell(CSceneLayout& layout, const char* name, float alpha, std::int64_t cell);
  // The pointer picture of that cell of system.png at the cursor; nothing for cell 0 or paused.
  void DrawCursor(int cell);
  // The date window's open counter follows DATE_WINDOW; called by the wait step.
  void StepDateWindow(int frames);
  int DateWindowCounter() const { return message_.dateCounter; }
  void SetDateWindowCounter(int counter) { message_.dateCounter = counter; }
  void SetNoticesShown(bool on) { notice_.shown = on; }
  // The choice window and the date digits.
  void DrawChoiceWindow();
  void StepChoiceWindow(int frames);
  int ChoiceCounter() const { return waits_.choiceCounter; }
  // The in-game date and time on a layout's digit controls ("年4".."年1", "月", "月2", "月1",
  // "日", "日2", "日1", "曜日", "時", "時2", "時1", "分", "分2", "分1"), each in the cell of its
  // value; a value below 0 draws nothing.
  void DrawDateDigits(CSceneLayout& layout, float alpha);
  // The item window of the item selection, while it is open: the held items in the six places
  // of system\item\sitem.scn, each image a strip of three cells (plain, cursor, remembered).
  void DrawItemWindow();
  CSceneLayout* ItemLayout() const { return message_.itemLayout.get(); }

  // Message pages and the message window (game_message.cpp).
  void CreateMessageWindow();   // glyph caches, system pictures and window layouts (Initialize)
  void DestroyMessageWindow();  // their release (Shutdown)
  void RebuildGlyphCaches();    // the five caches from the font name and size in use
  // The message window's part of emptying the scene: the page emptied without keeping it, the
  // window shut and hidden from the script, no faces.
  void ClearMessageScene();
  // The message window's part of a torn-down game: not hidden, no speaker or voice, style 0,
  // no read state remembered.
  void ResetMessageWindow();
  // One character element: colour 0x00BBGGRR, or -1 (0xFFFFFFFF) for the default colour.
  void AddText(const char* text, int size, std::uint32_t colour, const char* ruby);
  int ClearMessage(bool log);
  void SetSpeaker(const char* name, const char* face1, const char* face2, bool visible);
  void SetWindowStyle(int style);
  TextPoint GetTextPosition() const;
  // With bounds, only the lines that fit whole below its bottom and the runs that fit whole left
  // of its right edge are drawn (the backlog's rows).
  void DrawTextBlock(int x, int y, const MessageLines& lines, std::uint32_t defaultColour,
                     const Rect* bounds = nullptr);
  // The same for lines laid out already; the live page's layout, laid out when it changed.
  void DrawTextLayout(int x, int y, const CMessageLayout& layout, std::uint32_t defaultColour,
                      const Rect* bounds = nullptr);
  const CMessageLayout& MessageLayout() const;
  // The columns the dirty spans of the rows [top, bottom) reach, empty when none is dirty.
  DirtySpan DirtyColumns(int top, int bottom) const;
  void DrawClickWaitIcon(int x, int y);
  Size GetClickWaitIconSize() const;
  void DrawMessageWindow(int x, int y);  // background, faces, name, buttons
  void DrawMessageText();                // click-wait icon, text
  // The window's open counter follows its visibility; called by the frame update.
  void StepMessageWindow(int frames);
  // The faces stand at their controls ("顔", "顔2") and advance: their eyes blink and their
  // mouths move between frames whether or not the window is drawn.
  void AnimateFaces(int frames);
  CGlyphCache* GlyphCacheForSize(int size) const;  // a run's cache
  CGlyphCache* GlyphCache(GlyphCacheIndex i) const { return message_.fonts[i].get(); }
  int TextWidth(const std::string& text, int size) const;
  Rect MessageTextRect() const;  // the control "テキスト" of the window layout
  const MessageState& Message() const { return message_; }
  void SetPageVoice(const std::string& voice) { message_.voice = voice; }
  bool IsWindowVisible() const { return message_.visible; }
  bool IsWindowHidden() const { return message_.hidden; }
  void SetWindowHidden(bool hidden) { message_.hidden = hidden; }
  int WindowOpenCounter() const { return message_.openCounter; }
  CSceneLayout* WindowLayout() const { return message_.windowLayout.get(); }
  // The choice window's layout: the SELECT_SCREEN one, else select<n>.scn for n choices, else
  // select.scn; null without any.
  CSceneLayout* ActiveChoiceLayout() const;
  bool IsUserPaused() const { return detective_.userPaused; }
  void SetUserPaused(bool paused) { detective_.userPaused = paused; }
  // The page holds text: a line past the first, or a run on the first.
  bool MessageHoldsText() const { return message_.lineIndex > 0 || !message_.lines[0].empty(); }
  bool ClickWaitIconShown() const;
  Rect ClickWaitIconRect() const;
  // The millisecond at which the click-wait icon shows its next cell.
  std::uint64_t ClickWaitIconChangeMs() const;
  // Marks the icon's square when it shows a new cell, appears, moves or goes.
  void MarkClickWaitIcon();
  // The script line of the character being laid out and the index of the element after it,
  // for the line-breaking look-ahead; null when no script runs.
  const CScriptLine* FollowingTextLine() const;
  int FollowingTextIndex() const;
  bool StopSkippingByClick();  // a click while skipping only stops the skip
  // -- end of message window

  // The notice of EXP and the vibration call (game_notice.cpp): joined within a frame, held for
  // NoticeState::kFrames frames by the tick, which lowers it also while a movie plays.
  void ShowNotice(const std::string& text);
  void StepNotice(int frames);
  void MarkNotice();  // the notice line's area dirty, when it is drawn
  const NoticeState& Notice() const { return notice_; }

  // System calls of the SYSTEM tag (system_calls.cpp, detective_calls.cpp) and the detective
  // state they set; the game clock in the frame update (game_clock.cpp).
  void RunSystemCall(const std::string& command);
  DetectiveState& Detective() { return detective_; }
  const DetectiveState& Detective() const { return detective_; }
  // The clock window's layout: 0 sclock.scn, 1 sclock1.scn; and that layout, null where the game
  // has none.
  int ClockWindowLayout() const { return message_.clockIndex; }
  void SetClockWindowLayout(int index);
  CSceneLayout* ClockLayout() const { return message_.clockLayouts[message_.clockIndex ? 1 : 0].get(); }
  // Which panels the game has: the meter, the map frame and the item window.
  bool HasMeterLayout() const { return message_.meterLayouts[0] != nullptr; }
  bool HasMapFrameLayout() const { return message_.frameLayout != nullptr; }
  bool HasItemLayout() const { return message_.itemLayout != nullptr; }
  // Whether the clock counts frames now (running, and the game waits for the player's decision):
  // while it does, every frame changes the game, so the idle loop may not sleep through frames.
  bool IsGameClockCounting() const;
  // The pause and the game clock in the update: true when the update stops there (the pause, a
  // system screen, a wait the clock ended with the decide action).
  bool StepGameClock(int frames);
  // A screen wait whose screen never came (a forced wait of no frames without a task, a timed
  // choice without its screen) gives the game back to the script.
  void EndTasklessScreenWait();
  void ClearSelectTimeLimits();
  // The limits live only inside a loop: cleared once no loop entry is left on the block stack.
  void ClearLimitsOutsideLoops();
  // Whether a SCRIPT tag with this GOTO (0 OFF, 1 ON, 2 ROOT) may go on while a time-limit
  // result is pending.
  bool ScriptMayLeave(int gotoMode) const;
  // Layer 0 was replaced or scrolled: the map strip and the item window close.
  void OnBackgroundChanged();
  // Waits until the sound channels of the mask (bit i = channel i) are silent.
  void WaitForSound(std::uint32_t mask);

  // Input (game_input.cpp).
  void OnLButtonDown(std::uint32_t flags, int x, int y);
  void OnLButtonUp(std::uint32_t flags, int x, int y);
  void OnRButtonDown(std::uint32_t flags, int x, int y);
  void OnMouseMove(std::uint32_t flags, int x, int y);
  bool OnMouseWheel(std::uint32_t flags, int delta, int x, int y);
  void OnKeyDown(int key, int repeat, std::uint32_t flags);
  // Text typed while text input is started (game_text_input.cpp), started only by a screen with
  // a text field (the keyword entry). Committed text reaches the screen task as character
  // messages, byte by byte, in the order of the other input (a prompt or a system screen takes
  // none); Backspace also sends the character 8. The composition in progress is kept for the
  // screen to draw at its caret; while there is one, no key reaches the game, nor does the key
  // that ends it.
  void OnTextInput(std::string_view cp932Text);
  void OnTextComposition(std::string_view cp932Text, int caret);
  void OnCharacter(unsigned code);
  void StartTextInput();
  void StopTextInput();  // also drops a composition in progress
  bool IsTextInputStarted() const { return textEntry_.started; }
  void SetTextInputRect(const Rect& caret);  // where the input method shows its candidates
  const std::string& Composition() const { return textEntry_.composition; }
  int CompositionCaret() const { return textEntry_.caret; }
  // Which pointer the game shows: true when it chose one (inside the client area with the
  // focus); the choice is CursorShape().
  bool OnSetCursor(bool inClient, bool focused);
  GameCursor CursorShape() const { return message_.cursor; }
  // Whether the point lies on choice index of a choice layout: its row in "選択肢", or its
  // controls "ウィンドウ%d(選択)" and "選択:<text>".
  bool PointOnChoice(const CSceneLayout* layout, int index, int x, int y) const;
  void PlayChoiceCursorSound();  // "カーソルSE", unless the SELECT_SCREEN layout turned it off

  // System screens and prompts (game_system_screens.cpp; the prompt in system_prompt.cpp, each
  // screen's own pointer, keys and drawing in its file).
  // Closes what the open screen holds (its slot table, a drag, a prompt) and opens the given
  // one; SCREEN_NONE closes. Returns 0.
  int OpenSystemScreen(SystemScreen screen);
  SystemScreen OpenScreen() const { return systemScreen_.screen; }
  bool IsSystemScreenOpen() const { return systemScreen_.screen != SCREEN_NONE; }
  SystemScreenState& SystemScreens() { return systemScreen_; }
  const SystemScreenState& SystemScreens() const { return systemScreen_; }
  // The handler of a screen; null for SCREEN_NONE and for a screen not built yet.
  CSystemScreen* ScreenHandler(SystemScreen screen) const;
  // The yes/no prompt over the open screen, with the answer no lit; its input and its answer.
  void OpenPrompt(const char* text);
  bool IsPromptOpen() const { return systemScreen_.prompt != nullptr; }
  void OnPromptMouseMove(int x, int y);
  void OnPromptLButtonDown(int x, int y);
  void OnPromptKeyDown(int key, bool firstPress);
  // Decide's and Cancel's share while a screen or a prompt is open: true when one took it.
  bool DecideOnSystemScreen();
  bool CancelOnSystemScreen();
  bool ConfirmQuit();
  // The frame update's share: the open counters, the controls lit under the pointer, the
  // suspension and the quit once their question is answered. True while a screen (or the pause)
  // holds the script, the task and the clock still.
  bool StepSystemScreens(int frames);
  // The render pass's share: the menu over the scene, then the open screen, its contents and the
  // prompt; x, y is the cursor.
  void DrawSystemMenu();
  void DrawSystemScreens(int x, int y);
  // The scene is drawn while the system screen has not yet covered it.
  bool SceneShows() const;
  // The layout of the save, load, configuration or status screen (not owned; null without one),
  // and its replacement by the screen or page that opens.
  CSceneLayout* SystemScreenLayout() const { return systemScreen_.layout.get(); }
  void SetSystemScreenLayout(std::unique_ptr<CSceneLayout> layout) { systemScreen_.layout = std::move(layout); }
  CSceneLayout* MenuLayout() const { return message_.menuLayout.get(); }
  CSceneLayout* PromptLayout() const { return message_.promptLayout.get(); }
  // The pointer held by the window for a slider drag: taken, and given back (false when it was
  // not held). Every way out of a screen and a loss of the focus give it back.
  void CapturePointer();
  bool ReleasePointer();
  bool IsPointerCaptured() const { return systemScreen_.dragging; }
  // The pointer in game pixels (0, 0 when unknown), and moving it (the keys of the configuration).
  void GetCursorPosition(int* x, int* y) const;
  void WarpCursor(int x, int y);
  // The dialogs the screens ask (names, font, voice classes); every request is cancelled until
  // the dialogs are drawn.
  ISystemDialogs& Dialogs() { return *dialogs_; }
  void SetDialogs(std::unique_ptr<ISystemDialogs> dialogs) { dialogs_ = std::move(dialogs); }
  // The settings the configuration screen changes besides its items: the voice-class mask, the
  // keywords, the font name in use.
  SettingsState& MutableSettings() { return settings_; }

  // System commands (system_commands.cpp): whether one may run now, and running it (0 when it
  // may not); the shortcut keys and the message window's buttons that run them.
  bool IsSystemCommandEnabled(SystemCommand command) const;
  int ExecuteSystemCommand(SystemCommand command);
  // The first shortcut entry of this key and Shift state whose command is enabled runs; true
  // when one did.
  bool RunShortcutKey(int key, bool shift);
  // The window button under the point runs its command; true when the point lay on one.
  bool RunWindowButton(int x, int y);
  // Marks the window buttons under the previous and the current cursor dirty (they light up).
  void InvalidateWindowButtons(int x, int y);
  // A quick save that can be read (a damaged one counts as none).
  bool HasQuickSave();

  // The backlog (game_backlog.cpp): pages stored as they are cleared, the choices taken, and
  // the layout of its screen; the screen's input and drawing are backlog_screen.cpp.
  void PushBacklog();
  void PushChoiceToBacklog(const char* text);
  // The layout of the style (system\log\bg.scn for 0, bg1.scn for any other) unless it is
  // loaded already; counts its rows and pulls the first entry back into range. Returns 0.
  int LoadLogLayout(int style);
  void ClearBacklog();
  int BacklogCount() const { return static_cast<int>(backlog_.pages.size()); }
  const CMessagePage& BacklogEntry(int index) const { return backlog_.pages[static_cast<std::size_t>(index)]; }
  BacklogState& Backlog() { return backlog_; }
  const BacklogState& Backlog() const { return backlog_; }
  CSceneLayout* LogLayout() const { return backlog_.layout.get(); }

  // Message boxes (message_box.cpp): drawn in the window on the modal layer once the display is
  // up; the host's box before that.
  host::MessageBoxResult ShowMessageBox(std::string_view text, std::string_view caption,
                                        host::MessageBoxButtons buttons) override;
  CModalLayer& Modal() { return modal_; }
  const CModalLayer& Modal() const { return modal_; }

  // The name of the running script (the read-line sets are kept per script).
  const std::string& ScriptName() const { return script_.name; }
  void SetScriptName(const std::string& name) { script_.name = name; }

  // Skip and auto (waits).
  bool IsAuto() const { return waits_.autoMode; }
  bool IsSkip() const { return waits_.skip; }
  int TextWait() const { return waits_.textWait; }

  // Marks the span of one call into the game from outside (a tick, an input event): screen tasks
  // replaced during it are destroyed only when the outermost call ends.
  class DispatchScope {
   public:
    // input: the call comes from outside the frame loop; the game then wakes at the next frame.
    explicit DispatchScope(CGame& game, bool input = true) : game_(game) {
      ++game_.modes_.dispatchDepth;
      if (input) game_.clock_.inputSeen = true;
    }
    ~DispatchScope() {
      if (--game_.modes_.dispatchDepth == 0) game_.modes_.retired.clear();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    CGame& game_;
  };

 private:
  struct TextEntryState {
    bool started = false;
    std::string composition;  // CP932, empty when none is in progress
    int caret = 0;            // byte offset into it
    bool justEnded = false;   // a composition ended since the last tick
  };
  struct FrameClockState {
    std::uint64_t previousTick = 0;  // milliseconds of the latest counted frame boundary
    int frameDebt = 0;
    bool resetPending = false;
    bool paused = false;
    std::uint32_t frameCounter = 0;  // all frames given to UpdateWait
    bool inputSeen = false;          // an input event since the last full tick
    std::uint64_t idleUntil = 0;     // the loop may block until this millisecond; 0 = do not
    int renderedTicks = 0;
  };
  // The channels' questions to the game.
  class SoundAnswers final : public ISoundGame {
   public:
    explicit SoundAnswers(CGame& game) : game_(game) {}
    std::string GetSetting(const std::string& key) override { return game_.GetSetting(key, ""); }
    std::string GetClassSetting(const std::string& key, const std::string& cls) override {
      return game_.GetClassSetting(key, cls, "");
    }
    int GetClassVolume(SoundVolumeClass c) override;
    bool IsSkipping() override { return game_.IsSkipping(); }
    bool IsWaitCancelled() override { return game_.waits_.waitCancelled; }
    SoundClassEntry GetVoiceClass(int c) override;
    SoundClassEntry GetSystemVoiceClass(int c) override;
    bool IsVoiceClassOn(int c) override;
    int GetSystemVoice() override { return game_.GetConfig(CFG_SYSTEM_VOICE); }
    void SetSystemVoice(int c) override { game_.SetConfig(CFG_SYSTEM_VOICE, c); }
    void BeginSoundWait(std::uint32_t mask) override;
    void MarkMusicSeen(const std::string& path) override { game_.MarkListSeen(LIST_MUSIC, path); }
    void ResetFrameClock() override { game_.ResetFrameClock(); }

   private:
    CGame& game_;
  };

  // A staged load applied to the torn-down game (game_save_game.cpp), in this order.
  void ApplyStagedScript(StagedGame& s);
  void ApplyStagedWaits(StagedGame& s);
  void ApplyStagedScene(StagedGame& s);
  void ApplyStagedSounds(const StagedGame& s);
  void ApplyStagedDetective(const StagedGame& s);
  void ResumeLoadedGame(int pageStart);  // back into the top frame, then the saved page start
  // Writes a save's chunks with the current position pushed onto the call stack for the time
  // of the writes; the position comes back exactly.
  void WriteSaveBody(const SaveSource& source, CSaveWriter& w);

  // A key the input method is using (while composing, or the one that just ended a
  // composition); such a key goes no further.
  bool SwallowsComposingKey(int key);
  void RouteKeyDown(int key, int repeat, std::uint32_t flags);
  // The keys of the current mode (a choice's highlight, the pointer of the click regions and the
  // map, the decide keys); true when the mode took the key.
  bool OnModeKey(int key, bool first);
  bool OnPointerKey(int key, bool first);
  void StepChoiceHighlight(int step);  // Up (-1) and Down (+1) in a choice, wrapping
  void OnModeWheel(int notches);
  // A left press: on the open prompt or screen (true when one is open), or in the current mode.
  bool PressOnSystemScreen(int x, int y);
  bool PressOnPanels(int x, int y);  // the culprit button, the meter, the pause button
  void PressInMode(int x, int y);

  // The system screens' own steps (game_system_screens.cpp, system_prompt.cpp) and the auto and
  // skip commands (system_commands.cpp).
  void CreateSystemScreens();
  void StepScreenCounter(int frames);
  void InvalidateScreenControls();  // the controls of the open screen lit under the pointer
  void FinishLeaving();             // the suspension or the quit, once the screen is black
  void AnswerPrompt(bool yes);
  void DrawPrompt();
  void ToggleAutoOrSkip(bool autoCommand);

  // The screen effect's share of a layer picture's draw (game_effects.cpp): the scale wipes
  // squeeze the rectangle and the vibrations move it (false: the caller draws it); the raster,
  // haze, rotations and warps draw it as textured triangles (true).
  bool DistortLayerImage(CImage32* image, int layer, float* x0, float* y0, float* x1, float* y1, int srcX0,
                         int srcY0, int srcX1, int srcY1, std::uint32_t argb);
  void BlurFrame();        // the blurs over the capture
  void FilterFrame();      // mosaic, flash and negative over the back buffer
  void DrawScreenWipe();   // fades and wipes 1-9 and 14

  // Frames between two clock readings, 0 to 60.
  static int FrameDifference(std::uint64_t earlier, std::uint64_t later);
  // The row index of the first row whose key is 'key', or -1.
  int FindSettingRow(const std::string& key) const;
  bool ReadSettingRow(int row);
  void SetClamped(int item, std::int64_t value);  // a configuration item, held to its range
  void ReadConfigRow(const std::string& name, std::int64_t number);  // a "コンフィグ" row
  void ApplyResetConfig(int screen);              // what the configuration screen's reset applies
  void DeclareSharedVariable(int row);

  SettingsState settings_;
  FrameClockState clock_;
  ModeState modes_;
  VariablesState variables_;
  ScriptState script_;
  WaitState waits_;
  MessageState message_;
  CModalLayer modal_{*this};  // the boxes and dialogs shown in the window
  LayerState layers_;
  RenderState render_;
  SystemScreenState systemScreen_;
  BacklogState backlog_;
  std::unique_ptr<ISystemDialogs> dialogs_ = std::make_unique<CWindowDialogs>(*this);
  SaveState saves_;
  DetectiveState detective_;
  NoticeState notice_;
  TextEntryState textEntry_;
  TitleState title_;
  HeroNames hero_;  // from the name entry or a loaded save until the next name entry
  CTagActions tagActions_{*this};
  SoundAnswers soundAnswers_{*this};
  CSoundChannels sound_{soundAnswers_};  // its worker stops before the rest goes
  MovieState movie_;  // after the sound: the movie leaves the mixer before the mixer goes
};
