// The heads-up display: everything of the game screen above the picture layers and the screen
// effect. The choice window, the click regions' caption and pointer, the detective panels
// (meter, map strip, item window, clock), the message window, the date window and the text
// plane, in that order, each from its scene layout by control name; and the notice line when
// asked for.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "screens/item_select_screen.h"
#include "script/date_format.h"

namespace {

// The captions of the click regions' commands move, look, talk, touch, catch and hit.
const char* const kRegionCaptions[6] = {"出る、移動する"_sj, "見る、調べる"_sj, "話す"_sj,
                                        "さわる、なでる"_sj, "取る、つかむ"_sj, "たたく、なぐる"_sj};

// The number of cells in a control's image grid; 0 without an image or a size.
std::int64_t CellCount(const SceneControl& c) {
  if (!c.image || c.image->Empty()) return 0;
  // The edges are widened to 64 bits before subtracting, so extreme coordinates from a layout
  // cannot overflow.
  const std::int64_t w = std::int64_t{c.rect.right} - c.rect.left, h = std::int64_t{c.rect.bottom} - c.rect.top;
  if (h <= 0) return 0;
  // A picture 320 wide and 96 high with 32x48 cells and srcY 0 gives 10 columns and 2 rows, so 20
  // cells. A control without width counts as one column, which also avoids dividing by zero.
  const std::int64_t columns = w > 0 ? std::max<std::int64_t>(c.image->Width() / w, 1) : 1;
  const std::int64_t rows = std::max<std::int64_t>((c.image->Height() - c.srcY) / h, 0);
  // A picture shorter than one cell still counts as one row, so its cell 0 stays valid.
  return columns * std::max<std::int64_t>(rows, 1);
}

// The drawing colour of a control's own opacity.
std::uint32_t ControlTint(int alpha) { return 0x00FFFFFFu | static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24; }

}  // namespace

// Draws the cell on every control of that name, not just the first, so a layout may show the same
// digit in several places.
void CGame::DrawLayoutCell(CSceneLayout& layout, const char* name, float alpha, std::int64_t cell) {
  // A cell outside the picture's grid draws nothing, never a neighbouring picture.
  if (cell < 0) return;
  for (int i = 0; i < layout.ControlCount(); ++i) {
    const SceneControl& c = layout.Control(i);
    if (c.name != name) continue;
    // Cell 0 skips the grid test, so a control whose grid counts as 0 cells still reaches
    // DrawControl. Other cells must lie inside the grid of this particular control.
    if (cell != 0 && cell >= CellCount(c)) continue;
    layout.DrawControl(i, alpha, static_cast<int>(cell), 0.0f);
  }
}

// The counter climbs to WindowOpenFrames in choice mode and falls back to 0 otherwise. An open
// system screen also makes it fall, so the window fades away under the screen and returns
// afterwards.
void CGame::StepChoiceWindow(int frames) {
  const int before = waits_.choiceCounter;
  if (modes_.mode == MODE_CHOICE && !IsSystemScreenOpen()) waits_.choiceCounter = std::min(WindowOpenFrames, before + frames);
  else waits_.choiceCounter = std::max(0, before - frames);
  // Only a changed counter asks for a redraw. QuietFrames keeps the loop at every frame until the
  // counter reaches its end value, so the fade is not cut short by sleep.
  if (waits_.choiceCounter != before)
    if (CSceneLayout* layout = ActiveChoiceLayout()) layout->Invalidate(nullptr);
}

