// The message window: characters laid into the live page with the line-breaking rules, the
// page cleared (and kept), the speaker and faces, the window layout of the style, and the
// drawing of the window, its buttons, the click-wait icon and the text.
#include <algorithm>
#include <array>
#include <cstdio>

#include "game/game.h"
#include "game/system_commands.h"
#include "host/cp932_literal.h"
#include "platform/arc_manager.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"

namespace {

constexpr int kIconSide = 24;  // the click-wait cell of system.png
constexpr int kIconSourceY = 104;

// The controls of window.scn the two faces stand at.
const char* const kFaceControls[2] = {"顔"_sj, "顔2"_sj};

const char* WindowLayoutPath(int style) {
  return style == 0 ? "system\\window\\window.scn" : "system\\window\\window1.scn";
}

// A colour as the script gives it (0x00BBGGRR, -1 for the default) as a run keeps it.
std::uint32_t RunColour(std::uint32_t colour) {
  if (colour == 0xFFFFFFFFu) return 0;
  return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

}  // namespace

void CGame::CreateMessageWindow() {
  BaseFolderScope root(GetRootFolder());
  message_.systemImage = std::make_unique<CImage32>(this, ResolvePath("system\\system.png"), 1.0f);
  message_.fontImage = std::make_unique<CImage32>(this, ResolvePath("system\\font.png"), 1.0f);
  RebuildGlyphCaches();
  message_.keyWait = std::make_unique<CAnimation>(this, -1, ResolvePath("system\\window\\keywait.anm"), "", 0);
  if (message_.keyWait->Frames().empty() && !message_.keyWait->StillImage()) message_.keyWait.reset();
  message_.keyWaitLast = 0;
  message_.style = 0;

  auto always = [this](const char* path) { return std::make_unique<CSceneLayout>(this, ResolvePath(path)); };
  auto optional = [this](const std::string& path) -> std::unique_ptr<CSceneLayout> {
    const std::string resolved = ResolvePath(path);
    if (!CArcManager::Instance().Exists(resolved)) return nullptr;
    return std::make_unique<CSceneLayout>(this, resolved);
  };
  message_.windowLayout = always(WindowLayoutPath(0));
  message_.menuLayout = always("system\\window\\menu.scn");
  message_.promptLayout = always("system\\window\\message.scn");
  message_.dateLayout = always("system\\window\\date.scn");
  message_.clickLayout = always("system\\window\\click.scn");
  message_.choiceLayouts[0] = optional("system\\window\\select.scn");
  for (int i = 1; i < kChoiceLayoutCount; ++i)
    message_.choiceLayouts[i] = optional("system\\window\\select" + std::to_string(i) + ".scn");
  message_.meterLayouts[0] = optional("system\\tollbrook\\meter.scn");
  message_.meterLayouts[1] = optional("system\\tollbrook\\meter1.scn");
  message_.meterIndex = 0;
  message_.pauseLayout = optional("system\\fern\\pause.scn");
  message_.frameLayout = optional("system\\fern\\smfframe.scn");
  message_.itemLayout = optional("system\\item\\sitem.scn");
  message_.clockLayouts[0] = optional("system\\fern\\sclock.scn");
  message_.clockLayouts[1] = optional("system\\fern\\sclock1.scn");
  message_.clockIndex = 0;
}

void CGame::RebuildGlyphCaches() {
  const CImage32* strip = message_.fontImage && !message_.fontImage->Empty() ? message_.fontImage.get() : nullptr;
  for (std::size_t i = 0; i < kGlyphCachePercents.size(); ++i)
    message_.fonts[i] = std::make_unique<CGlyphCache>(this, settings_.fontName,
                                                      settings_.fontSize * kGlyphCachePercents[i] / 100,
                                                      settings_.fontEffectColor, strip);
  message_.layoutStale = true;
}

void CGame::DestroyMessageWindow() {
  message_.keyWait.reset();
  for (auto& face : message_.faces) face.reset();
  for (auto& path : message_.facePaths) path.clear();
  message_.windowLayout.reset();
  message_.menuLayout.reset();
  message_.promptLayout.reset();
  message_.dateLayout.reset();
  message_.clickLayout.reset();
  for (auto& l : message_.choiceLayouts) l.reset();
  for (auto& l : message_.meterLayouts) l.reset();
  message_.pauseLayout.reset();
  message_.frameLayout.reset();
  message_.itemLayout.reset();
  for (auto& l : message_.clockLayouts) l.reset();
  for (auto& f : message_.fonts) f.reset();
  message_.layoutStale = true;
  message_.systemImage.reset();
  message_.fontImage.reset();
}

CGlyphCache* CGame::GlyphCacheForSize(int size) const {
  return message_.fonts[static_cast<std::size_t>(GlyphCacheIndexForSize(size))].get();
}

int CGame::TextWidth(const std::string& text, int size) const {
  const CGlyphCache* cache = GlyphCacheForSize(size);
  return cache ? cache->MeasureString(text).cx : 0;
}

Rect CGame::MessageTextRect() const {
  return message_.windowLayout ? message_.windowLayout->GetNamedControlRect("テキスト"_sj) : Rect{};
}

const CMessageLayout& CGame::MessageLayout() const {
  if (message_.layoutStale || !message_.layout.Fits(message_.lines, settings_.lineSpacing)) {
    message_.layout.Build(message_.lines, message_.fonts, settings_.lineSpacing);
    message_.layoutStale = false;
  }
  return message_.layout;
}

TextPoint CGame::GetTextPosition() const {
  const Rect r = MessageTextRect();
  TextPoint p{r.left, r.top};
  const auto& lines = MessageLayout().Lines();
  for (int i = 0; i < message_.lineIndex && i < kMessageLines; ++i) p.y += lines[static_cast<std::size_t>(i)].advance;
  if (message_.lineIndex < kMessageLines) p.x += lines[static_cast<std::size_t>(message_.lineIndex)].width;
  return p;
}

void CGame::AddText(const char* text, int size, std::uint32_t colour, const char* ruby) {
  if (!text || !*text || message_.lineIndex >= kMessageLines) return;
  const std::string t = text;
  if (t == "\t" || t == "\r") return;
  if (t == "\n") {
    if (!message_.lines[message_.lineIndex].empty()) ++message_.lineIndex;
    return;
  }
  const Rect r = MessageTextRect();
  TextPoint p = GetTextPosition();
  const int w = TextWidth(t, size);

  const char* hang = settings_.kinsoku.c_str();
  const char* stayWith = settings_.kinsokuNewline.c_str();
  bool breakLine = KinsokuLookAheadBreaks(
      FollowingTextLine(), FollowingTextIndex(), p.x + w, r.right, hang, stayWith,
      [this](const std::string& s, int sz) { return TextWidth(s, sz); });
  if (p.x + w > r.right && !IsCharInSet(hang, text)) breakLine = true;
  // A character wider than the whole line stays on its empty line: breaking would only leave
  // empty lines behind.
  if (breakLine && !message_.lines[message_.lineIndex].empty()) {
    if (message_.lineIndex >= kMessageLines - 1) {
      // The page does not scroll: the break leads past the last line, and the page is full.
      // Whatever follows is dropped at once, without laying it out again.
      message_.lineIndex = kMessageLines;
      return;
    }
    ++message_.lineIndex;
    MarkAllDirty();
    p = GetTextPosition();
  }

  message_.lines[message_.lineIndex].push_back({t, ruby ? ruby : "", size, RunColour(colour)});
  if (!message_.layoutStale) message_.layout.Extend(message_.lines, message_.lineIndex, message_.fonts);
  message_.clickedThrough = false;
  const CGlyphCache* cache = GlyphCacheForSize(size);
  const int h = cache ? cache->CellSize() : 0;
  MarkDirty({p.x, p.y, p.x + w + 2, p.y + h + 2});
  if (ruby && *ruby && message_.fonts[FONT_50]) {
    const Size rs = message_.fonts[FONT_50]->MeasureString(ruby);
    const int rx = p.x - (rs.cx - w) / 2;
    MarkDirty({rx, p.y - rs.cy, rx + rs.cx + 2, p.y + 2});
  }

  // Reading text already read starts skipping; reaching unread text stops it (not in a replay).
  if (GetConfig(CFG_AUTO_SKIP_READ) != 0 && !IsReplaying()) {
    const bool read = IsLineRead(PageStartLine());
    if (read != message_.lastRead) SetSkip(read);
    message_.lastRead = read;
  }

  if (IsWaitCancelled() || IsSkipping() || waits_.textWait == 0 || GetConfig(CFG_TEXT_SPEED) == 100)
    SetMode(MODE_SCRIPT);
  else if (!message_.lines[message_.lineIndex].empty())
    SetMode(MODE_TEXT);
}

int CGame::ClearMessage(bool log) {
  if (log && MessageHoldsText()) {
    PushBacklog();
    MarkLineRead(PageStartLine());
    script_.pageStartLine = script_.line;
  }
  message_.lineIndex = 0;
  message_.clickedThrough = false;
  MarkAllDirty();
  for (MessageLine& line : message_.lines) line.clear();
  message_.layoutStale = true;
  return 0;
}

void CGame::ClearMessageScene() {
  ClearMessage(false);
  message_.visible = false;
  message_.openCounter = 0;
  for (auto& face : message_.faces) face.reset();
  for (auto& path : message_.facePaths) path.clear();
}

void CGame::ResetMessageWindow() {
  message_.hidden = false;
  message_.voice.clear();
  message_.speaker.clear();
  SetWindowStyle(0);
  message_.lastRead = false;
}

void CGame::SetSpeaker(const char* name, const char* face1, const char* face2, bool visible) {
  MarkAllDirty();
  if (visible != message_.visible && !IsSkipping()) SetMode(MODE_WINDOW);
  message_.speaker = name ? name : "";
  message_.visible = visible;
  const char* faces[2] = {face1, face2};
  for (int i = 0; i < 2; ++i) {
    const std::string path = faces[i] ? faces[i] : "";
    if (path == message_.facePaths[i]) continue;
    message_.facePaths[i] = path;
    message_.faces[i].reset();
    if (!path.empty()) message_.faces[i] = std::make_unique<CAnimation>(this, -1, path, "", 0);
  }
}

void CGame::SetWindowStyle(int style) {
  if (style == message_.style) return;
  message_.style = style;
  if (!message_.windowLayout) return;
  BaseFolderScope root(GetRootFolder());
  message_.windowLayout = std::make_unique<CSceneLayout>(this, ResolvePath(WindowLayoutPath(style)));
  MarkAllDirty();
}

void CGame::StepMessageWindow(int frames) {
  const int before = message_.openCounter;
  const bool open = message_.visible && modes_.mode != MODE_CLICK_REGION;
  const bool atOnce = AreEffectsOff() || IsSkipping();
  if (open) message_.openCounter = atOnce ? WindowOpenFrames : std::min(WindowOpenFrames, before + std::max(frames, 0));
  else message_.openCounter = atOnce ? 0 : std::max(0, before - std::max(frames, 0));
  if (message_.openCounter != before && message_.windowLayout) {
    message_.windowLayout->Invalidate(nullptr);
    MarkDirty(MessageTextRect());
  }
  MarkClickWaitIcon();
}

namespace {

// The icon clock of an animated click-wait icon: 60 steps a second of the millisecond clock.
std::uint64_t IconClock(std::uint64_t ms) { return ms * 3 / 50; }
// The most steps the animation takes at once (after a stall).
constexpr std::uint64_t kIconMaxStep = 10;
// The cell of the icon cut from the system picture: four cells of 200 ms.
int SystemIconCell(std::uint64_t ms) { return static_cast<int>((ms / 200) & 3); }

}  // namespace

void CGame::MarkClickWaitIcon() {
  // The icon changes by itself: its square is drawn again when it shows a new cell. The
  // animation steps here, before the frame is drawn, so that what it marks is drawn.
  const bool shown = ClickWaitIconShown();
  const Rect at = shown ? ClickWaitIconRect() : Rect{};
  const std::uint64_t now = host_.clock ? host_.clock->NowMs() : 0;
  bool changed = shown != message_.iconMarked || at != message_.iconRect;
  if (shown && message_.keyWait) {
    // The step the next drawing takes: one that changes the icon, or any step while something
    // else is drawn anyway (the step marks what it changes as it is drawn).
    const std::uint64_t t = IconClock(now);
    const std::uint64_t step = t > message_.keyWaitLast ? std::min(t - message_.keyWaitLast, kIconMaxStep) : 0;
    const int quiet = message_.keyWait->QuietFrames();
    const bool due = quiet != kQuietForever && step >= std::min<std::uint64_t>(static_cast<std::uint64_t>(quiet), kIconMaxStep);
    changed = changed || (step > 0 && (due || AnyDirty()));
  } else if (shown) {
    changed = changed || SystemIconCell(now) != message_.iconCell;
    message_.iconCell = SystemIconCell(now);
  }
  if (changed) {
    MarkDirty(message_.iconRect);
    MarkDirty(at);
  }
  message_.iconMarked = shown;
  message_.iconRect = at;
}

std::uint64_t CGame::ClickWaitIconChangeMs() const {
  const std::uint64_t now = host_.clock ? host_.clock->NowMs() : 0;
  if (!message_.keyWait) return (now / 200 + 1) * 200;
  // The animation's next change, or its longest step, whichever comes first (a still icon
  // needs no steps).
  const int quiet = message_.keyWait->QuietFrames();
  if (quiet == kQuietForever) return UINT64_MAX;
  const std::uint64_t at = message_.keyWaitLast + std::min<std::uint64_t>(static_cast<std::uint64_t>(quiet), kIconMaxStep);
  return (at * 50 + 2) / 3;
}

bool CGame::ClickWaitIconShown() const {
  return (modes_.mode == MODE_CLICK_WAIT || modes_.mode == MODE_PAGE_WAIT) && ClickWaitCursor();
}

Rect CGame::ClickWaitIconRect() const {
  Rect r = message_.windowLayout ? message_.windowLayout->GetNamedControlRect("カーソル"_sj) : Rect{};
  if (r.Empty()) r = MessageTextRect();
  const Size s = GetClickWaitIconSize();
  return {r.right - s.cx, r.bottom - s.cy, r.right, r.bottom};
}

Size CGame::GetClickWaitIconSize() const {
  if (message_.keyWait) return {message_.keyWait->Width(), message_.keyWait->Height()};
  return {kIconSide, kIconSide};
}

void CGame::DrawClickWaitIcon(int x, int y) {
  const std::uint64_t now = host_.clock ? host_.clock->NowMs() : 0;
  if (message_.keyWait) {
    // The animation steps by the millisecond clock as it is drawn; MarkClickWaitIcon marks its
    // square whenever this step would show a change.
    const std::uint64_t t = IconClock(now);
    const std::uint64_t step = t > message_.keyWaitLast ? std::min(t - message_.keyWaitLast, kIconMaxStep) : 0;
    message_.keyWaitLast = t;
    if (step) message_.keyWait->Update(static_cast<int>(step));
    message_.keyWait->SetPlacement(x, y, 1.0f, 0);
    message_.keyWait->Draw(0, 0, 0xFFFFFFFFu, 0, 0, 0, false);
    return;
  }
  if (!message_.systemImage) return;
  const int cell = SystemIconCell(now) * kIconSide;
  message_.systemImage->Blit(x, y, kIconSide, kIconSide, cell, kIconSourceY, 0xFFFFFFFFu);
}

void CGame::DrawTextBlock(int x, int y, const MessageLines& lines, std::uint32_t defaultColour, const Rect* bounds) {
  CMessageLayout layout;
  layout.Build(lines, message_.fonts, settings_.lineSpacing);
  DrawTextLayout(x, y, layout, defaultColour, bounds);
}

DirtySpan CGame::DirtyColumns(int top, int bottom) const {
  const std::vector<DirtySpan>& table = DirtyTable();
  DirtySpan reach{Width(), 0};
  const int end = std::min<std::int64_t>(bottom, static_cast<std::int64_t>(table.size()));
  for (int row = std::max(top, 0); row < end; ++row) {
    const DirtySpan s = table[static_cast<std::size_t>(row)];
    if (s.min >= s.max) continue;
    reach.min = std::min(reach.min, s.min);
    reach.max = std::max(reach.max, s.max);
  }
  return reach;
}

void CGame::DrawTextLayout(int x, int y, const CMessageLayout& layout, std::uint32_t defaultColour,
                           const Rect* bounds) {
  // Rows a line's glyphs may reach beyond its cells (the shadow and the outline's offsets), and
  // columns a glyph's pixels may reach beyond its cell.
  constexpr int kTextMargin = 4;
  constexpr int kGlyphReach = 2;
  const int style = FontEffect;
  const CGlyphCache* rubyCache = message_.fonts[FONT_50].get();
  const int rubyHeight = rubyCache ? rubyCache->CellSize() : 0;
  // Per line, the columns its glyphs may be drawn in: those the dirty spans of its rows (its ruby
  // above it, the shadow and outline below) reach. Only the glyphs that reach one are drawn:
  // typing a character costs that character alone. Lines without runs, and lines from the first
  // that does not fit whole within bounds on, draw nothing.
  const auto& lines = layout.Lines();
  std::array<DirtySpan, kMessageLines> reach;
  std::array<int, kMessageLines> top;
  std::size_t count = 0;
  for (int cy = y; count < lines.size(); cy += lines[count].advance, ++count) {
    const CMessageLayout::Line& line = lines[count];
    top[count] = cy;
    if (line.runs.empty()) {
      reach[count] = DirtySpan{};
      continue;
    }
    if (bounds && std::int64_t{cy} + line.height > bounds->bottom) break;
    reach[count] = DirtyColumns(top[count] - rubyHeight - kTextMargin, top[count] + line.height + kTextMargin);
  }
  for (int pass = 0; pass < 2; ++pass) {
    // All shadows first, then all faces, so that no shadow covers a neighbouring face.
    FontEffect = style | (pass == 0 ? TEXT_NO_FACE_PASS : TEXT_NO_SHADOW_PASS);
    for (std::size_t i = 0; i < count; ++i) {
      if (reach[i].min >= reach[i].max) continue;
      const CMessageLayout::Line& line = lines[i];
      const int cy = top[i];
      std::size_t g = 0;
      for (const CMessageLayout::Run& run : line.runs) {
        const auto end = static_cast<std::size_t>(run.glyphEnd);
        if (run.font < 0) {
          g = end;
          continue;
        }
        if (bounds && std::int64_t{x} + run.x + run.width > bounds->right) break;
        const std::uint32_t colour = run.colour ? run.colour : defaultColour;
        for (; g < end; ++g) {
          const CMessageLayout::Glyph& glyph = line.glyphs[g];
          CGlyphCache* cache = message_.fonts[static_cast<std::size_t>(glyph.font)].get();
          const std::int64_t gx = std::int64_t{x} + glyph.x;
          if (!cache || gx + cache->CellSize() + kGlyphReach <= reach[i].min || gx >= reach[i].max) continue;
          cache->DrawCharacter(static_cast<int>(gx), cy + glyph.y, glyph.code, colour);
        }
      }
    }
  }
  FontEffect = style;
}

void CGame::AnimateFaces(int frames) {
  const CSceneLayout* layout = message_.windowLayout.get();
  for (std::size_t i = 0; i < message_.faces.size(); ++i) {
    CAnimation* face = message_.faces[i].get();
    if (!face) continue;
    const Rect r = layout ? layout->GetNamedControlRect(kFaceControls[i]) : Rect{};
    face->SetPlacement(r.left, r.top, 1.0f, 0);
    face->Update(frames);
  }
}

void CGame::DrawMessageWindow(int x, int y) {
  CSceneLayout* layout = message_.windowLayout.get();
  if (!layout || message_.openCounter == 0) return;
  const float alpha = WindowOpenFrames > 0 ? static_cast<float>(message_.openCounter) / WindowOpenFrames : 1.0f;
  layout->DrawControl(-1, alpha, 0, 0.0f);
  if (message_.openCounter < WindowOpenFrames) return;

  for (std::size_t i = 0; i < message_.faces.size(); ++i) {
    const Rect r = layout->GetNamedControlRect(kFaceControls[i]);
    if (!message_.faces[i] || r.Empty()) continue;
    message_.faces[i]->SetPlacement(r.left, r.top, 1.0f, 0);
    message_.faces[i]->Draw(0, 0, 0xFFFFFFFFu, 0, 0, 0, false);
  }
  const int nameControl = layout->FindControl("名前"_sj);
  if (nameControl >= 0 && !message_.speaker.empty() && message_.fonts[FONT_100]) {
    const Rect r = layout->GetControlRect(nameControl);
    const int nx = (r.left + r.right) / 2 - settings_.fontSize * static_cast<int>(message_.speaker.size()) / 4;
    message_.fonts[FONT_100]->DrawString(nx, r.top, message_.speaker, settings_.nameColor);
  }

  // The system-command buttons: auto and skip light up while they run.
  for (const ShortcutEntry& entry : ShortcutTable()) {
    const bool active = (entry.command == CMD_AUTO && waits_.autoMode) || (entry.command == CMD_SKIP && waits_.skip);
    const bool hovered = !IsSystemScreenOpen() && IsSystemCommandEnabled(entry.command) &&
                         layout->GetNamedControlRect(entry.name).Contains(x, y);
    if (active) {
      std::string name = std::string(entry.name) + (hovered ? "（有効・選択）"_sj : "（有効）"_sj);
      if (layout->FindControl(name.c_str()) < 0) name = entry.name;
      layout->Draw(name.c_str(), 1.0f, 0, 0.0f);
    } else if (hovered) {
      layout->Draw(entry.name, 1.0f, 0, 0.0f);
    }
  }
}

void CGame::DrawMessageText() {
  if (ClickWaitIconShown()) {
    const Rect at = ClickWaitIconRect();
    DrawClickWaitIcon(at.left, at.top);
  }
  if (modes_.mode != MODE_WINDOW) {
    const Rect r = MessageTextRect();
    const bool read = GetConfig(CFG_READ_MARK) != 0 && IsLineRead(PageStartLine());
    DrawTextLayout(r.left, r.top, MessageLayout(), read ? settings_.readTextColor : settings_.fontColor);
  }
}

CSceneLayout* CGame::ActiveChoiceLayout() const {
  if (CSceneLayout* custom = CustomChoiceLayout()) return custom;
  const std::size_t n = Choices().size();
  if (n > 0 && n < message_.choiceLayouts.size() && message_.choiceLayouts[n]) return message_.choiceLayouts[n].get();
  return message_.choiceLayouts[0].get();
}

const CScriptLine* CGame::FollowingTextLine() const {
  return Document() ? Document()->GetLine(CurrentLine()) : nullptr;
}
int CGame::FollowingTextIndex() const { return ElementPosition(); }
