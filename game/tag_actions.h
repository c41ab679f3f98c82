// What the scenario's tags and block lines do to the game: the game's side of IScriptActions.
// The operations live beside the topics they act on: tags_text.cpp (characters, ruby, EXP,
// KEYWORD, CLEAR, SPEED), tags_display.cpp (pictures, the message window's look, choices'
// layout, sound, movies, screen effects) and tags_flow.cpp (waits, loops, jumps, scripts, maps,
// the game's date, save title and demo, system calls, and the block lines).
#pragma once

#include "script/script_actions.h"

class CGame;

class CTagActions final : public IScriptActions {
 public:
  explicit CTagActions(CGame& game) : game_(game) {}

  void Execute(const CCharacterElement& element) override;
  void Execute(const CRubyElement& element) override;
  void Execute(const CExpCommand& tag) override;
  void Execute(const CKeywordCommand& tag) override;
  void Execute(const CClearCommand& tag) override;
  void Execute(const CSpeedCommand& tag) override;

  void Execute(const CImgCommand& tag) override;
  void Execute(const CWindowCommand& tag) override;
  void Execute(const CSelectScreenCommand& tag) override;
  void Execute(const CSoundCommand& tag) override;
  void Execute(const CMovieCommand& tag) override;
  void Execute(const CScreenCommand& tag) override;
  void Execute(const CColorMapCommand& tag) override;
  void Execute(const CScrollCommand& tag) override;

  void Execute(const CWaitCommand& tag) override;
  void Execute(const CKeyWaitCommand& tag) override;
  void Execute(const CBreakCommand& tag) override;
  void Execute(const CExitCommand& tag) override;
  void Execute(const CJumpCommand& tag) override;
  void Execute(const CScriptCommand& tag) override;
  void Execute(const CMapCommand& tag) override;
  void Execute(const CDateCommand& tag) override;
  void Execute(const CDateWindowCommand& tag) override;
  void Execute(const CSaveTitleCommand& tag) override;
  void Execute(const CDemoCommand& tag) override;
  void Execute(const CSystemCallCommand& tag) override;

  void Run(const CSelectLine& block, int line) override;
  void Run(const CIfLine& block, int line) override;
  void Run(const CClickLine& block, int line) override;
  void Run(const CLoopLine& block, int line) override;

 private:
  CGame& game_;
};