// Draws the window at the opacity StepChoiceWindow has reached, and the texts only at the full
// count. They have no fade of their own: they appear with the last opening step and vanish with
// the first closing one.
void CGame::DrawChoiceWindow() {
  CSceneLayout* layout = ActiveChoiceLayout();
  const int c = waits_.choiceCounter;
  // The test of WindowOpenFrames protects the division that gives the opacity.
  if (!layout || c == 0 || WindowOpenFrames <= 0) return;
  const auto& choices = waits_.choices;
  const float a = static_cast<float>(c) / static_cast<float>(WindowOpenFrames);

  // The background, the unnamed controls, and the controls named for each choice's state.
  layout->DrawControl(-1, a, 0, 0);
  for (int i = 0; i < layout->ControlCount(); ++i) {
    const std::string& name = layout->Control(i).name;
    bool draw = name.empty();
    // With choice 1 of two hovered, the controls drawn are "ウィンドウ0(非選択)", "ウィンドウ1(選択)", "非選択:"
    // plus text 0 and "選択:" plus text 1. PointOnChoice builds the selected names the same way, so
    // both must change together. A negative hovered index matches no choice and leaves all of them
    // unselected.
    for (std::size_t j = 0; j < choices.size() && !draw; ++j) {
      const bool hovered = static_cast<int>(j) == waits_.hovered;
      const std::string window = "ウィンドウ"_sj + std::to_string(j) +
                                 (hovered ? "(選択)"_sj : "(非選択)"_sj);
      const std::string option = std::string(hovered ? "選択:"_sj : "非選択:"_sj) + choices[j].text;
      draw = name == window || name == option;
    }
    if (draw) layout->DrawControl(i, a, 0, 0);
  }
  if (c != WindowOpenFrames) return;

  // The texts, once the window stands open: centred lines in "選択肢", and in "選択肢%d".
  CGlyphCache* font = GlyphCache(FONT_100);
  if (!font) return;
  const Rect list = layout->GetNamedControlRect("選択肢"_sj);
  const int pitch = settings_.lineSpacing;
  // The rows are centred as a block: a list from 100 to 300 with 3 choices and a pitch of 40
  // starts at (400 - 120) / 2 = 140, then 180 and 220. PointOnChoice repeats this sum for clicks;
  // if only one is changed, the rows hit and the rows seen drift apart.
  int top = (list.top + list.bottom - static_cast<int>(choices.size()) * pitch) / 2;
  for (std::size_t j = 0; j < choices.size(); ++j) {
    const std::string& text = choices[j].text;
    const std::uint32_t colour = IsLineRead(choices[j].line - 1) ? settings_.readChoiceColor : settings_.fontColor;
    const Size size = font->MeasureString(text);
    if (!list.Empty()) {
      // The bar spans the whole row and must come before the text, which would otherwise be
      // covered.
      if (static_cast<int>(j) == waits_.hovered) DrawHighlightBar(list.left, top, list.right - list.left, pitch);
      font->DrawString((list.left + list.right - size.cx) / 2, top + (pitch - size.cy) / 2, text, colour);
    }
    // These controls count from 0 and are independent of the list: a layout that has both gets the
    // text in both places.
    const Rect own = layout->GetNamedControlRect(("選択肢"_sj + std::to_string(j)).c_str());
    if (!own.Empty())
      font->DrawString((own.left + own.right - size.cx) / 2, (own.top + own.bottom - size.cy) / 2, text, colour);
    top += pitch;
  }
}

// Feeds the date to picture controls, each value being a cell index. DrawLayoutCell drops names
// the layout lacks, so a layout may use any subset of them.
void CGame::DrawDateDigits(CSceneLayout& layout, float alpha) {
  const GameDateTime& d = script_.date;
  auto digit = [&](const char* name, std::int64_t cell) { DrawLayoutCell(layout, name, alpha, cell); };
  const std::int64_t y = d.year, m = d.month, day = d.day, h = d.hour, mi = d.minute;
  // The year 1998 gives the cells 1, 9, 9 and 8.
  digit("年4"_sj, y / 1000 % 10);
  digit("年3"_sj, y / 100 % 10);
  digit("年2"_sj, y / 10 % 10);
  digit("年1"_sj, y % 10);
  // Month 0 draws no month at all. March gives cell 2 of "月", whose pictures start at month 1, and
  // the digits 0 and 3, so the leading zero is shown here, unlike in the clock window.
  if (m != 0) {
    digit("月"_sj, m - 1);
    digit("月2"_sj, m / 10);
    digit("月1"_sj, m % 10);
  }
  if (day != 0) {
    digit("日"_sj, day - 1);
    digit("日2"_sj, day / 10);
    digit("日1"_sj, day % 10);
  }
  digit("曜日"_sj, GetWeekday(d.year, d.month, d.day));
  // "時" and "分" take one picture per whole value, the numbered controls one per digit: 14:05 gives
  // cell 14 with digits 1 and 4, and cell 5 with digits 0 and 5.
  digit("時"_sj, h);
  digit("時2"_sj, h / 10 % 10);
  digit("時1"_sj, h % 10);
  digit("分"_sj, mi);
  digit("分2"_sj, mi / 10 % 10);
  digit("分1"_sj, mi % 10);
}

