// The name, font and voice dialogs in the game's window, on the modal layer: drawn over the
// frozen picture (golden pictures with the fake host's font), driven with keys, typed text, the
// input method's compositions and the pointer through the fake event pump; the hero's name
// entry, the name tokens, the "NAME" chunk, and what the configuration screen's buttons change.
#include <gtest/gtest.h>

#include <functional>

#include "game/font_dialog.h"
#include "game/game_save.h"
#include "game/name_dialog.h"
#include "game/voice_dialog.h"
#include "game_fixture.h"
#include "golden_image.h"
#include "modal_scene.h"
#include "host/cp932_literal.h"
#include "platform/engine_globals.h"
#include "platform/glyph_cache.h"

namespace {

using test::Sj;
namespace vk = host::vk;
using Spacing = host::FontFamilyRecord::Spacing;

const char* const kSettings =
    "姓名入力,あり\r\n名前入力上限,4\r\n"
    "キーワード,主人公の苗字,神谷\r\nキーワード,主人公の名前,誠\r\nキーワード,犯人,執事\r\n"
    "ボイス分類,探偵,A\r\nボイス分類,依頼人,B\r\nボイス分類,執事,B1\r\n";

Rect Centre(const Rect& r) { return Rect{(r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, 0}; }

class Dialogs : public test::ModalScene {
 protected:
  Dialogs() : ModalScene(kSettings) {}

  host::FakeTextInput& TextInput() { return f_.fake.textInput; }
  template <class D>
  const D& Top() {
    const D* d = dynamic_cast<const D*>(G().Modal().Top());
    EXPECT_NE(d, nullptr) << "no such dialog open";
    return *d;
  }

  void Type(const std::string& utf8) {
    Push([s = Sj(utf8)](host::IWindowEvents& t) { t.OnTextInput(s); });
  }
  // The input method's composition, its caret at a byte offset.
  void Compose(const std::string& utf8, int caretBytes) {
    Push([s = Sj(utf8), caretBytes](host::IWindowEvents& t) { t.OnTextComposition(s, caretBytes); });
  }
  void Drag(int x, int y) { Move(x, y, host::kMouseLeft); }
  void Wheel(int delta, const Rect& r) {
    const Rect c = Centre(r);
    Push([=](host::IWindowEvents& t) { t.OnMouseWheel(0, delta, c.left, c.top); });
  }
  std::optional<std::string> AskTitle(const std::string& text = "第一話") {
    return G().RunNameDialog(Sj(text), 32, "名前を入力してください"_sj, "名前"_sj, false);
  }
  void UseFaces(std::vector<host::FontFamilyRecord> faces) { f_.fake.fonts.families = std::move(faces); }
};

std::vector<host::FontFamilyRecord> ManyFaces(int n) {
  std::vector<host::FontFamilyRecord> faces = {{{{"en", "IPAGothic"}, {"ja", "IPAゴシック"}}, Spacing::kDual, true}};
  for (int i = 0; i < n; ++i) faces.push_back({{{"en", "Mono " + std::to_string(10 + i)}}, Spacing::kMono, true});
  return faces;
}

// Each dialog as it opens, and the name dialog with text typed and a composition at its caret:
// what the window showed, side by side.
TEST_F(Dialogs, DrawnOverTheFrozenPictureAsTheirGoldens) {
  std::vector<std::vector<std::uint32_t>> shots;
  auto shoot = [&] { shots.push_back(Window()); };
  Steps({[&] {
           shoot();
           Key(vk::kEnd);
           Type("と");
           Compose("かいけつ", 4);
         },
         [&] {
           shoot();
           Key(vk::kEscape);  // the composition's own
           Compose("", 0);
           Key(vk::kEscape);
         }});
  EXPECT_FALSE(AskTitle());
  Steps({[&] {
    shoot();
    Key(vk::kEscape);
  }});
  EXPECT_FALSE(G().AskHeroName());
  UseFaces(ManyFaces(10));
  Steps({[&] {
    shoot();
    Key(vk::kEscape);
  }});
  EXPECT_FALSE(G().RunFontDialog("IPAゴシック"_sj));
  Steps({[&] {
    shoot();
    Key(vk::kEscape);
  }});
  EXPECT_FALSE(G().RunVoiceDialog({"探偵"_sj, "依頼人"_sj, "執事"_sj}, 5));
  EXPECT_TRUE(Window() == picture_);

  ASSERT_EQ(shots.size(), 5u);
  test::ExpectGoldenPng("modal", "dialogs", Strip(shots), kW * 5, kH);
}

TEST_F(Dialogs, AskHeroNameOffersTheKeywordsAndTakesBothNamesOnOk) {
  Steps({[&] {
    const auto& d = Top<CFullNameDialog>();
    EXPECT_EQ(d.Caption(), "名前"_sj);
    EXPECT_EQ(d.Family(), "神谷"_sj);
    EXPECT_EQ(d.Given(), "誠"_sj);
    EXPECT_EQ(d.Focus(), &d.FamilyEdit());
    Type("霧島");  // over the family name, selected as the field got the focus
    Key(vk::kTab);
    Type("あいうえお");  // four characters fit in 2 x 4 bytes
    Key(vk::kReturn);
  }});
  ASSERT_TRUE(G().AskHeroName());
  EXPECT_EQ(G().Hero(), (HeroNames{"霧島"_sj, "あいうえ"_sj}));
  EXPECT_EQ(G().KeywordText("主人公の苗字"_sj), "霧島"_sj);
  EXPECT_EQ(G().KeywordText("主人公の名前"_sj), "あいうえ"_sj);
  EXPECT_EQ(G().ExpandNameToken("【主人公の名前】"_sj), "【あいうえ】"_sj);
  EXPECT_TRUE(Window() == picture_);
  EXPECT_TRUE(Events().queue.empty());

  // Cancelled with Escape, or with the close box: nothing changes.
  for (const bool closeBox : {false, true}) {
    Steps({[&] {
      Type("x");
      if (closeBox) Click(Top<CFullNameDialog>().CloseBoxRect());
      else Key(vk::kEscape);
    }});
    EXPECT_FALSE(G().AskHeroName()) << closeBox;
    EXPECT_EQ(G().Hero(), (HeroNames{"霧島"_sj, "あいうえ"_sj}));
    EXPECT_EQ(G().KeywordText("主人公の苗字"_sj), "霧島"_sj);
  }
}

TEST_F(Dialogs, ACloseRequestCancelsAndThenReachesTheGame) {
  // No events at all: the fake pump's close request.
  EXPECT_FALSE(G().AskHeroName());
  ASSERT_EQ(Events().queue.size(), 1u);  // the close request, passed on
  Events().queue.clear();
  // A stop request cancels too, and the stop goes on.
  Steps({[&] { Push([](host::IWindowEvents& t) { t.OnTerminate(); }); }});
  EXPECT_FALSE(AskTitle());
  ASSERT_EQ(Events().queue.size(), 1u);
  test::ClosingFrame frame;
  Events().DispatchPending(frame);
  EXPECT_TRUE(frame.terminated);
  EXPECT_FALSE(TextInput().started);
}

TEST_F(Dialogs, FieldsHoldTheirLimitInBytesByWholeCharacters) {
  struct Case {
    std::string stored, typed, want;  // UTF-8
  } cases[] = {
      {"", "あいうえお", "あいうえ"},
      {"", "ｱｲｳｴｵｶｷｸｹ", "ｱｲｳｴｵｶｷｸ"},
      {"", "abcdefgあ", "abcdefg"},
      {"あいうえお", "", "あいうえ"},  // a stored name longer than the field is cut
      {"abcdefgあ", "", "abcdefg"},
  };
  for (const Case& c : cases) {
    G().SetKeywordText("主人公の名前"_sj, Sj(c.stored));
    Steps({[&] {
      if (!c.typed.empty()) Type(c.typed);
      Key(vk::kReturn);
    }});
    EXPECT_TRUE(G().EditHeroName()) << c.typed;
    EXPECT_EQ(cp932::ToUtf8(G().KeywordText("主人公の名前"_sj)), c.want) << c.typed;
  }
  // The save title holds 32 bytes.
  Steps({[&] {
    Key(vk::kEnd);
    Type("あいうえおかきくけこさしすせそたちつ");
    Key(vk::kReturn);
  }});
  EXPECT_EQ(AskTitle("第一話"), Sj("第一話あいうえおかきくけこさしす"));
}

TEST_F(Dialogs, OkWaitsForTheRequiredFields) {
  // Both names: one empty keeps the dialog open.
  Steps({[&] {
           Key(vk::kBack);  // the family name, selected, goes
           Key(vk::kReturn);
         },
         [&] {
           EXPECT_TRUE(Top<CFullNameDialog>().Family().empty());
           Type("霧島");
           Key(vk::kTab);
           Key(vk::kBack);
           Click(Top<CFullNameDialog>().OkButton().Bounds());
         },
         [&] {
           const auto& d = Top<CFullNameDialog>();
           EXPECT_TRUE(d.Given().empty());
           Click(d.GivenEdit().Bounds());  // the click on OK took the focus
           Type("蓮");
           Click(d.OkButton().Bounds());
         }});
  ASSERT_TRUE(G().AskHeroName());
  EXPECT_EQ(G().Hero(), (HeroNames{"霧島"_sj, "蓮"_sj}));
  EXPECT_EQ(next_, 3u);
  // The hero's name alone is required; a save title may be empty.
  Steps({[&] {
           Key(vk::kBack);
           Key(vk::kReturn);
         },
         [&] { Key(vk::kEscape); }});
  EXPECT_FALSE(G().EditHeroName());
  EXPECT_EQ(next_, 2u);
  EXPECT_EQ(G().KeywordText("主人公の名前"_sj), "蓮"_sj);
  Steps({[&] {
    Key(vk::kBack);
    Key(vk::kReturn);
  }});
  EXPECT_EQ(AskTitle(), "");
}

TEST_F(Dialogs, WhileComposingTheEditingKeysAreTheInputMethods) {
  Steps({[&] {
           Key(vk::kEnd);
           Compose("かみ", 4);
           for (int key : {vk::kReturn, vk::kEscape, vk::kTab, vk::kBack, vk::kDelete, vk::kLeft, vk::kHome})
             Key(key);
         },
         [&] {
           const auto& d = Top<CNameDialog>();
           EXPECT_EQ(d.Text(), "第一話"_sj);
           EXPECT_EQ(d.Edit().Composition(), "かみ"_sj);
           EXPECT_EQ(d.Focus(), &d.Edit());
           EXPECT_EQ(d.Edit().Buffer().Caret(), 6u);
           Compose("", 0);
           Type("神");
           Key(vk::kReturn);
         }});
  EXPECT_EQ(AskTitle(), "第一話神"_sj);
  // A close ends the composition: nothing of it is kept.
  Steps({[&] {
    Key(vk::kEnd);
    Compose("かみ", 4);
    Click(Top<CNameDialog>().CloseBoxRect());
  }});
  EXPECT_FALSE(AskTitle());
  EXPECT_FALSE(TextInput().started);
}

TEST_F(Dialogs, AKeyHeldAsTheDialogOpensActsOnlyWhenPressedAgain) {
  // A script waiting for a click, as under the title's start item.
  f_.folder.Write("scenario/wait.adv", Sj("文<KEYWAIT>次\n"));
  ASSERT_TRUE(G().OpenScript("scenario\\wait.adv", true));
  for (int i = 0; i < 100 && G().Mode() != MODE_CLICK_WAIT; ++i) {
    f_.fake.clock.now += 17;
    G().Tick(0, 0);
  }
  ASSERT_EQ(G().Mode(), MODE_CLICK_WAIT);
  Steps({[&] {
           Key(vk::kReturn, host::kKeyWasDown);  // held from before
           Key(vk::kEscape, host::kKeyWasDown);
         },
         [&] {
           EXPECT_FALSE(Top<CFullNameDialog>().IsDone());
           Key(vk::kReturn);
         }});
  ASSERT_TRUE(G().AskHeroName());
  EXPECT_EQ(next_, 2u);
  // The Enter that closed the dialog, still held, does not pass the click wait.
  G().OnKeyDown(vk::kReturn, 1, host::kKeyWasDown);
  G().OnKeyDown(vk::kReturn, 1, host::kKeyWasDown);
  EXPECT_EQ(G().Mode(), MODE_CLICK_WAIT);
  G().OnKeyDown(vk::kReturn, 1, 0);
  EXPECT_NE(G().Mode(), MODE_CLICK_WAIT);
}

TEST_F(Dialogs, TextInputRunsOnlyWhileAFieldHasTheFocus) {
  Steps({[&] {
           const auto& d = Top<CFullNameDialog>();
           EXPECT_TRUE(TextInput().started);
           const Rect caret = d.FamilyEdit().CaretRect();
           EXPECT_EQ(TextInput().candidate.x, caret.left);
           EXPECT_EQ(TextInput().candidate.y, caret.top);
           EXPECT_GT(TextInput().candidate.h, 0);
           Key(vk::kTab);  // to the given name
           Key(vk::kTab);  // to OK
         },
         [&] {
           const auto& d = Top<CFullNameDialog>();
           EXPECT_EQ(d.Focus(), &d.OkButton());
           EXPECT_FALSE(TextInput().started);
           Key(vk::kTab);                  // ｷｬﾝｾﾙ
           Key(vk::kTab);                  // round to the family name
           Key(vk::kTab, host::kKeyShift);  // and back
         },
         [&] {
           const auto& d = Top<CFullNameDialog>();
           EXPECT_EQ(d.Focus(), &d.CancelButton());
           EXPECT_FALSE(TextInput().started);
           // A click on the given name's field focuses it, the caret where it was clicked.
           Click(d.GivenEdit().Bounds());
         },
         [&] {
           const auto& d = Top<CFullNameDialog>();
           EXPECT_EQ(d.Focus(), &d.GivenEdit());
           EXPECT_TRUE(TextInput().started);
           EXPECT_EQ(TextInput().candidate.x, d.GivenEdit().CaretRect().left);
           Key(vk::kReturn);
         }});
  const int starts = TextInput().starts;
  ASSERT_TRUE(G().AskHeroName());
  EXPECT_FALSE(TextInput().started);
  // Started as the dialog opened, and again each time a field took the focus.
  EXPECT_EQ(TextInput().starts - starts, 4);
  // Enter on a focused ｷｬﾝｾﾙ cancels; Space pushes the focused button.
  Steps({[&] {
    Key(vk::kTab);
    Key(vk::kTab);
    Key(vk::kTab);
    Key(vk::kReturn);
  }});
  EXPECT_FALSE(G().AskHeroName());
  Steps({[&] {
    Key(vk::kTab);
    Key(vk::kTab);
    Key(vk::kSpace);
  }});
  EXPECT_TRUE(G().AskHeroName());
}

TEST_F(Dialogs, TheFontListHoldsTheMachinesJapaneseFacesAndTheSampleFollowsIt) {
  UseFaces({
      {{{"en", "IPAGothic"}, {"ja", "IPAゴシック"}}, Spacing::kDual, true},
      {{{"en", "IPAPGothic"}, {"ja", "IPAPゴシック"}}, Spacing::kProportional, true},
      {{{"en", "@IPAGothic"}}, Spacing::kDual, true},
      {{{"en", "Fixed"}}, Spacing::kCharCell, false},  // a bitmap face
      {{{"en", "Noto Sans Mono CJK JP"}}, Spacing::kMono, true},
      {{{"en", "IPAGothic"}, {"ja", "IPAゴシック"}}, Spacing::kDual, true},  // its bold style
      {{{"ko", "나눔고딕코딩"}}, Spacing::kMono, true},                    // no CP932 form
      {{{"en", "A Face Name Longer Than 31 Bytes"}}, Spacing::kMono, true},
      {{{"en", "Cell"}}, Spacing::kCharCell, true},
  });
  // The name in use is not listed: nothing is selected and OK keeps it.
  Steps({[&] {
    const auto& d = Top<CFontSelectDialog>();
    std::vector<std::string> listed;
    for (int i = 0; i < d.List().Count(); ++i) listed.push_back(cp932::ToUtf8(d.List().Text(i)));
    EXPECT_EQ(listed, (std::vector<std::string>{"Cell", "IPAゴシック", "Noto Sans Mono CJK JP"}));
    EXPECT_EQ(d.List().Selection(), -1);
    EXPECT_EQ(d.SampleFont().FaceName(), "ＭＳ ゴシック"_sj);
    EXPECT_EQ(d.SampleFont().CellSize(), 24);
    Key(vk::kReturn);
  }});
  EXPECT_EQ(G().RunFontDialog("ＭＳ ゴシック"_sj), "ＭＳ ゴシック"_sj);
  // The name in use selected; keys and clicks move the selection and the sample with it.
  Steps({[&] {
           const auto& d = Top<CFontSelectDialog>();
           EXPECT_EQ(d.List().Selection(), 1);
           EXPECT_EQ(d.SampleFont().FaceName(), "IPAゴシック"_sj);
           Key(vk::kDown);
         },
         [&] {
           const auto& d = Top<CFontSelectDialog>();
           EXPECT_EQ(d.FontName(), "Noto Sans Mono CJK JP");
           EXPECT_EQ(d.SampleFont().FaceName(), "Noto Sans Mono CJK JP");
           Click(d.List().RowRect(0));
         },
         [&] {
           EXPECT_EQ(Top<CFontSelectDialog>().SampleFont().FaceName(), "Cell");
           Key(vk::kReturn);
         }});
  EXPECT_EQ(G().RunFontDialog("IPAゴシック"_sj), "Cell");
  // The configuration screen's button: the font in use and its glyph caches follow.
  Steps({[&] {
    Key(vk::kHome);
    Key(vk::kReturn);
  }});
  EXPECT_TRUE(G().ChooseFont());
  EXPECT_EQ(G().Settings().fontName, "Cell");
  EXPECT_EQ(G().GlyphCache(FONT_100)->FaceName(), "Cell");
  EXPECT_EQ(G().GlyphCache(FONT_200)->CellSize(), 32);
  Steps({[&] { Key(vk::kEscape); }});
  EXPECT_FALSE(G().ChooseFont());
  EXPECT_EQ(G().Settings().fontName, "Cell");
}

TEST_F(Dialogs, TheListScrollsWithItsBarTheWheelAndTheKeys) {
  UseFaces(ManyFaces(20));  // 21 rows, 7 in view
  Steps({[&] {
           const CListBox& list = Top<CFontSelectDialog>().List();
           EXPECT_EQ(list.VisibleRows(), 7);
           EXPECT_EQ(list.TopRow(), 0);
           Click(list.DownArrowRect());
           Click(list.DownArrowRect());
         },
         [&] {
           const CListBox& list = Top<CFontSelectDialog>().List();
           EXPECT_EQ(list.TopRow(), 2);
           Click(list.UpArrowRect());
           Wheel(-host::kWheelDelta, list.Bounds());  // a notch toward the player: three rows down
         },
         [&] {
           const CListBox& list = Top<CFontSelectDialog>().List();
           EXPECT_EQ(list.TopRow(), 4);
           const Rect thumb = list.ThumbRect(), down = list.DownArrowRect();
           Down(Centre(thumb).left, Centre(thumb).top);
           Drag(Centre(thumb).left, down.bottom + 50);  // past the end
           Up(Centre(thumb).left, down.bottom + 50);
         },
         [&] {
           const CListBox& list = Top<CFontSelectDialog>().List();
           EXPECT_EQ(list.TopRow(), 14);
           EXPECT_EQ(list.Selection(), 0);  // scrolling leaves the selection
           Key(vk::kEnd);
         },
         [&] {
           const CListBox& list = Top<CFontSelectDialog>().List();
           EXPECT_EQ(list.Selection(), 20);
           Key(vk::kPrior);
         },
         [&] {
           EXPECT_EQ(Top<CFontSelectDialog>().List().Selection(), 14);
           Key(vk::kReturn);
         }});
  EXPECT_EQ(G().RunFontDialog("IPAゴシック"_sj), "Mono 23");
  EXPECT_EQ(next_, 6u);
}

TEST_F(Dialogs, TheVoiceDialogChecksTheListedClassesAndKeepsTheOtherBits) {
  Steps({[&] {
           const CListBox& list = Top<CVoiceSelectDialog>().List();
           ASSERT_EQ(list.Count(), 3);
           EXPECT_TRUE(list.Checked(0));
           EXPECT_FALSE(list.Checked(1));
           EXPECT_TRUE(list.Checked(2));
           EXPECT_EQ(list.Selection(), 0);
           Key(vk::kSpace);  // turns the first off
           Key(vk::kSpace, host::kKeyWasDown);  // a held Space toggles once
           Click(list.RowRect(1));  // turns the second on
         },
         [&] {
           const CListBox& list = Top<CVoiceSelectDialog>().List();
           EXPECT_FALSE(list.Checked(0));
           EXPECT_TRUE(list.Checked(1));
           EXPECT_EQ(list.Selection(), 1);
           Click(Top<CVoiceSelectDialog>().OkButton().Bounds());
         }});
  EXPECT_EQ(G().RunVoiceDialog({"探偵"_sj, "依頼人"_sj, "執事"_sj}, 0xF0000005u), 0xF0000006u);
  // The configuration screen's button lists the classes of the settings and stores the mask.
  Steps({[&] {
    EXPECT_EQ(Top<CVoiceSelectDialog>().List().Count(), 3);
    Key(vk::kDown);
    Key(vk::kSpace);
    Key(vk::kReturn);
  }});
  EXPECT_TRUE(G().ChooseVoiceClasses());
  EXPECT_EQ(G().Settings().voiceSwitchMask, ~2);
}

TEST_F(Dialogs, TheSaveTitleEditorTakesItsTextsFromTheSettings) {
  Steps({[&] {
    const auto& d = Top<CNameDialog>();
    EXPECT_EQ(d.Caption(), "名前"_sj);
    EXPECT_EQ(d.Message(), "名前を入力してください"_sj);
    EXPECT_EQ(d.Edit().Buffer().Limit(), 32u);
    Key(vk::kEnd);
    Type("の二");
    Key(vk::kReturn);
  }});
  G().SetSaveTitle("第一話"_sj);
  EXPECT_EQ(G().EditSaveTitle(), "第一話の二"_sj);
  EXPECT_EQ(G().SaveTitle(), "第一話"_sj);
}

TEST(NameTokens, TheHerosNamesWithTheSettingAndTheKeywordsWithout) {
  struct Case {
    const char* token;
    const char* withFullName;
    const char* without;
  } cases[] = {
      {"主人公の苗字", "霧島", "神谷"},
      {"主人公の名前", "蓮", "誠"},
      {"【主人公の名前】", "【蓮】", "【主人公の名前】"},
      {"犯人", "執事", "執事"},
      {"凶器", "凶器", "凶器"},  // neither: itself
  };
  for (const bool full : {true, false}) {
    test::GameFixture f(std::string(full ? "姓名入力,あり\r\n" : "姓名入力,なし\r\n") +
                        "キーワード,主人公の苗字,神谷\r\nキーワード,主人公の名前,誠\r\nキーワード,犯人,執事\r\n");
    ASSERT_TRUE(f.game->LoadSettings());
    f.game->SetHeroNames({"霧島"_sj, "蓮"_sj});
    for (const Case& c : cases)
      EXPECT_EQ(cp932::ToUtf8(f.game->ExpandNameToken(Sj(c.token))), full ? c.withFullName : c.without) << c.token;
    // Without the setting nothing is asked; with it, and no window to ask in, nothing is given.
    EXPECT_EQ(f.game->AskHeroName(), !full);
    EXPECT_EQ(f.game->Modal().ShownCount(), 0);
  }
}

TEST(NameChunk, TheHerosNamesTravelWithASaveWhileTheSettingAsksForThem) {
  for (const bool full : {true, false}) {
    test::GameFixture f(full ? "姓名入力,あり\r\n" : "");
    f.folder.Write("scenario/a.adv", Sj("文<KEYWAIT>\n"));
    ASSERT_TRUE(f.game->LoadSettings());
    f.game->InitializeLayers();
    ASSERT_TRUE(f.game->OpenScript("scenario\\a.adv", true));
    for (int i = 0; i < 100 && f.game->Mode() != MODE_CLICK_WAIT; ++i) f.game->Update(1, 0, 0);
    const HeroNames saved{"霧島"_sj, std::string(300, 'x')};
    f.game->SetHeroNames(saved);
    ASSERT_TRUE(f.game->SaveGame(SLOT_QUICK));
    const auto reader = f.game->OpenSlotBody(SLOT_QUICK);
    ASSERT_TRUE(reader);
    const bool hasChunk = std::any_of(reader->Chunks().begin(), reader->Chunks().end(),
                                      [](const SaveChunk& c) { return c.tag == game_save::kNames; });
    EXPECT_EQ(hasChunk, full);
    // Into a new game object with other names.
    f.game = std::make_unique<CGame>(f.fake.host);
    ASSERT_TRUE(f.game->LoadSettings());
    f.game->InitializeLayers();
    f.game->SetHeroNames({"a", "b"});
    ASSERT_TRUE(f.game->LoadGame(SLOT_QUICK));
    EXPECT_EQ(f.game->Hero(), full ? (HeroNames{"霧島"_sj, std::string(255, 'x')}) : (HeroNames{"a", "b"}));
  }
}

}  // namespace
