#include <algorithm>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/paths.h"
#include "screens/item_select_screen.h"

void CGame::StepChoiceWindow(int frames) {
  const int before = waits_.choiceCounter;
  if (modes_.mode == MODE_CHOICE && !IsSystemScreenOpen()) waits_.choiceCounter = std::min(WindowOpenFrames, before + frames);
  else waits_.choiceCounter = std::max(0, before - frames);
  if (waits_.choiceCounter != before)
    if (CSceneLayout* layout = ActiveChoiceLayout()) layout->Invalidate(nullptr);
}

void CGame::DrawChoiceWindow() {
  CSceneLayout* layout = ActiveChoiceLayout();
  const int c = waits_.choiceCounter;
  if (!layout || c == 0 || WindowOpenFrames <= 0) return;
  const auto& choices = waits_.choices;
  const float a = static_cast<float>(c) / static_cast<float>(WindowOpenFrames);

  // The background, the unnamed controls, and the controls named for each choice's state.
  layout->DrawControl(-1, a, 0, 0);
  for (int i = 0; i < layout->ControlCount(); ++i) {
    const std::string& name = layout->Control(i).name;
    bool draw = name.empty();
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
  int top = (list.top + list.bottom - static_cast<int>(choices.size()) * pitch) / 2;
  for (std::size_t j = 0; j < choices.size(); ++j) {
    const std::string& text = choices[j].text;
    const std::uint32_t colour = IsLineRead(choices[j].line - 1) ? settings_.readChoiceColor : settings_.fontColor;
    const Size size = font->MeasureString(text);
    if (!list.Empty()) {
      if (static_cast<int>(j) == waits_.hovered) DrawHighlightBar(list.left, top, list.right - list.left, pitch);
      font->DrawString((list.left + list.right - size.cx) / 2, top + (pitch - size.cy) / 2, text, colour);
    }
    const Rect own = layout->GetNamedControlRect(("選択肢"_sj + std::to_string(j)).c_str());
    if (!own.Empty())
      font->DrawString((own.left + own.right - size.cx) / 2, (own.top + own.bottom - size.cy) / 2, text, colour);
    top += pitch;
  }
}

void CGame::DrawDateDigits(CSceneLayout& layout, float alpha) {
  const GameDateTime& d = script_.date;
  auto digit = [&](const char* name, std::int64_t cell) {
    if (cell >= 0 && cell <= INT32_MAX) layout.Draw(name, alpha, static_cast<int>(cell), 0.0f);
  };
  const std::int64_t y = d.year, m = d.month, day = d.day, h = d.hour, mi = d.minute;
  digit("年4"_sj, y / 1000 % 10);
  digit("年3"_sj, y / 100 % 10);
  digit("年2"_sj, y / 10 % 10);
  digit("年1"_sj, y % 10);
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
  digit("時"_sj, h);
  digit("時2"_sj, h / 10 % 10);
  digit("時1"_sj, h % 10);
  digit("分"_sj, mi);
  digit("分2"_sj, mi / 10 % 10);
  digit("分1"_sj, mi % 10);
}

void CGame::DrawItemWindow() {
  ItemWindowState& w = detective_.itemWindow;
  CSceneLayout* layout = message_.itemLayout.get();
  if (!w.visible || !layout) return;
  ListHeldItems(w, detective_.itemFlags.data(), kItemCount);
  for (int j = 0; j < w.listedCount; ++j) {
    const int n = w.listed[static_cast<std::size_t>(j)];
    auto& image = message_.itemImages[static_cast<std::size_t>(n)];
    if (image) continue;
    char name[32];
    std::snprintf(name, sizeof name, "system\\item\\item%.2d.tm2", n);
    BaseFolderScope root(GetRootFolder());
    image = std::make_unique<CImage32>(this, ResolvePath(name));
  }
  for (int i = 0; i < 6; ++i) {
    const int j = w.firstVisible + i;
    if (j >= w.listedCount) break;
    CImage32* image = message_.itemImages[static_cast<std::size_t>(w.listed[static_cast<std::size_t>(j)])].get();
    if (!image || image->Empty()) continue;
    const Rect r = layout->GetNamedControlRect(("選択"_sj + std::to_string(i)).c_str());
    const int h = r.bottom - r.top;
    const int cell = j == w.cursor ? 1 : (w.argument == 1 && j == w.rememberedSelection) ? 2 : 0;
    image->Blit(r.left, r.top, r.right - r.left, h, 0, cell * h, 0xFFFFFFFFu);
  }
}
