/*
 * Turns the attributes of the elements that steer a script (waits, jumps, calls, dates, demo and
 * system commands) into values, captions and descriptions. A constructor reads its attributes and
 * then derives the caption from them, Describe writes the values back under their attribute names,
 * and Execute hands the command to IScriptActions. EXP and KEYWORD set no caption and leave it out
 * of their description too. Modes are stored as positions in name lists, and the caption lists
 * inside the constructors follow the same order.
 */
#include "script/flow_tags.h"

#include <cstdio>

#include "host/cp932_literal.h"
#include "script/script_actions.h"

namespace {

// The position in these lists is the stored mode. Each list has a kTitles array of the same order
// in the constructor that reads it, so entries have to be added to both.
constexpr const char* kExitNames[] = {"GAME", "MAP", "SCRIPT"};
constexpr const char* kGotoNames[] = {"OFF", "ON", "ROOT"};

// A month or day of the DATE caption: "某" for 0.
std::string DatePart(int v) { return v == 0 ? std::string("某"_sj) : std::string(DecimalText(v)); }

}  // namespace

// TIME is kept and shown as written, so a time given as an expression appears in the caption as
// that expression followed by "フレーム".
CWaitCommand::CWaitCommand(const AttributeMap& m) {
  attr::Update(m, "TIME", a_.time);
  SetCaption("停止"_sj, Concat({a_.time, " フレーム"_sj}));
}
// The static default object supplies the comparison value, so a default changed in WaitAttributes
// is followed here without an edit.
ScriptDescription CWaitCommand::Describe() const {
  static const WaitAttributes def;
  ScriptDescription d{"WAIT", {}};
  d.Text("TIME", a_.time, a_.time == def.time);
  DescribeCaption(d);
  return d;}

// The caption does not reflect CURSOR; only Describe shows the setting.
CKeyWaitCommand::CKeyWaitCommand(const AttributeMap& m) {
  a_.cursor = attr::Flag(m, "CURSOR", 1);
  SetCaption("入力待ち"_sj, "");
}
ScriptDescription CKeyWaitCommand::Describe() const {
  static const KeyWaitAttributes def;
  ScriptDescription d{"KEYWAIT", {}};
  d.Int("CURSOR", a_.cursor, a_.cursor == def.cursor);
  DescribeCaption(d);
  return d;}

CSpeedCommand::CSpeedCommand(const AttributeMap& m) {
  attr::Update(m, "TIME", a_.time);
  SetCaption("速度変更"_sj, Concat({"速度："_sj, a_.time}));
}
ScriptDescription CSpeedCommand::Describe() const {
  static const SpeedAttributes def;
  ScriptDescription d{"SPEED", {}};
  d.Text("TIME", a_.time, a_.time == def.time);
  DescribeCaption(d);
  return d;}

// CLEAR has no attributes, so the map is ignored and Describe needs no default object to compare
// with.
CClearCommand::CClearCommand(const AttributeMap&) { SetCaption("テキスト消去"_sj, ""); }
ScriptDescription CClearCommand::Describe() const {
  ScriptDescription d{"CLEAR", {}};
  DescribeCaption(d);
  return d;
}

CBreakCommand::CBreakCommand(const AttributeMap&) { SetCaption("ループの中断"_sj, ""); }
ScriptDescription CBreakCommand::Describe() const {
  ScriptDescription d{"BREAK", {}};
  DescribeCaption(d);
  return d;
}

// Sets no caption, unlike most commands here. The two subscripts are positions in kKeys, so the
// order of that list matters.
CExpCommand::CExpCommand(const AttributeMap& m) {
  static constexpr std::string_view kKeys[] = {"EXP", "OUTPUT"};
  const attr::Values v(m, kKeys);
  attr::Update(v[0], exp_);
  output_ = attr::Flag(v[1], 0);
}
// EXP is passed without a default flag, unlike OUTPUT, which is compared with the same 0 that the
// constructor uses as its fallback. DescribeCaption is not called, as there is no caption to add.
ScriptDescription CExpCommand::Describe() const {
  ScriptDescription d{"EXP", {}};
  d.Text("EXP", exp_);
  d.Int("OUTPUT", output_, output_ == 0);
  return d;
}

// The one value is set in the initialiser list, and nothing else depends on it.
CKeywordCommand::CKeywordCommand(const AttributeMap& m) : keyword_(attr::Text(m, "KEYWORD")) {}
ScriptDescription CKeywordCommand::Describe() const {
  ScriptDescription d{"KEYWORD", {}};
  d.Text("KEYWORD", keyword_);
  return d;
}