// Shows up to six of the held items, loading their pictures on first need.
void CGame::DrawItemWindow() {
  ItemWindowState& w = detective_.itemWindow;
  CSceneLayout* layout = message_.itemLayout.get();
  if (!w.visible || !layout) return;
  // The list is rebuilt from the item flags at each draw, before the loops below index it, so a
  // gained or lost item shows at once.
  ListHeldItems(w, detective_.itemFlags.data(), kItemCount);
  for (int j = 0; j < w.listedCount; ++j) {
    const int n = w.listed[static_cast<std::size_t>(j)];
    auto& image = message_.itemImages[static_cast<std::size_t>(n)];
    // A picture is kept once its object exists, even if it came out empty; it is then not loaded
    // again, and the drawing loop passes over it.
    if (image) continue;
    char name[32];
    // Item 7 becomes "item07.tm2": the number is padded to two digits.
    std::snprintf(name, sizeof name, "system\\item\\item%.2d.tm2", n);
    // Must stand before ResolvePath, so that the name is resolved while the root folder is in
    // force.
    BaseFolderScope root(GetRootFolder());
    image = std::make_unique<CImage32>(this, ResolvePath(name));
  }
  for (int i = 0; i < 6; ++i) {
    // Slot i shows list entry firstVisible + i. With 5 items listed and firstVisible 3, slots 0
    // and 1 show entries 3 and 4 and the loop ends.
    const int j = w.firstVisible + i;
    if (j >= w.listedCount) break;
    CImage32* image = message_.itemImages[static_cast<std::size_t>(w.listed[static_cast<std::size_t>(j)])].get();
    if (!image || image->Empty()) continue;
    const Rect r = layout->GetNamedControlRect(("選択"_sj + std::to_string(i)).c_str());
    const int h = r.bottom - r.top;
    // The picture holds its states one below the other, each as high as the slot: 0 plain, 1 under
    // the cursor, 2 the remembered selection. The cursor wins when both fall on the same item.
    const int cell = j == w.cursor ? 1 : (w.argument == 1 && j == w.rememberedSelection) ? 2 : 0;
    image->Blit(r.left, r.top, r.right - r.left, h, 0, cell * h, 0xFFFFFFFFu);
  }
}
// Draws a 32x32 pointer picture from the system image, centred on the pointer position. Cell 0 and
// below mean no pointer.
void CGame::DrawCursor(int cell) {
  if (clock_.paused || cell <= 0) return;
  const int x = render_.cursorX, y = render_.cursorY;
  CImage32* image = message_.systemImage.get();
  if (!image || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  // The cells lie eight to a row: cell 10 is column 2 of row 1, at 64, 32.
  const int sx = (cell & 7) * 32, sy = (cell / 8) * 32;
  if (sx + 32 > image->Width() || sy + 32 > image->Height()) return;
  image->Blit(x - 16, y - 16, 32, 32, sx, sy, 0xFFFFFFFFu);
}

// Draws the click layout's background even when no region is hovered; the caption and the pointer
// picture need a hovered region with a known command.
void CGame::DrawClickRegionCaption() {
  CSceneLayout* layout = message_.clickLayout.get();
  if (layout) layout->DrawControl(-1, 1.0f, 0, 0.0f);
  const int hovered = waits_.hovered;
  if (hovered < 0 || hovered >= static_cast<int>(waits_.regions.size())) return;
  const int command = waits_.regions[static_cast<std::size_t>(hovered)].command;
  // A command outside the table (from a damaged save) has no caption.
  if (command < 0 || command > 5) return;
  CGlyphCache* font = GlyphCache(FONT_100);
  if (layout && font) {
    const Rect r = layout->GetNamedControlRect("テキスト"_sj);
    const Size size = font->MeasureString(kRegionCaptions[command]);
    font->DrawString(layout->OriginX() + (r.left + r.right - size.cx) / 2, layout->OriginY() + r.top,
                     kRegionCaptions[command], settings_.fontColor);
  }
  // Commands 0 to 5 use cells 8 to 13, the second row of the system picture. OnSetCursor hides the
  // system pointer over a hovered region, so this picture takes its place.
  DrawCursor(command + 8);
}

void CGame::DrawMeter() {
  // PressOnPanels switches meterIndex when the meter is clicked, and picks the layout by the same
  // expression, so clicks are tested against the layout drawn here.
  CSceneLayout* layout = message_.meterLayouts[message_.meterIndex ? 1 : 0].get();
  if (!layout) return;
  const int dp = GetInt("DP");
  layout->DrawControl(-1, 1.0f, 0, 0.0f);
  if (detective_.culpritFace >= 0) {
    layout->Draw("犯人入力後"_sj, 1.0f, 0, 0.0f);
    DrawLayoutCell(*layout, "犯人"_sj, 1.0f, detective_.culpritFace);
  } else {
    // The limit of 80 is also the one at which PressOnPanels accepts a click on "犯人入力"; the two
    // must agree, or the button would show without working.
    layout->Draw(dp >= 80 ? "犯人入力"_sj : "犯人入力前"_sj, 1.0f, 0, 0.0f);
  }
  // The bar: its picture cut to the share of DP in 0..100.
  const int bar = layout->FindControl(dp >= 80 ? "メーター2"_sj : "メーター"_sj);
  if (bar >= 0) {
    const SceneControl& c = layout->Control(bar);
    // A control 200 wide with DP 35 gives a bar of 70. Only the bar is clamped; the numbers below
    // print DP as it is.
    std::int64_t w = (std::int64_t{c.rect.right} - c.rect.left) * std::clamp(dp, 0, 100) / 100;
    // The cut never reaches past the right edge of the picture, counted from the control's source
    // column.
    if (c.image) w = std::min<std::int64_t>(w, c.image->Width() - std::int64_t{c.srcX});
    if (c.image && w > 0)
      c.image->Blit(layout->OriginX() + c.rect.left, layout->OriginY() + c.rect.top, static_cast<int>(w),
                    c.rect.bottom - c.rect.top, c.srcX, c.srcY, ControlTint(c.alpha));
  }
  auto rightAligned = [&](const char* control, CGlyphCache* font, const std::string& text) {
    const int i = layout->FindControl(control);
    if (i < 0 || !font) return;
    const Rect r = layout->GetControlRect(i);
    font->DrawString(layout->OriginX() + r.right - font->MeasureString(text).cx, layout->OriginY() + r.top, text,
                     0xFFFFFFFFu);
  };
  rightAligned("数値"_sj, GlyphCache(FONT_100), std::to_string(dp));
  rightAligned("数値dp"_sj, GlyphCache(FONT_75), std::to_string(dp) + "dp");
  const int title = layout->FindControl("タイトル"_sj);
  if (title >= 0 && GlyphCache(FONT_75)) {
    const Rect r = layout->GetControlRect(title);
    GlyphCache(FONT_75)->DrawString(layout->OriginX() + r.left, layout->OriginY() + r.top, detective_.meterText,
                                    0xFFFFFFFFu);
  }
}

// Works in two passes: the first finds the controls of each entry and draws the connecting lines,
// the second draws persons and faces over them. In a single pass, a later line could cross an
// earlier face.
void CGame::DrawMapStrip() {
  CSceneLayout* layout = CustomChoiceLayout();
  CSceneLayout* frame = message_.frameLayout.get();
  if (!layout || !frame) return;
  // Entry 0 is the current place and the map faces follow from 1, so index 0 tells the two kinds
  // apart below.
  std::array<const MapFaceRecord*, kMapFaceCount + 1> entries{};
  entries[0] = &detective_.currentPlace;
  for (int i = 0; i < kMapFaceCount; ++i) entries[static_cast<std::size_t>(i) + 1] = &detective_.mapFaces[static_cast<std::size_t>(i)];
  const std::string& hero = detective_.currentPlace.place;
  // The (m + 1)-th control, in layout order, of one of the names; -1 when there are fewer.
  auto nth = [&](int m, const std::string& a, const std::string& b) {
    for (int i = 0; i < layout->ControlCount(); ++i) {
      const std::string& name = layout->Control(i).name;
      // The count goes down only on a matching name, because && stops before m-- otherwise. An
      // empty second name is ignored; it would match every unnamed control.
      if ((name == a || (!b.empty() && name == b)) && m-- == 0) return i;
    }
    return -1;
  };
  auto centre = [&](int i) {
    const Rect r = layout->GetControlRect(i);
    return std::pair<double, double>{layout->OriginX() + (r.left + r.right) / 2, layout->OriginY() + (r.top + r.bottom) / 2};
  };
  struct Found {
    int person = -1, face = -1;
  };
  std::array<Found, kMapFaceCount + 1> found{};
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::string& place = entries[e]->place;
    if (place.empty()) continue;
    const std::string master = "主:"_sj + place;
    // Where the layout has a "主:" control for the current place, that place shows entry 0 alone
    // and the other faces there are left out.
    if (e > 0 && place == hero && layout->FindControl(master.c_str()) >= 0) continue;
    int m = 0;
    if (e > 0) {
      // Slot 0 of a place is reserved for entry 0, even when that entry is elsewhere. If entries 1
      // and 4 share a place, they get slots 1 and 2.
      m = 1;
      for (std::size_t k = 1; k < e; ++k)
        if (entries[k]->place == place) ++m;
    }
    found[e].person = nth(m, "人:"_sj + place, master);
    found[e].face = nth(m, "顔:"_sj + place, "");
    if (found[e].person < 0 || found[e].face < 0) continue;
    // A soft line about two pixels wide from the person's control to the face.
    const auto [px, py] = centre(found[e].person);
    const auto [fx, fy] = centre(found[e].face);
    const double dx = fx - px, dy = fy - py, len = std::hypot(dx, dy);
    if (!(len > 0)) continue;  // equal centres: no direction to draw along
    // The unit vector across the line: from (100, 100) to (130, 140) the length is 50 and the
    // normal is (-0.8, 0.6).
    double nx = -dy / len, ny = dx / len;
    // Clockwise on the screen whichever way the line runs (the line is symmetric across).
    if ((-nx) * dy - ny * (-dx) < 0) nx = -nx, ny = -ny;
    MeshVertex v[8];
    // The line is opaque between -1 and 1 and fades to transparent at 2 pixels on either side,
    // which softens its edges.
    const double offsets[4] = {-2, -1, 1, 2};
    const std::uint32_t colours[4] = {0x00FFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu};
    for (int k = 0; k < 4; ++k) {
      // The mesh is 4 points across and 2 along: points 0 to 3 lie at the person and 4 to 7 at the
      // face, in the same order across.
      v[k] = {static_cast<float>(px + nx * offsets[k]), static_cast<float>(py + ny * offsets[k]), colours[k]};
      v[4 + k] = {static_cast<float>(fx + nx * offsets[k]), static_cast<float>(fy + ny * offsets[k]), colours[k]};
    }
    DrawMesh(v, 4, 2);
  }
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (found[e].person >= 0) layout->DrawControl(found[e].person, 1.0f, 0, 0.0f);
    if (found[e].face < 0) continue;
    const Rect f = layout->GetControlRect(found[e].face);
    // One frame layout serves all the faces. It is moved to each face control in turn and put
    // back, so its own origin survives the drawing.
    const int savedX = frame->OriginX(), savedY = frame->OriginY();
    frame->SetOrigin(layout->OriginX() + f.left, layout->OriginY() + f.top);
    frame->DrawControl(-1, 1.0f, 0, 0.0f);
    DrawLayoutCell(*frame, "顔"_sj, 1.0f, entries[e]->face);
    DrawStateStrip(*frame, entries[e]->state);
    frame->SetOrigin(savedX, savedY);
  }
}

