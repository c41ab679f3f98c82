// The tags that wait, change the text, steer the script and set game state: WAIT, KEYWAIT, SPEED,
// CLEAR, EXP, KEYWORD, BREAK, EXIT, JUMP, SCRIPT, MAP, DATE, DATE_WINDOW, SAVETITLE, DEMO, SYSTEM.
#pragma once

#include <string>

#include "script/display_tags.h"

struct WaitAttributes {
  // Kept as expression text, not a number, so a value computed from game state can be given; the
  // initial "0" is itself an expression.
  std::string time = "0";  // expression, frames
};
class CWaitCommand : public CCommandWith<WaitAttributes> {
 public:
  explicit CWaitCommand(const AttributeMap& a);
  // The operation is picked by the argument's static type, so every tag class here overrides
  // Execute itself. A call written once in the shared base would pass the base type, for which
  // IScriptActions has no overload. A new tag kind therefore needs its own overload there too.
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct KeyWaitAttributes {
  // A plain integer, unlike the times of WAIT and SPEED, which stay expression text.
  int cursor = 1;
};
class CKeyWaitCommand : public CCommandWith<KeyWaitAttributes> {
 public:
  explicit CKeyWaitCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct SpeedAttributes {
  std::string time = "0";  // expression
};
class CSpeedCommand : public CCommandWith<SpeedAttributes> {
 public:
  explicit CSpeedCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

// Fills the attribute parameter of the base for tags that take none. CLEAR and BREAK share it but
// stay separate classes, so each still reaches its own Execute overload.
struct NoAttributes {};
class CClearCommand : public CCommandWith<NoAttributes> {
 public:
  explicit CClearCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};
class CBreakCommand : public CCommandWith<NoAttributes> {
 public:
  explicit CBreakCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

// <EXP EXP=... OUTPUT=ON>: evaluates an expression; no caption.
class CExpCommand : public CScriptElement {
 public:
  // This class derives straight from CScriptElement and keeps its GetSize of 0 x 0, so the tag
  // adds no width or height when CContentLine::Layout places the row.
  explicit CExpCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  const std::string& Exp() const { return exp_; }
  int Output() const { return output_; }
  ScriptDescription Describe() const override;

 private:
  std::string exp_;
  int output_ = 0;
};

// <KEYWORD KEYWORD=...>: a name token printed into the text; no caption.
class CKeywordCommand : public CScriptElement {
 public:
  explicit CKeywordCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  // Returns the token itself, not the name it stands for. IsText is not overridden and stays
  // false, so code that tests IsText does not count this element as running text.
  std::string GetText() const override { return keyword_; }
  ScriptDescription Describe() const override;

 private:
  std::string keyword_;
};

struct ExitAttributes {
  // The initial 0 is the GAME case, the widest of the three, not a neutral "unset" value.
  int type = 0;  // "GAME" 0, "MAP" 1, "SCRIPT" 2
};
class CExitCommand : public CCommandWith<ExitAttributes> {
 public:
  explicit CExitCommand(const AttributeMap& a);
  // The operation may replace the document that owns this tag. The tag is passed by reference, so
  // the document must outlive the call or the operation would read a destroyed object.
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct JumpAttributes {
  // Label text, not a line index, so inserting or deleting lines does not make it stale.
  std::string label;
};
class CJumpCommand : public CCommandWith<JumpAttributes> {
 public:
  explicit CJumpCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct ScriptCallAttributes {
  std::string src;  // path
  std::string label;
  // The initial 0 means the calling script is returned to; the other two modes give up that
  // return.
  int gotoMode = 0;  // GOTO: "OFF" 0 (call and return), "ON" 1 (no return), "ROOT" 2 (call stack cleared)
};
class CScriptCommand : public CCommandWith<ScriptCallAttributes> {
 public:
  explicit CScriptCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct MapAttributes {
  std::string src;  // path of the map schedule
  int map = 0;
  std::string bgm;  // path
  int gotoFlag = 0;
};
class CMapCommand : public CCommandWith<MapAttributes> {
 public:
  explicit CMapCommand(const AttributeMap& a);
  // As with EXIT and SCRIPT, the holding document may be replaced during this call, so the caller
  // keeps it alive until the return.
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct DateAttributes {
  // The initial values form a complete date, 2000-01-01 00:00. The fields are independent
  // integers, and the struct itself does not check that they make a real date.
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
  int screen = 0;  // "TRUE"
  std::string bg;  // path
};
class CDateCommand : public CCommandWith<DateAttributes> {
 public:
  explicit CDateCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct DateWindowAttributes {
  // Starts at 1, whereas DateAttributes::screen starts at 0, so the two flags have opposite
  // initial states.
  int visible = 1;  // "TRUE"
};
class CDateWindowCommand : public CCommandWith<DateWindowAttributes> {
 public:
  explicit CDateWindowCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct SaveTitleAttributes {
  std::string title;
};
class CSaveTitleCommand : public CCommandWith<SaveTitleAttributes> {
 public:
  explicit CSaveTitleCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct DemoAttributes {
  int demo = 1;      // "TRUE"
  std::string skip;  // a label
};
class CDemoCommand : public CCommandWith<DemoAttributes> {
 public:
  explicit CDemoCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};

struct SystemCallAttributes {
  // Kept as text, unlike the COMMAND of CLICK, which is stored as an index into a name table.
  std::string command;
};
class CSystemCallCommand : public CCommandWith<SystemCallAttributes> {
 public:
  explicit CSystemCallCommand(const AttributeMap& a);
  void Execute(IScriptActions& actions) const override;
  ScriptDescription Describe() const override;
};
