// The scenario reader: one row per construct, compared through the dump.
#include <gtest/gtest.h>

#include <string>

#include "host/cp932.h"
#include "platform/paths.h"
#include "script/display_tags.h"
#include "script/flow_tags.h"
#include "script_test_support.h"

namespace {

// One row of the table: a script and the dump it must give. Both are UTF-8 here; DumpUtf8 turns
// the script into CP932 before parsing and the dump back afterwards.
struct ReaderCase {
  const char* name;
  const char* script;  // UTF-8
  const char* dump;    // UTF-8
};

const ReaderCase kCases[] = {
    {"Empty", "", "0 content 0\n"},
    {"FontChangesFollowingText", "あ<FONT SIZE=150 COLOR=FF0000>い",
     "0 content 0\n  0 TEXT \"あ\"\n  1 TEXT \"い\" size=150 color=0xFF0000\n"},
    {"FontStateCrossesLinesAndDefaultKeepsSize", "<FONT SIZE=50 COLOR=00FF00>a\n<FONT COLOR=DEFAULT>b<FONT>c",
     "0 content 0\n  0 TEXT \"a\" size=50 color=0x00FF00\n1 content 0\n  0-1 TEXT \"bc\" size=50\n"},
    {"QuotedValueKeepsBlanksAndBrackets", "<SYSTEM COMMAND=\"set_date 3 >= x\">",
     "0 content 0\n  0 SYSTEM COMMAND=\"set_date 3 >= x\" caption=\"set_date 3 >= x\"\n"},
    {"KeyWithoutValueIsNotOn", "<SOUND SRC=a.ogg LOOP>",
     "0 content 0\n  0 SOUND SRC=\"a.ogg\" caption=\"a.ogg / チャンネル：0\"\n"},
    {"LaterKeyWins", "<IMG SRC=a.png SRC=b.png>", "0 content 0\n  0 IMG SRC=\"b.png\" caption=\"b.png / 背景\"\n"},
    {"LaterEqualsBelongToValue", "<EXP EXP=a=b==c>", "0 content 0\n  0 EXP EXP=\"a=b==c\"\n"},
    {"LowerCaseAndUnknownTagsIgnored", "<img SRC=a.png>x<FOO BAR=1><>< >y",
     "0 content 0\n  0-1 TEXT \"xy\"\n"},
    {"CaptionTitleStepsByCharacters", "<IMG SRC=a\\b/表示.png><IMG SRC=c/d\\e.png>",
     "0 content 0\n  0 IMG SRC=\"a\\b/表示.png\" caption=\"表示.png / 背景\"\n"
     "  1 IMG SRC=\"c/d\\e.png\" caption=\"e.png / 背景\"\n"},
    {"BlankAfterBracket", "< IMG SRC=a.png>", "0 content 0\n  0 IMG SRC=\"a.png\" caption=\"a.png / 背景\"\n"},
    {"FirstWordWithEqualsNamesTag", "<WAIT=5 TIME=2>",
     "0 content 0\n  0 WAIT TIME=\"2\" caption=\"停止 / 2 フレーム\"\n"},
    {"TagOverSeveralLinesAddsNoLines", "a<WAIT\r\n TIME=3\n>b",
     "0 content 0\n  0 TEXT \"a\"\n  1 WAIT TIME=\"3\" caption=\"停止 / 3 フレーム\"\n  2 TEXT \"b\"\n"},
    {"TabAndRuby", "\t<RUBY TEXT=探偵 RUBY=たんてい>\r\n",
     "0 content 0\n  0 TAB\n  1 RUBY TEXT=\"探偵\" RUBY=\"たんてい\"\n1 content 0\n"},
    {"BlockLineReplacesItsSourceLine", "前<IF COND=\"a == 1\">後\n本文<END>",
     "0 IF +1 COND=\"a == 1\"\n1 content -1\n  0-1 TEXT \"本文\"\n"},
    {"SelectAndLabel", "<LABEL LABEL=L1>\n<SELECT TEXT=はい COND=x>\n<END>\n",
     "0 LABEL 0 LABEL=\"L1\"\n1 SELECT +1 TEXT=\"はい\" COND=\"x\"\n2 content -1\n3 content 0\n"},
    {"ClickCommandNames", "<CLICK COMMAND=talk COLOR=#FF00 PLACE=PERSON3>\n<END>\n<CLICK COMMAND=Talk>\n<END>",
     "0 CLICK +1 COLOR=0x00FF00 PLACE=PERSON3 COMMAND=talk\n1 content -1\n2 CLICK +1 COLOR=0x000000 PLACE=BG "
     "COMMAND=move\n3 content -1\n"},
    {"OpenBlocksClosedAtEnd", "<LOOP>\n<IF COND=1>\nx",
     "0 LOOP +1\n1 IF +1 COND=\"1\"\n2 content 0\n  0 TEXT \"x\"\n3 content -1\n4 content -1\n"},
    {"SurplusEndIgnored", "<END>a<END>", "0 content 0\n  0 TEXT \"a\"\n"},
    // Mended: each opening and closing keeps a line of its own.
    {"TwoBlockTagsOnOneLine", "<IF COND=a><IF COND=b>\n<END>\n<END>",
     "0 IF +1 COND=\"a\"\n1 IF +1 COND=\"b\"\n2 content -1\n3 content -1\n"},
    {"LabelThenBlockOnOneLineKeepsLabel", "<LABEL LABEL=top><LOOP>\n<END>",
     "0 LABEL 0 LABEL=\"top\"\n1 LOOP +1\n2 content -1\n"},
    {"BlockAndEndOnOneLine", "<IF COND=a><END>b", "0 IF +1 COND=\"a\"\n1 content -1\n  0 TEXT \"b\"\n"},
    {"TwoEndsOnOneLine", "<LOOP>\n<LOOP>\nx<END><END>",
     "0 LOOP +1\n1 LOOP +1\n2 content -1\n  0 TEXT \"x\"\n3 content -1\n"},
    {"EndThenBlockOnOneLine", "<LOOP>\nx<END><IF COND=c>\n<END>",
     "0 LOOP +1\n1 content -1\n  0 TEXT \"x\"\n2 IF +1 COND=\"c\"\n3 content -1\n"},
    {"ElementsOnBlockLineAreLost", "<LOOP>\tx<WAIT>\n<END>", "0 LOOP +1\n1 content -1\n"},
};

// Holds no state of its own; the base only gives the test body its row through GetParam().
class ReaderTable : public testing::TestWithParam<ReaderCase> {};

// Parses each row twice, because DumpUtf8 keeps its document to itself and the structure check
// needs one. Both checks are EXPECT, so a wrong dump does not hide a broken structure.
TEST_P(ReaderTable, DumpMatches) {
  EXPECT_EQ(test::DumpUtf8(GetParam().script), GetParam().dump);
  auto doc = ParseScript(cp932::FromUtf8(GetParam().script));
  EXPECT_EQ(CheckDocumentStructure(*doc), "");
}

// The row's name becomes part of the test's name, so a new row needs a unique one made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Script, ReaderTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// Unlike DumpUtf8, passes the bytes to the parser unconverted, so malformed CP932 arrives as
// written. The view carries a length, so a NUL inside the input does not cut it short.
std::string Dump(std::string_view bytes) { return cp932::ToUtf8(DumpDocument(*ParseScript(bytes))); }

// The s suffix matters on inputs with a NUL: it takes the literal's full length, while a plain
// char pointer would end at the first NUL.
TEST(ScriptReader, MalformedBytes) {
  using namespace std::string_literals;
  // A NUL in running text ends the script; inside a tag it ends only the tag.
  EXPECT_EQ(Dump("a\0b"s), "0 content 0\n  0 TEXT \"a\"\n");
  // The NUL closes the WAIT tag with TIME already read, so the rest of the tag, "X>", becomes
  // running text and joins "c" as elements 1 to 3.
  EXPECT_EQ(Dump("<WAIT TIME=1\0X>c"s), "0 content 0\n  0 WAIT TIME=\"1\" caption=\"停止 / 1 フレーム\"\n"
                                        "  1-3 TEXT \"X>c\"\n");
  // A lead byte takes the LF after it as its second byte: no new line starts.
  EXPECT_EQ(ParseScript("\x82\nA"s)->GetCount(), 1);
  // The element keeps both bytes, 0x82 and the LF, as one character; the "A" after it is a
  // separate one.
  EXPECT_EQ(ParseScript("\x82\nA"s)->GetLine(0)->GetElement(0)->GetText(), "\x82\n"s);
  // A lone lead byte at the very end is dropped.
  auto doc = ParseScript("A\x82"s);
  // ASSERT, because the next line reads element 0 and must not run on an empty line.
  ASSERT_EQ(doc->GetLine(0)->GetCount(), 1);
  EXPECT_EQ(doc->GetLine(0)->GetElement(0)->GetText(), "A");
  // A trail byte that looks like '<' or '\' stays inside its character.
  auto sjis = ParseScript("\x95\x5C\x83\x3C"s);
  // The bytes pair up as 95 5C and 83 3C, two characters. Read singly, 3C would be '<' and open a
  // tag.
  EXPECT_EQ(sjis->GetLine(0)->GetCount(), 2);
  // An unclosed tag and an unclosed quote end with the input.
  EXPECT_EQ(Dump("x<IMG SRC=\"a.png>"), "0 content 0\n  0 TEXT \"x\"\n  1 IMG SRC=\"a.png>\" caption=\"a.png> / 背景\"\n");
}

// Twelve tags on one line, each checked through its parsed attributes. The pairs matter: the same
// tag with a value, with another spelling and without it shows which words are recognised and what
// a missing key leaves.
TEST(ScriptReader, AttributesReadIntoTheirElements) {
  auto doc = ParseScript(cp932::FromUtf8(
      "<IMG SRC=a.png PLACE=PERSON2 EFFECT=FADE ZOOM=150 LOOP=ON FLIP_X=ON PRIORITY=TEXT MASK_GRADATION=9x>"
      "<IMG EFFECT=fade LOOP=TRUE><SCREEN EFFECT=SNOW_LOW><SCREEN EFFECT=SNOW_LOW LEVEL=HIGH DIR=out>"
      "<WINDOW VISIBLE=ON><WINDOW><SELECT_SCREEN SE=OFF><EXIT TYPE=map><SCRIPT SRC=b.adv GOTO=ROOT LABEL=L1>"
      "<DATE MONTH=0 DAY=0><KEYWAIT CURSOR=OFF><DEMO DEMO=FALSE>"));
  // The document owns the line and its elements, so doc has to outlive every reference taken
  // below.
  CScriptLine* line = doc->GetLine(0);
  ASSERT_EQ(line->GetCount(), 12);
  // Elements are numbered in tag order, 0 to 11. The casts below are to references, so an element
  // of the wrong class throws and fails the test instead of giving a null pointer.
  auto at = [&](int i) { return line->GetElement(i); };
  const auto& img = dynamic_cast<CImgCommand&>(*at(0)).Attr();
  EXPECT_EQ(img.place, 2);
  EXPECT_EQ(img.effect, 1);
  EXPECT_EQ(img.zoom, "150");
  // LOOP=ON and FLIP_X=ON each contribute a bit, together 3. The second IMG has LOOP=TRUE and gets
  // 0: that spelling does not switch the option on.
  EXPECT_EQ(img.OptionBits(), 3);
  EXPECT_EQ(img.priority, 2);
  // The number is read up to the first character that is not a digit, so "9x" gives 9.
  EXPECT_EQ(img.maskGradation, 9);
  const auto& img2 = dynamic_cast<CImgCommand&>(*at(1)).Attr();
  // Values are case-sensitive: FADE gave 1 above, while "fade" gives 0.
  EXPECT_EQ(img2.effect, 0);
  EXPECT_EQ(img2.OptionBits(), 0);
  // No TIME was written, so this is the default; it is kept as text, like zoom.
  EXPECT_EQ(img2.time, "30");
  const auto& snow = dynamic_cast<CScreenCommand&>(*at(2)).Attr();
  EXPECT_EQ(snow.effect, 32);
  EXPECT_EQ(snow.level, 0);
  EXPECT_EQ(snow.place, -1);
  const auto& snow2 = dynamic_cast<CScreenCommand&>(*at(3)).Attr();
  // The same effect as the tag before, but LEVEL=HIGH raises the level from 0 to 2.
  EXPECT_EQ(snow2.level, 2);
  EXPECT_EQ(snow2.dir, 0);
  // VISIBLE=ON reads as 0, whereas the next WINDOW, without the key, gets 1. A given value and a
  // missing key must stay distinct here.
  EXPECT_EQ(dynamic_cast<CWindowCommand&>(*at(4)).Attr().visible, 0);
  const auto& window = dynamic_cast<CWindowCommand&>(*at(5)).Attr();
  EXPECT_EQ(window.visible, 1);
  EXPECT_EQ(window.speak, -1);
  // SE=OFF clears bit 0 alone; the bits of the options not written stay set.
  EXPECT_EQ(dynamic_cast<CSelectScreenCommand&>(*at(6)).Attr().Flags(), 0xFFFFFFFEu);
  EXPECT_EQ(dynamic_cast<CExitCommand&>(*at(7)).Attr().type, 0);
  const auto& call = dynamic_cast<CScriptCommand&>(*at(8)).Attr();
  EXPECT_EQ(call.gotoMode, 2);
  EXPECT_EQ(call.label, "L1");
  const auto& date = dynamic_cast<CDateCommand&>(*at(9));
  EXPECT_EQ(date.Attr().month, 0);
  EXPECT_EQ(date.Attr().year, 2000);
  // A month or day of 0 is shown as 某 instead of a number, and the year not given falls back to
  // 2000.
  EXPECT_EQ(cp932::ToUtf8(date.Detail()), "2000年某月某日 0時00分");
  EXPECT_EQ(dynamic_cast<CKeyWaitCommand&>(*at(10)).Attr().cursor, 0);
  EXPECT_EQ(dynamic_cast<CDemoCommand&>(*at(11)).Attr().demo, 0);
}

TEST(ScriptReader, PathsResolveAgainstTheBaseFolder) {
  // Set before the parse. The base is the folder of main.adv, not the file itself, so bg\room.png
  // becomes scenario\chapter1\bg\room.png.
  BaseFolderScope folder("scenario\\chapter1\\main.adv");
  auto doc = ParseScript("<IMG SRC=bg\\room.png CLICK=..\\hit.bmp><SOUND CHANNEL=1><SCRIPT SRC=next.adv>");
  CScriptLine* line = doc->GetLine(0);
  const auto& img = dynamic_cast<CImgCommand&>(*line->GetElement(0)).Attr();
  EXPECT_EQ(img.src, "scenario\\chapter1\\bg\\room.png");
  // The ".." is folded away rather than kept: scenario\chapter1 and ..\hit.bmp give
  // scenario\hit.bmp.
  EXPECT_EQ(img.click, "scenario\\hit.bmp");
  EXPECT_EQ(dynamic_cast<CSoundCommand&>(*line->GetElement(1)).Attr().src, "");
  EXPECT_EQ(dynamic_cast<CScriptCommand&>(*line->GetElement(2)).Attr().src, "scenario\\chapter1\\next.adv");
}

// Captions are put together from several attributes, so each tag here sets many at once to fix
// their order, separators and wording.
TEST(ScriptReader, CaptionsOfCommands) {
  auto doc = ParseScript(cp932::FromUtf8(
      "<SOUND CONTINUE=ON CHANNEL=1 VOLUME=50 TIME=60 LOOP=ON WAIT=ON><WINDOW TYPE=2 VISIBLE=FALSE NAME=所長 "
      "IMAGE=face\\a.png SPEAK=PERSON1><SCROLL PLACE=PERSON1 OFFSETX=5 TIME=10 LOOP=ON><MAP SRC=m.csv MAP=3 "
      "GOTO=ON BGM=b.ogg><SCREEN EFFECT=WIPE_SPOT DIR=OUT>"));
  CScriptLine* line = doc->GetLine(0);
  // Title and Detail return CP932, so each is converted before joining; the cast throws if the
  // element is not a command.
  auto caption = [&](int i) {
    auto& c = dynamic_cast<CCommandElement&>(*line->GetElement(i));
    return cp932::ToUtf8(c.Title()) + " / " + cp932::ToUtf8(c.Detail());
  };
  // With CONTINUE=ON and no SRC the title speaks of volume. TIME=60 is read but does not appear in
  // the detail.
  EXPECT_EQ(caption(0), "サウンド音量 / チャンネル：1  音量：50　繰り返し　待機");
  // The image is shown by its file name alone: face\a.png becomes a.png.
  EXPECT_EQ(caption(1), "特殊ウィンドウ 非表示 / 所長 a.png 人物1");
  EXPECT_EQ(caption(2), "スクロール / 人物1 移動 時間：10 ループ");
  EXPECT_EQ(caption(3), "マップ画面(復帰しない) 3 / m.csv b.ogg");
  EXPECT_EQ(caption(4), "画面効果 / ワイプ　スポット アウト");
  // The caption box: 40 pixels beside the wider text, at least 32 high.
  auto& sound = dynamic_cast<CCommandElement&>(*line->GetElement(0));
  // A text 100 wide gives a box 140 wide.
  EXPECT_EQ(sound.GetSize().width, sound.CaptionTextSize().width + 40);
  // A text 20 high still gives 32, while one 45 high gives 45.
  EXPECT_EQ(sound.GetSize().height, std::max(32, sound.CaptionTextSize().height));
}

}  // namespace