// Draws one row of the state picture as an endless band, shifted by the clock's strip offset.
void CGame::DrawStateStrip(CSceneLayout& frame, std::int64_t state) {
  const int i = frame.FindControl("状態"_sj);
  if (i < 0) return;
  const SceneControl& c = frame.Control(i);
  const std::int64_t w = std::int64_t{c.rect.right} - c.rect.left, h = std::int64_t{c.rect.bottom} - c.rect.top;
  if (!c.image || c.image->Empty() || w <= 0 || h <= 0) return;
  // The state's row of the strip, in 64 bits; a row outside the picture is not drawn.
  const std::int64_t sy = c.srcY + state * h;
  if (state < 0 || sy < 0 || sy + h > c.image->Height()) return;
  // The second modulo brings negative offsets into 0 to w - 1: with a width of 100, -30 becomes 70
  // and 130 becomes 30.
  const std::int64_t o = ((detective_.clock.stripOffset % w) + w) % w;
  const int x = frame.OriginX() + c.rect.left, y = frame.OriginY() + c.rect.top;
  const std::uint32_t tint = ControlTint(c.alpha);
  // Column d shows source column (d - o) mod w: the strip moves right and wraps.
  if (w - o > 0)
    c.image->Blit(x + static_cast<int>(o), y, static_cast<int>(w - o), static_cast<int>(h), c.srcX, static_cast<int>(sy), tint);
  // The part pushed out on the right comes back on the left: with width 100 and offset 30, source
  // columns 70 to 99 land on columns 0 to 29.
  if (o > 0)
    c.image->Blit(x, y, static_cast<int>(o), static_cast<int>(h), c.srcX + static_cast<int>(w - o), static_cast<int>(sy), tint);
}

