// The tags that change what is seen and heard: IMG, WINDOW, SELECT_SCREEN, SOUND, MOVIE, SCREEN,
// COLORMAP, SCROLL. Each reads its attributes when it is made (paths resolved then, numeric
// attributes kept as expression text for evaluation at each run) and builds its caption.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_document.h"

// Names of the IMG EFFECT values with their captions, by index.
extern const char* const kImgEffectNames[20];
extern const char* const kImgEffectCaptions[20];
// Names of the SCREEN EFFECT values with their captions, by index.
extern const char* const kScreenEffectNames[34];
extern const char* const kScreenEffectCaptions[34];

// A command element with its attributes in a struct of their own.
template <class Attributes>
class CCommandWith : public CCommandElement {
 public:
  const Attributes& Attr() const { return a_; }

 protected:
  Attributes a_;
};

struct ImgAttributes {
  std::string src, click, mask;  // paths
  int effect = 0;                // kImgEffectNames
  std::string time = "30";       // expression
  int place = 0;                 // layer
  int priority = 0;              // "0" 0, "1" 1, "TEXT" 2
  std::string x = "0", y = "0", zoom = "100";
  int flipX = 0, loop = 0, async = 0, thumbnail = 0;
  int maskGradation = 0;
  // THUMBNAIL * 4 + LOOP * 2 + FLIP_X.
  int OptionBits() const { return thumbnail * 4 + loop * 2 + flipX; }
};
class CImgCommand : public CCommandWith<ImgAttributes> {
 public:
  explicit CImgCommand(const AttributeMap& a);
  ScriptDescription Describe() const override;
  void Execute(IScriptActions& actions) const override;
};

struct WindowAttributes {
  int visible = 1;  // "TRUE"
  std::string name;
  std::string image, image2;  // paths
  int speak = -1;             // layer, -1 none
  int speakId = 0;
  int type = 0;
};
class CWindowCommand : public CCommandWith<WindowAttributes> {
 public:
  explicit CWindowCommand(const AttributeMap& a);
  ScriptDescription Describe() const override;
  void Execute(IScriptActions& actions) const override;
};

struct SelectScreenAttributes {
  std::string screen;  // path of a scene layout
  int se = 1, cursorSe = 1;
  // Bit 0 from SE, bit 1 from CURSOR_SE, all higher bits set.
  std::uint32_t Flags() const { return 0xFFFFFFFCu + static_cast<std::uint32_t>(cursorSe * 2 + se); }
};
class CSelectScreenCommand : public CCommandWith<SelectScreenAttributes> {
 public:
  explicit CSelectScreenCommand(const AttributeMap& a);
  ScriptDescription Describe() const override;
  void Execute(IScriptActions& actions) const override;
};

struct SoundAttributes {
  std::string src;  // path
  int channel = 0;
  int loop = 0, wait = 0, continueFlag = 0;  // CONTINUE
  std::string time = "0", volume = "100";    // expressions
};
class CSoundCommand : public CCommandWith<SoundAttributes> {
 public:
  explicit CSoundCommand(const AttributeMap& a);
  ScriptDescription Describe() const override;
  void Execute(IScriptActions& actions) const override;
};

struct MovieAttributes {
  std::string src;  // path
};
class CMovieCommand : public CCommandWith<MovieAttributes> {
 public:
  explicit CMovieCommand(const AttributeMap& a);
  ScriptDescription Describe() const override;
  void Execute(IScriptActions& actions) const override;
};

struct ScreenAttributes {
  int effect = 0;  // kScreenEffectNames; "SNOW_LOW" 32 and "SAKURA_LOW" 33 with level 0
  int dir = 0;     // "IN" 0, "OUT" 1
  std::string time = "30";
  int color = 0;    // hex
  int place = -1;   // layer, -1 the whole screen
  int level = 1;    // "LOW" 0, "NORMAL" 1, "HIGH" 2
};
class CScreenCommand : public CCommandWith<ScreenAttributes> {
 public:
  explicit CScreenCommand(const AttributeMap& a);
  ScriptDescription Describe() const override;
  void Execute(IScriptActions& actions) const override;
};

struct ColorMapAttributes {
  int effect = 0;  // "NONE" 0, "MONOCHROME" 1, "SEPIA" 2, "NEGATIVE" 3
};
class CColorMapCommand : public CCommandWith<ColorMapAttributes> {
 public:
  explicit CColorMapCommand(const AttributeMap& a);
  ScriptDescription Describe() const override;
  void Execute(IScriptActions& actions) const override;
};

struct ScrollAttributes {
  int place = 0;  // layer
  std::string time = "0", offsetX = "0", offsetY = "0", zoomX = "0", zoomY = "0", rotate = "0";
  int loop = 0;
};
class CScrollCommand : public CCommandWith<ScrollAttributes> {
 public:
  explicit CScrollCommand(const AttributeMap& a);
  ScriptDescription Describe() const override;
  void Execute(IScriptActions& actions) const override;
};
