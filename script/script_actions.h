// What the elements and block lines of a scenario do when the runner reaches them. The script
// library only describes them: an element's Execute and a block line's Run hand the element to
// the one operation for its kind here, and the game implements the operations.
#pragma once

class CCharacterElement;
class CRubyElement;
class CImgCommand;
class CWindowCommand;
class CSelectScreenCommand;
class CSoundCommand;
class CMovieCommand;
class CScreenCommand;
class CColorMapCommand;
class CScrollCommand;
class CWaitCommand;
class CKeyWaitCommand;
class CSpeedCommand;
class CClearCommand;
class CBreakCommand;
class CExpCommand;
class CKeywordCommand;
class CExitCommand;
class CJumpCommand;
class CScriptCommand;
class CMapCommand;
class CDateCommand;
class CDateWindowCommand;
class CSaveTitleCommand;
class CDemoCommand;
class CSystemCallCommand;
class CSelectLine;
class CIfLine;
class CClickLine;
class CLoopLine;

// Elements without an action (TAB) and lines without one (content lines, LABEL) have no
// operation. An operation may replace the document that holds its element (SCRIPT, EXIT, MAP):
// the caller keeps the document alive until the operation returns.
class IScriptActions {
 public:
  virtual ~IScriptActions() = default;

  // Text.
  virtual void Execute(const CCharacterElement& element) = 0;
  virtual void Execute(const CRubyElement& element) = 0;
  virtual void Execute(const CExpCommand& tag) = 0;
  virtual void Execute(const CKeywordCommand& tag) = 0;
  virtual void Execute(const CClearCommand& tag) = 0;
  virtual void Execute(const CSpeedCommand& tag) = 0;

  // What is seen and heard.
  virtual void Execute(const CImgCommand& tag) = 0;
  virtual void Execute(const CWindowCommand& tag) = 0;
  virtual void Execute(const CSelectScreenCommand& tag) = 0;
  virtual void Execute(const CSoundCommand& tag) = 0;
  virtual void Execute(const CMovieCommand& tag) = 0;
  virtual void Execute(const CScreenCommand& tag) = 0;
  virtual void Execute(const CColorMapCommand& tag) = 0;
  virtual void Execute(const CScrollCommand& tag) = 0;

  // Waits, flow and game state.
  virtual void Execute(const CWaitCommand& tag) = 0;
  virtual void Execute(const CKeyWaitCommand& tag) = 0;
  virtual void Execute(const CBreakCommand& tag) = 0;
  virtual void Execute(const CExitCommand& tag) = 0;
  virtual void Execute(const CJumpCommand& tag) = 0;
  virtual void Execute(const CScriptCommand& tag) = 0;
  virtual void Execute(const CMapCommand& tag) = 0;
  virtual void Execute(const CDateCommand& tag) = 0;
  virtual void Execute(const CDateWindowCommand& tag) = 0;
  virtual void Execute(const CSaveTitleCommand& tag) = 0;
  virtual void Execute(const CDemoCommand& tag) = 0;
  virtual void Execute(const CSystemCallCommand& tag) = 0;

  // Block lines: 'line' is the block line's own index, so line + 1 is the first line of its block.
  virtual void Run(const CSelectLine& block, int line) = 0;
  virtual void Run(const CIfLine& block, int line) = 0;
  virtual void Run(const CClickLine& block, int line) = 0;
  virtual void Run(const CLoopLine& block, int line) = 0;
};