void CGame::DrawClockWindow() {
  CSceneLayout* layout = ClockLayout();
  if (!layout) return;
  const std::int64_t secs = detective_.clock.seconds;
  const std::int64_t day = secs / 86400;
  // The day number holds month and date as month * 100 + date, so 105807845 seconds give day 1224,
  // which is month 12, date 24, at 15:04:05.
  const std::int64_t month = day / 100, date = day % 100;
  const std::int64_t hour = secs / 3600 % 24, minute = secs / 60 % 60, second = secs % 60;
  layout->DrawControl(-1, 1.0f, 0, 0.0f);
  layout->Draw("ポーズ"_sj, 1.0f, 0, 0.0f);
  if (detective_.clock.selectButtons & 4) layout->Draw("マップ"_sj, 1.0f, 0, 0.0f);
  if (detective_.clock.selectButtons & 2) layout->Draw("アイテム"_sj, 1.0f, 0, 0.0f);
  // A clock before day 0 gives negative digits, which draw nothing.
  auto digit = [&](const char* name, std::int64_t value) { DrawLayoutCell(*layout, name, 1.0f, value); };
  // A month or date below 10 leaves its tens digit undrawn, while hours, minutes and seconds keep
  // their leading zero.
  if (month > 9) digit("月2"_sj, month / 10);
  digit("月1"_sj, month % 10);
  if (date > 9) digit("日2"_sj, date / 10);
  digit("日1"_sj, date % 10);
  digit("時2"_sj, hour / 10);
  digit("時1"_sj, hour % 10);
  digit("分2"_sj, minute / 10);
  digit("分1"_sj, minute % 10);
  digit("秒2"_sj, second / 10);
  digit("秒1"_sj, second % 10);
}