// The fallback 0 is "GAME", so an EXIT without TYPE is captioned "ゲーム終了", the widest of the three
// endings.
CExitCommand::CExitCommand(const AttributeMap& m) {
  static constexpr const char* kTitles[] = {"ゲーム終了"_sj, "マップ終了"_sj, "スクリプト終了"_sj};
  a_.type = attr::Name(m, "TYPE", kExitNames, 0);
  SetCaption(kTitles[a_.type], "");
}
ScriptDescription CExitCommand::Describe() const {
  static const ExitAttributes def;
  ScriptDescription d{"EXIT", {}};
  d.Field("TYPE", kExitNames[a_.type], a_.type == def.type);
  DescribeCaption(d);
  return d;}

// The label is stored as text only; nothing here checks that it exists.
CJumpCommand::CJumpCommand(const AttributeMap& m) {
  attr::Update(m, "LABEL", a_.label);
  SetCaption("ジャンプ"_sj, a_.label);
}
ScriptDescription CJumpCommand::Describe() const {
  static const JumpAttributes def;
  ScriptDescription d{"JUMP", {}};
  d.Text("LABEL", a_.label, a_.label == def.label);
  DescribeCaption(d);
  return d;}

// GOTO has three states here, so it is read as a name from kGotoNames; MAP reads an attribute of
// the same name as a plain flag.
CScriptCommand::CScriptCommand(const AttributeMap& m) {
  static constexpr const char* kTitles[] = {"スクリプトの実行"_sj, "スクリプトの実行(復帰しない)"_sj,
                                            "スクリプトの実行(ゲーム終了)"_sj};
  enum { SRC, LABEL, GOTO };
  static constexpr std::string_view kKeys[] = {"SRC", "LABEL", "GOTO"};
  const attr::Values v(m, kKeys);
  a_.src = attr::Path(v[SRC]);
  attr::Update(v[LABEL], a_.label);
  a_.gotoMode = attr::Name(v[GOTO], kGotoNames, 0);
  const bool label = !a_.label.empty();
  // The parentheses depend on the label, so a call without one shows just the file. File F with
  // label "top" gives "F(top)".
  SetCaption(kTitles[a_.gotoMode], Concat({FileTitle(a_.src), label ? "(" : "", a_.label, label ? ")" : ""}));
}
ScriptDescription CScriptCommand::Describe() const {
  static const ScriptCallAttributes def;
  ScriptDescription d{"SCRIPT", {}};
  d.Text("SRC", a_.src, a_.src == def.src);
  d.Text("LABEL", a_.label, a_.label == def.label);
  // Writes the name, not the number: mode 2 comes out as "ROOT".
  d.Field("GOTO", kGotoNames[a_.gotoMode], a_.gotoMode == def.gotoMode);
  DescribeCaption(d);
  return d;}

// SRC and BGM are resolved as paths, whereas MAP is a number fixed at construction and not an
// expression evaluated at run time.
CMapCommand::CMapCommand(const AttributeMap& m) {
  enum { SRC, MAP, BGM, GOTO };
  static constexpr std::string_view kKeys[] = {"SRC", "MAP", "BGM", "GOTO"};
  const attr::Values v(m, kKeys);
  a_.src = attr::Path(v[SRC]);
  a_.map = attr::Integer(v[MAP], 0);
  a_.bgm = attr::Path(v[BGM]);
  a_.gotoFlag = attr::Flag(v[GOTO], 0);
  // The blank stands before the number in both cases: map 3 gives "マップ画面 3", or "マップ画面(復帰しない) 3"
  // with GOTO.
  std::string title = Concat({"マップ画面"_sj, a_.gotoFlag ? "(復帰しない)"_sj : "", " ", DecimalText(a_.map)});
  // The blank belongs to BGM and is dropped with it, so the detail does not end in a stray space.
  std::string detail = Concat({FileTitle(a_.src), a_.bgm.empty() ? "" : " ", FileTitle(a_.bgm)});
  SetCaption(std::move(title), std::move(detail));
}
ScriptDescription CMapCommand::Describe() const {
  static const MapAttributes def;
  ScriptDescription d{"MAP", {}};
  d.Text("SRC", a_.src, a_.src == def.src);
  d.Int("MAP", a_.map, a_.map == def.map);
  d.Text("BGM", a_.bgm, a_.bgm == def.bgm);
  d.Int("GOTO", a_.gotoFlag, a_.gotoFlag == def.gotoFlag);
  DescribeCaption(d);
  return d;}

