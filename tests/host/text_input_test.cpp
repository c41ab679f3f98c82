// The machine's text input and font list: SDL's text events turned into CP932 at the boundary
// (characters CP932 lacks left out, the composition's caret as a byte offset), text input off
// until asked for, and the Japanese faces fontconfig finds.
#include <SDL.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstring>

#include "host/cp932.h"
#include "host/cp932_literal.h"
#include "host/sdl/freetype_faces.h"
#include "host/sdl/sdl_events.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_text_input.h"
#include "host/sdl/sdl_window.h"

namespace {

struct TextRecorder : host::IWindowEvents {
  std::vector<std::string> seen;  // UTF-8
  void OnLButtonDown(std::uint32_t, int, int) override {}
  void OnLButtonUp(std::uint32_t, int, int) override {}
  void OnRButtonDown(std::uint32_t, int, int) override {}
  void OnMouseMove(std::uint32_t, int, int) override {}
  void OnMouseWheel(std::uint32_t, int, int, int) override {}
  void OnKeyDown(int key, int, std::uint32_t) override { seen.push_back("key " + std::to_string(key)); }
  void OnToggleFullScreen() override {}
  void OnSetFocus() override {}
  void OnKillFocus() override {}
  void OnPaint() override {}
  void OnSize(host::SizeType) override {}
  void OnClose() override {}
  void OnTerminate() override {}
  void OnTextInput(std::string_view text) override { seen.push_back("text " + cp932::ToUtf8(text)); }
  void OnTextComposition(std::string_view text, int caret) override {
    seen.push_back("compose " + cp932::ToUtf8(text) + " " + std::to_string(caret));
  }
};

SDL_Event Typed(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event Composing(const char* utf8, int start) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
  e.edit.start = start;
  return e;
}

TEST(SdlTextInput, TextEventsArriveInCp932) {
  TextRecorder r;
  for (const SDL_Event& e : {Typed("名前"), Typed("a😀b"), Typed("😀"), Composing("😀かん", 2), Composing("じ", 9),
                             Composing("", 0)})
    EXPECT_TRUE(host::DeliverTextEvent(e, r));
  // A composition longer than an event holds comes whole, and is freed.
  SDL_Event ext{};
  ext.type = SDL_TEXTEDITING_EXT;
  ext.editExt.text = SDL_strdup("かいけつへのながいみちのりをたどるたんていのものがたり");
  ext.editExt.start = 27;
  EXPECT_TRUE(host::DeliverTextEvent(ext, r));
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(host::DeliverTextEvent(key, r));
  EXPECT_EQ(r.seen, (std::vector<std::string>{"text 名前", "text ab", "compose かん 2", "compose じ 2", "compose  0",
                                              "compose かいけつへのながいみちのりをたどるたんていのものがたり 54"}));
}

TEST(SdlTextInput, StartedOnlyWhenAskedAndDeliveredByThePump) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  host::SdlHost machine;
  ASSERT_TRUE(machine.HasVideo());
  host::Host& h = machine.Get();
  ASSERT_NE(h.textInput, nullptr);
  ASSERT_TRUE(h.window->Create(320, 240));
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_FALSE(h.textInput->IsStarted());
  h.textInput->Start();
  EXPECT_TRUE(SDL_IsTextInputActive());
  h.textInput->SetCandidateRect(10, 20, 1, 14);
  SDL_Event typed = Typed("探偵");
  SDL_PushEvent(&typed);
  TextRecorder r;
  h.events->DispatchPending(r);
  EXPECT_EQ(r.seen, std::vector<std::string>{"text 探偵"});
  h.textInput->Stop();
  EXPECT_FALSE(SDL_IsTextInputActive());
  h.window->Destroy();
}

TEST(FontFamilies, FontconfigListsTheJapaneseFacesThatAreNotProportional) {
  host::FreeTypeFaces faces;
  const std::vector<std::string> families = faces.ListFamilies();
  // The Debian package the project installs holds IPA Gothic (two spacing kinds) and its
  // proportional sister.
  const auto ipa = faces.Open("IPAGothic", 12);
  if (!ipa || ipa->FamilyName() != "IPAGothic") GTEST_SKIP() << "IPA Gothic is not installed";
  EXPECT_NE(std::find(families.begin(), families.end(), "IPAゴシック"_sj), families.end());
  EXPECT_EQ(std::find(families.begin(), families.end(), "IPAPゴシック"_sj), families.end());
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
  // A listed name opens its own face.
  EXPECT_EQ(faces.Open("IPAゴシック"_sj, 12)->FamilyName(), "IPAGothic");
}

}  // namespace