// Opens or closes the date window by the frames passed; a negative count is taken as 0, so it
// cannot reverse the movement.
void CGame::StepDateWindow(int frames) {
  const int before = message_.dateCounter;
  if (script_.dateWindow) message_.dateCounter = std::min(WindowOpenFrames, before + std::max(frames, 0));
  else message_.dateCounter = std::max(0, before - std::max(frames, 0));
  if (message_.dateCounter != before && message_.dateLayout) message_.dateLayout->Invalidate(nullptr);
}

// The background and digit pictures fade with the counter; the written dates wait for the full
// count, as the choice texts do.
void CGame::DrawDateWindow() {
  CSceneLayout* layout = message_.dateLayout.get();
  const int c = message_.dateCounter;
  if (!layout || c <= 0 || WindowOpenFrames <= 0) return;
  const float alpha = static_cast<float>(c) / static_cast<float>(WindowOpenFrames);
  layout->DrawControl(-1, alpha, 0, 0.0f);
  DrawDateDigits(*layout, alpha);
  if (c < WindowOpenFrames) return;
  CGlyphCache* font = GlyphCache(FONT_100);
  if (!font) return;
  const std::string label = "日付"_sj;
  const GameDateTime& d = script_.date;
  for (int i = 0; i < layout->ControlCount(); ++i) {
    const SceneControl& control = layout->Control(i);
    const std::string& name = control.name;
    std::string pattern = "m月d日(w)"_sj;
    // A control named just "日付" keeps the default pattern, and "日付:m月d日" brings its own after the
    // colon. A name such as "日付2" is no date text and is skipped.
    if (name == label) {
    } else if (name.size() > label.size() && name.compare(0, label.size(), label) == 0 && name[label.size()] == ':') {
      pattern = name.substr(label.size() + 1);
    } else {
      continue;
    }
    font->DrawString(layout->OriginX() + control.rect.left, layout->OriginY() + control.rect.top,
                     FormatDateTime(pattern, d.year, d.month, d.day, d.hour, d.minute, 0), settings_.fontColor);
  }
}