// The date parts are plain integers, and month or day may be 0 for "unspecified". They are stored
// as read, without a check against the calendar.
CDateCommand::CDateCommand(const AttributeMap& m) {
  enum { YEAR, MONTH, DAY, HOUR, MINUTE, SCREEN, BG };
  static constexpr std::string_view kKeys[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SCREEN", "BG"};
  const attr::Values v(m, kKeys);
  // The member's own initial value is passed as the fallback, so the defaults for the five numbers
  // stand in DateAttributes alone and cannot drift from those Describe compares with.
  a_.year = attr::Integer(v[YEAR], a_.year);
  a_.month = attr::Integer(v[MONTH], a_.month);
  a_.day = attr::Integer(v[DAY], a_.day);
  a_.hour = attr::Integer(v[HOUR], a_.hour);
  a_.minute = attr::Integer(v[MINUTE], a_.minute);
  a_.screen = attr::Flag(v[SCREEN], 0, "TRUE");
  a_.bg = attr::Path(v[BG]);
  char minute[16];
  // The precision .2 pads with a zero, so 5 becomes "05". Sixteen bytes hold any 32-bit int with
  // its sign and terminator.
  std::snprintf(minute, sizeof minute, "%.2d", a_.minute);
  // Only the minute is padded: month 4, day 0, hour 9, minute 5 ends in "4月某日 9時05分".
  std::string detail = Concat({DecimalText(a_.year), "年"_sj, DatePart(a_.month), "月"_sj, DatePart(a_.day), "日 "_sj,
                               DecimalText(a_.hour), "時"_sj, minute, "分"_sj});
  // SCREEN changes only the title; the date text is the same for both forms.
  SetCaption(a_.screen ? "日付画面"_sj : "日付"_sj, std::move(detail));
}
ScriptDescription CDateCommand::Describe() const {
  static const DateAttributes def;
  ScriptDescription d{"DATE", {}};
  d.Int("YEAR", a_.year, a_.year == def.year);
  d.Int("MONTH", a_.month, a_.month == def.month);
  d.Int("DAY", a_.day, a_.day == def.day);
  d.Int("HOUR", a_.hour, a_.hour == def.hour);
  d.Int("MINUTE", a_.minute, a_.minute == def.minute);
  d.Int("SCREEN", a_.screen, a_.screen == def.screen);
  d.Text("BG", a_.bg, a_.bg == def.bg);
  DescribeCaption(d);
  return d;}

// Absent VISIBLE means 1, so a bare DATE_WINDOW is captioned as showing the window.
CDateWindowCommand::CDateWindowCommand(const AttributeMap& m) {
  a_.visible = attr::Flag(m, "VISIBLE", 1, "TRUE");
  SetCaption("日付ウィンドウ"_sj, a_.visible ? "表示"_sj : "非表示"_sj);
}
ScriptDescription CDateWindowCommand::Describe() const {
  static const DateWindowAttributes def;
  ScriptDescription d{"DATE_WINDOW", {}};
  d.Int("VISIBLE", a_.visible, a_.visible == def.visible);
  DescribeCaption(d);
  return d;}

// The title serves both as the value and as the caption's detail, so an empty TITLE leaves the
// detail empty.
CSaveTitleCommand::CSaveTitleCommand(const AttributeMap& m) {
  attr::Update(m, "TITLE", a_.title);
  SetCaption("セーブタイトル"_sj, a_.title);
}
ScriptDescription CSaveTitleCommand::Describe() const {
  static const SaveTitleAttributes def;
  ScriptDescription d{"SAVETITLE", {}};
  d.Text("TITLE", a_.title, a_.title == def.title);
  DescribeCaption(d);
  return d;}

// DEMO covers both ends of a demo: the flag, 1 by default, chooses between the start and end
// captions. SKIP is shown as written in either case.
CDemoCommand::CDemoCommand(const AttributeMap& m) {
  static constexpr std::string_view kKeys[] = {"DEMO", "SKIP"};
  const attr::Values v(m, kKeys);
  a_.demo = attr::Flag(v[0], 1, "TRUE");
  attr::Update(v[1], a_.skip);
  SetCaption(a_.demo ? "デモ開始"_sj : "デモ終了"_sj, a_.skip);
}
ScriptDescription CDemoCommand::Describe() const {
  static const DemoAttributes def;
  ScriptDescription d{"DEMO", {}};
  d.Int("DEMO", a_.demo, a_.demo == def.demo);
  d.Text("SKIP", a_.skip, a_.skip == def.skip);
  DescribeCaption(d);
  return d;}

// The command text itself becomes the caption title, with no translation or check of the name
// here.
CSystemCallCommand::CSystemCallCommand(const AttributeMap& m) {
  attr::Update(m, "COMMAND", a_.command);
  SetCaption(a_.command, "");
}
ScriptDescription CSystemCallCommand::Describe() const {
  static const SystemCallAttributes def;
  ScriptDescription d{"SYSTEM", {}};
  d.Text("COMMAND", a_.command, a_.command == def.command);
  DescribeCaption(d);
  return d;}

// Each tag hands itself to its operation.
void CWaitCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
// Execute is const, so running a command leaves its attributes as they were read and the same
// object can run repeatedly, for example inside a loop. State that belongs to a run has to live
// behind IScriptActions.
void CKeyWaitCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CSpeedCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CBreakCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CClearCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CExpCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CExitCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CKeywordCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CJumpCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CScriptCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CMapCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CDateCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CDateWindowCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CSaveTitleCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CDemoCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CSystemCallCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