void CGame::DrawNotice() {
  if (!notice_.shown || notice_.text.empty() || notice_.frames <= 0) return;
  CGlyphCache* font = GlyphCache(FONT_75);
  if (!font) return;
  const Size size = font->MeasureString(notice_.text);
  // The box leaves 4 pixels beside the text and 2 above and below: a text of 100x16 gets a box of
  // 108x20, in half-transparent black.
  FillRect(0, 0, size.cx + 8, size.cy + 4, 0x80000000u);
  font->DrawString(4, 2, notice_.text, 0xFFFFFFFFu);
}

// The order of the calls is the stacking order, later ones lying on top. The backlog screen
// suppresses everything here, the notice included.
void CGame::DrawHud(int x, int y) {
  const GameMode m = modes_.mode;
  if (systemScreen_.screen == SCREEN_LOG) return;
  // A hidden message window takes the whole display with it in these four modes; in other modes
  // only some parts, such as the meter, look at the flag.
  if (message_.hidden && (m == MODE_CLICK_WAIT || m == MODE_PAGE_WAIT || m == MODE_CHOICE || m == MODE_CLICK_REGION))
    return;
  // A custom choice layout lies under the message window, the default ones above it.
  if (CustomChoiceLayout()) DrawChoiceWindow();
  if (m == MODE_CLICK_REGION && !IsSystemScreenOpen()) DrawClickRegionCaption();
  const bool panels = !detective_.commandTargetActive;
  if (!message_.hidden && detective_.meterVisible && panels) DrawMeter();
  if (detective_.clock.mapDisplay) DrawMapStrip();
  DrawItemWindow();
  // PressOnPanels asks for the same running clock, absent command target and closed item window
  // before it accepts the pause button, so a clock that is not drawn cannot be clicked.
  if (detective_.clock.running && panels && !detective_.itemWindow.visible) DrawClockWindow();
  DrawMessageWindow(x, y);
  if (!CustomChoiceLayout()) DrawChoiceWindow();
  DrawDateWindow();
  DrawMessageText();
  DrawLayerPlane(PLANE_TEXT);
  DrawNotice();
}
