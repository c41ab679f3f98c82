/*
 * Turns the attributes of eight display and sound elements into typed values, a caption and a
 * textual description. Each constructor fills a_ from the AttributeMap through the attr helpers
 * and builds the caption from the finished a_, so the caption code has to come last. Describe goes
 * the other way and writes each member under its attribute name, with a flag telling whether it
 * equals that of a default-built struct. Execute passes the command to IScriptActions. Enumerated
 * attributes are held as indices into name tables shared by reading, describing and captions, so
 * the order of those tables is part of the data.
 */
#include "script/display_tags.h"

#include "host/cp932_literal.h"
#include "script/layer_names.h"
#include "script/script_actions.h"

// The position of a name is the value kept in ImgAttributes::effect, so inserting or moving an
// entry changes what the stored index means to its users. The size is fixed: an entry too many
// does not compile, while one too few leaves a null pointer in the last slot.
const char* const kImgEffectNames[20] = {
    "NONE",       "FADE",        "MOVE_LEFT",  "MOVE_RIGHT",  "TRAIL_LEFT", "TRAIL_RIGHT", "SCALE_UP",
    "SCALE_DOWN", "SCALE_LEFT",  "SCALE_RIGHT", "SCROLL_UP",  "SCROLL_DOWN", "SCROLL_LEFT", "SCROLL_RIGHT",
    "BLIND_UP",   "BLIND_DOWN",  "BLIND_LEFT", "BLIND_RIGHT", "MASK",       "MASK_NEGATIVE"};
// Runs parallel to kImgEffectNames: entry 18 captions MASK because entry 18 there is "MASK". A
// change to one table needs the same change at the same position in the other.
const char* const kImgEffectCaptions[20] = {
    "なし"_sj,          "フェード"_sj,      "飛び出し　左"_sj,     "飛び出し　右"_sj,     "残像付き移動　左"_sj,
    "残像付き移動　右"_sj, "縮小　上"_sj,      "縮小　下"_sj,         "縮小　左"_sj,         "縮小　右"_sj,
    "スクロール　上"_sj,  "スクロール　下"_sj, "スクロール　左"_sj,   "スクロール　右"_sj,   "ブラインド　上"_sj,
    "ブラインド　下"_sj,  "ブラインド　左"_sj, "ブラインド　右"_sj,   "マスク"_sj,           "マスク　反転"_sj};

// CScreenCommand's constructor writes the indices 32 (SNOW) and 33 (SAKURA) as plain numbers, so
// these two entries must keep their places.
const char* const kScreenEffectNames[34] = {
    "NONE",           "FADE",           "WIPE_SCROLL_UP",  "WIPE_SCROLL_DOWN", "WIPE_SCROLL_LEFT",
    "WIPE_SCROLL_RIGHT", "WIPE_BLIND_UP", "WIPE_BLIND_DOWN", "WIPE_BLIND_LEFT", "WIPE_BLIND_RIGHT",
    "WIPE_SCALE_UP",  "WIPE_SCALE_DOWN", "WIPE_SCALE_LEFT", "WIPE_SCALE_RIGHT", "WIPE_SPOT",
    "MOSAIC",         "BLUR",           "BLUR_ZOOM",       "BLUR_HORZ",        "FLASH",
    "NEGATIVE",       "RASTER",         "HAZE",            "VIBRATION_HORZ",   "VIBRATION_VERT",
    "VIBRATION_RAND", "ROTATE_LEFT",    "ROTATE_RIGHT",    "WARP_LEFT",        "WARP_RIGHT",
    "RIPPLE",         "RAIN",           "SNOW",            "SAKURA"};
// Parallel to kScreenEffectNames, but laid out four to a row where the names stand five to a row.
// Match entries by counting, not by source line: "モザイク" is entry 15, as is "MOSAIC".
const char* const kScreenEffectCaptions[34] = {
    "なし"_sj,                 "フェード"_sj,             "ワイプ　スクロール　上"_sj, "ワイプ　スクロール　下"_sj,
    "ワイプ　スクロール　左"_sj, "ワイプ　スクロール　右"_sj, "ワイプ　ブラインド　上"_sj, "ワイプ　ブラインド　下"_sj,
    "ワイプ　ブラインド　左"_sj, "ワイプ　ブラインド　右"_sj, "ワイプ　縮小　上"_sj,       "ワイプ　縮小　下"_sj,
    "ワイプ　縮小　左"_sj,       "ワイプ　縮小　右"_sj,       "ワイプ　スポット"_sj,       "モザイク"_sj,
    "ぼかし"_sj,               "ぼかし　放射"_sj,         "ぼかし　水平"_sj,           "フラッシュ"_sj,
    "ネガ"_sj,                 "ラスター"_sj,             "陽炎"_sj,                   "振動　水平"_sj,
    "振動　垂直"_sj,           "振動　ランダム"_sj,       "回転　左"_sj,               "回転　右"_sj,
    "ゆがみ　左"_sj,           "ゆがみ　右"_sj,           "波紋"_sj,                   "雨"_sj,
    "雪"_sj,                   "桜"_sj};

namespace {

// These lists serve both directions: the constructors turn a name into its position and Describe
// turns the position back into the name. Reordering one changes the numbers kept in the attribute
// structs.
constexpr const char* kPriorityNames[] = {"0", "1", "TEXT"};
constexpr const char* kDirNames[] = {"IN", "OUT"};
constexpr const char* kLevelNames[] = {"LOW", "NORMAL", "HIGH"};
constexpr const char* kColorMapNames[] = {"NONE", "MONOCHROME", "SEPIA", "NEGATIVE"};

}  // namespace

// Reads all attributes first, then composes the caption from the values read. The members passed
// to attr::Update already hold their defaults from ImgAttributes, while the other helpers get
// their fallback as an argument; the two sources have to agree for Describe to recognise a
// default.
CImgCommand::CImgCommand(const AttributeMap& m) {
  // The enumerators are positions in kKeys and serve as subscripts of v. Both lists must keep the
  // same order, since a mismatch would compile and read one attribute under the name of another.
  enum { SRC, CLICK, MASK, EFFECT, TIME, PLACE, PRIORITY, X, Y, ZOOM, FLIP_X, LOOP, ASYNC, THUMBNAIL, MASK_GRADATION };
  static constexpr std::string_view kKeys[] = {"SRC", "CLICK",  "MASK",  "EFFECT", "TIME",
                                               "PLACE", "PRIORITY", "X", "Y", "ZOOM",
                                               "FLIP_X", "LOOP", "ASYNC", "THUMBNAIL", "MASK_GRADATION"};
  const attr::Values v(m, kKeys);
  a_.src = attr::Path(v[SRC]);
  a_.click = attr::Path(v[CLICK]);
  a_.mask = attr::Path(v[MASK]);
  // The result indexes kImgEffectCaptions below and kImgEffectNames in Describe without a further
  // check, so it has to stay within 0-19. The fallback 0 is "NONE".
  a_.effect = attr::Name(v[EFFECT], kImgEffectNames, 0);
  attr::Update(v[TIME], a_.time);
  a_.place = attr::Layer(v[PLACE], 0);
  a_.priority = attr::Name(v[PRIORITY], kPriorityNames, 0);
  attr::Update(v[X], a_.x);
  attr::Update(v[Y], a_.y);
  attr::Update(v[ZOOM], a_.zoom);
  a_.flipX = attr::Flag(v[FLIP_X], 0);
  a_.loop = attr::Flag(v[LOOP], 0);
  a_.async = attr::Flag(v[ASYNC], 0);
  a_.thumbnail = attr::Flag(v[THUMBNAIL], 0);
  a_.maskGradation = attr::Integer(v[MASK_GRADATION], 0);

  // An IMG without SRC is captioned as the removal of an image, so an empty path is a meaningful
  // value here.
  const std::string_view src = a_.src.empty() ? std::string_view("画像の消去"_sj) : FileTitle(a_.src);
  // With CLICK the title carries both files, in the form "src (click)". The erase text takes the
  // place of src when only CLICK is given.
  std::string title = a_.click.empty() ? std::string(src) : Concat({src, " (", FileTitle(a_.click), ")"});
  // The detail grows from the layer caption. Effect 18 with a mask m gives "<layer>, マスク(m)";
  // effect 0 adds nothing, but a mask is still shown without an effect.
  std::string detail = GetLayerCaption(a_.place);
  if (a_.effect != 0) detail.append(", ").append(kImgEffectCaptions[a_.effect]);
  if (!a_.mask.empty()) detail.append("(").append(FileTitle(a_.mask)).append(")");
  SetCaption(std::move(title), std::move(detail));
}

// Compares each member with a default-built ImgAttributes, which is made once on the first call
// and then shared by all later calls. A new attribute needs a line here as well as in the
// constructor, or it is missing from the description.
ScriptDescription CImgCommand::Describe() const {
  static const ImgAttributes def;
  ScriptDescription d{"IMG", {}};
  d.Text("SRC", a_.src, a_.src == def.src);
  d.Text("CLICK", a_.click, a_.click == def.click);
  d.Text("MASK", a_.mask, a_.mask == def.mask);
  d.Field("EFFECT", kImgEffectNames[a_.effect], a_.effect == def.effect);
  d.Text("TIME", a_.time, a_.time == def.time);
  d.Field("PLACE", GetLayerName(a_.place), a_.place == def.place);
  d.Field("PRIORITY", kPriorityNames[a_.priority], a_.priority == def.priority);
  d.Text("X", a_.x, a_.x == def.x);
  d.Text("Y", a_.y, a_.y == def.y);
  d.Text("ZOOM", a_.zoom, a_.zoom == def.zoom);
  d.Int("FLIP_X", a_.flipX, a_.flipX == def.flipX);
  d.Int("LOOP", a_.loop, a_.loop == def.loop);
  d.Int("ASYNC", a_.async, a_.async == def.async);
  d.Int("THUMBNAIL", a_.thumbnail, a_.thumbnail == def.thumbnail);
  d.Int("MASK_GRADATION", a_.maskGradation, a_.maskGradation == def.maskGradation);
  DescribeCaption(d);
  return d;}

// Unlike most flags here, VISIBLE is read with "TRUE" as an additional accepted word and is on by
// default.
CWindowCommand::CWindowCommand(const AttributeMap& m) {
  enum { VISIBLE, NAME, IMAGE, IMAGE2, SPEAK, SPEAK_ID, TYPE };
  static constexpr std::string_view kKeys[] = {"VISIBLE", "NAME", "IMAGE", "IMAGE2", "SPEAK", "SPEAK_ID", "TYPE"};
  const attr::Values v(m, kKeys);
  a_.visible = attr::Flag(v[VISIBLE], 1, "TRUE");
  attr::Update(v[NAME], a_.name);
  a_.image = attr::Path(v[IMAGE]);
  a_.image2 = attr::Path(v[IMAGE2]);
  // -1 means no speaker layer. Layer 0 is a real layer, so 0 could not serve as the "none" value.
  a_.speak = attr::Layer(v[SPEAK], -1);
  a_.speakId = attr::Integer(v[SPEAK_ID], 0);
  a_.type = attr::Integer(v[TYPE], 0);

  // The parts are joined without separators, so the blanks are inside the literals. Type 1 with
  // visible 0 gives "特殊ウィンドウ 非表示".
  std::string title = Concat({a_.type != 0 ? "特殊"_sj : "", "ウィンドウ "_sj, a_.visible ? "表示"_sj : "非表示"_sj});
  // The test keeps -1 away from GetLayerCaption; the empty string then adds nothing to the detail.
  const std::string speak = a_.speak != -1 ? GetLayerCaption(a_.speak) : std::string();
  // Each blank depends on the part that follows it, so absent parts leave no double blanks. A name
  // N with only image2 set gives "N <image2>".
  std::string detail = Concat({a_.name, a_.image.empty() ? "" : " ", FileTitle(a_.image), a_.image2.empty() ? "" : " ",
                               FileTitle(a_.image2), a_.speak != -1 ? " " : "", speak});
  SetCaption(std::move(title), std::move(detail));
}

ScriptDescription CWindowCommand::Describe() const {
  static const WindowAttributes def;
  ScriptDescription d{"WINDOW", {}};
  d.Int("VISIBLE", a_.visible, a_.visible == def.visible);
  d.Text("NAME", a_.name, a_.name == def.name);
  d.Text("IMAGE", a_.image, a_.image == def.image);
  d.Text("IMAGE2", a_.image2, a_.image2 == def.image2);
  // -1 has no layer name, so it is written as the word "none" and GetLayerName is called for the
  // other values only.
  d.Field("SPEAK", a_.speak == -1 ? std::string("none") : GetLayerName(a_.speak), a_.speak == def.speak);
  d.Int("SPEAK_ID", a_.speakId, a_.speakId == def.speakId);
  d.Int("TYPE", a_.type, a_.type == def.type);
  DescribeCaption(d);
  return d;}

// Both sound flags fall back to 1, matching SelectScreenAttributes, whose Flags() multiplies and
// adds them and therefore needs them to be 0 or 1.
CSelectScreenCommand::CSelectScreenCommand(const AttributeMap& m) {
  enum { SCREEN, SE, CURSOR_SE };
  static constexpr std::string_view kKeys[] = {"SCREEN", "SE", "CURSOR_SE"};
  const attr::Values v(m, kKeys);
  a_.screen = attr::Path(v[SCREEN]);
  a_.se = attr::Flag(v[SE], 1);
  a_.cursorSe = attr::Flag(v[CURSOR_SE], 1);
  SetCaption("選択肢画面"_sj, std::string(FileTitle(a_.screen)));
}

ScriptDescription CSelectScreenCommand::Describe() const {
  static const SelectScreenAttributes def;
  ScriptDescription d{"SELECT_SCREEN", {}};
  d.Text("SCREEN", a_.screen, a_.screen == def.screen);
  d.Int("SE", a_.se, a_.se == def.se);
  d.Int("CURSOR_SE", a_.cursorSe, a_.cursorSe == def.cursorSe);
  DescribeCaption(d);
  return d;}

// TIME and VOLUME stay as text because they are expressions evaluated at run time; the caption can
// therefore show only what was written, not the resulting number.
CSoundCommand::CSoundCommand(const AttributeMap& m) {
  enum { SRC, CHANNEL, LOOP, WAIT, CONTINUE, TIME, VOLUME };
  static constexpr std::string_view kKeys[] = {"SRC", "CHANNEL", "LOOP", "WAIT", "CONTINUE", "TIME", "VOLUME"};
  const attr::Values v(m, kKeys);
  a_.src = attr::Path(v[SRC]);
  a_.channel = attr::Integer(v[CHANNEL], 0);
  a_.loop = attr::Flag(v[LOOP], 0);
  a_.wait = attr::Flag(v[WAIT], 0);
  a_.continueFlag = attr::Flag(v[CONTINUE], 0);
  attr::Update(v[TIME], a_.time);
  attr::Update(v[VOLUME], a_.volume);

  // The title follows what the tag amounts to: a file if SRC is set, otherwise a volume change
  // with CONTINUE and a stop without it. SRC takes precedence, so CONTINUE does not show in the
  // title when a file is given.
  std::string title(!a_.src.empty()   ? FileTitle(a_.src)
                    : a_.continueFlag ? std::string_view("サウンド音量"_sj)
                                      : std::string_view("サウンド停止"_sj));
  // A comparison of text, not of value: "100" is left out of the caption, while "50+50" is shown
  // although it evaluates to the same number.
  const bool volume = a_.volume != "100";
  std::string detail = Concat({"チャンネル："_sj, DecimalText(a_.channel), volume ? "  音量："_sj : "",
                               volume ? std::string_view(a_.volume) : "", a_.loop ? "　繰り返し"_sj : "",
                               a_.wait ? "　待機"_sj : ""});
  SetCaption(std::move(title), std::move(detail));
}

ScriptDescription CSoundCommand::Describe() const {
  static const SoundAttributes def;
  ScriptDescription d{"SOUND", {}};
  d.Text("SRC", a_.src, a_.src == def.src);
  d.Int("CHANNEL", a_.channel, a_.channel == def.channel);
  d.Int("LOOP", a_.loop, a_.loop == def.loop);
  d.Int("WAIT", a_.wait, a_.wait == def.wait);
  d.Int("CONTINUE", a_.continueFlag, a_.continueFlag == def.continueFlag);
  d.Text("TIME", a_.time, a_.time == def.time);
  d.Text("VOLUME", a_.volume, a_.volume == def.volume);
  DescribeCaption(d);
  return d;}

// With a single attribute there is no key list; the helper looks it up in the map directly.
CMovieCommand::CMovieCommand(const AttributeMap& m) {
  a_.src = attr::Path(m, "SRC");
  SetCaption("ムービー"_sj, std::string(FileTitle(a_.src)));
}

ScriptDescription CMovieCommand::Describe() const {
  static const MovieAttributes def;
  ScriptDescription d{"MOVIE", {}};
  d.Text("SRC", a_.src, a_.src == def.src);
  DescribeCaption(d);
  return d;}

// EFFECT has to be handled before LEVEL, because two of its spellings also set the level that
// LEVEL then uses as its fallback.
CScreenCommand::CScreenCommand(const AttributeMap& m) {
  enum { EFFECT, DIR, TIME, COLOR, PLACE, LEVEL };
  static constexpr std::string_view kKeys[] = {"EFFECT", "DIR", "TIME", "COLOR", "PLACE", "LEVEL"};
  const attr::Values v(m, kKeys);
  // v yields a null pointer for an absent attribute, and effect then keeps 0 from
  // ScreenAttributes.
  if (const std::string* e = v[EFFECT]) {
    // The _LOW spellings are not in kScreenEffectNames, so they are caught before the table lookup
    // and split into effect and level. Describe thus writes "SNOW_LOW" back as EFFECT SNOW with
    // LEVEL LOW.
    if (*e == "SNOW_LOW") a_.effect = 32, a_.level = 0;
    else if (*e == "SAKURA_LOW") a_.effect = 33, a_.level = 0;
    else a_.effect = attr::Name(e, kScreenEffectNames, 0);
  }
  a_.dir = attr::Name(v[DIR], kDirNames, 0);
  attr::Update(v[TIME], a_.time);
  a_.color = attr::Hex(v[COLOR], 0);
  a_.place = attr::Layer(v[PLACE], -1);
  // The fallback is the current level, not a constant: 0 after a _LOW effect, otherwise the 1 of
  // ScreenAttributes. A fixed 1 here would undo the _LOW spellings.
  a_.level = attr::Name(v[LEVEL], kLevelNames, a_.level);

  // The direction is named only for a real effect: effect 1 gives "フェード イン" with dir 0 and "フェード
  // アウト" with dir 1, while effect 0 gives just "なし".
  std::string detail = Concat({kScreenEffectCaptions[a_.effect], a_.effect == 0 ? "" : a_.dir == 0 ? " イン"_sj : " アウト"_sj});
  SetCaption("画面効果"_sj, std::move(detail));
}

ScriptDescription CScreenCommand::Describe() const {
  static const ScreenAttributes def;
  ScriptDescription d{"SCREEN", {}};
  d.Field("EFFECT", kScreenEffectNames[a_.effect], a_.effect == def.effect);
  d.Field("DIR", kDirNames[a_.dir], a_.dir == def.dir);
  d.Text("TIME", a_.time, a_.time == def.time);
  d.Hex("COLOR", a_.color, a_.color == def.color);
  // Here -1 stands for the whole screen and is written as "screen", where WINDOW writes "none" for
  // the same number.
  d.Field("PLACE", a_.place == -1 ? std::string("screen") : GetLayerName(a_.place), a_.place == def.place);
  d.Field("LEVEL", kLevelNames[a_.level], a_.level == def.level);
  DescribeCaption(d);
  return d;}

// kCaptions must stay parallel to kColorMapNames, as the index found in one selects the text from
// the other.
CColorMapCommand::CColorMapCommand(const AttributeMap& m) {
  static constexpr const char* kCaptions[] = {"なし"_sj, "モノクロ"_sj, "セピア"_sj, "ネガ"_sj};
  a_.effect = attr::Name(m, "EFFECT", kColorMapNames, 0);
  SetCaption("色変換"_sj, kCaptions[a_.effect]);
}

ScriptDescription CColorMapCommand::Describe() const {
  static const ColorMapAttributes def;
  ScriptDescription d{"COLORMAP", {}};
  d.Field("EFFECT", kColorMapNames[a_.effect], a_.effect == def.effect);
  DescribeCaption(d);
  return d;}

// The zoom defaults are "0", unlike the "100" of IMG, so "0" is the text that counts as no zoom in
// the caption.
CScrollCommand::CScrollCommand(const AttributeMap& m) {
  enum { PLACE, TIME, OFFSETX, OFFSETY, ZOOMX, ZOOMY, ROTATE, LOOP };
  static constexpr std::string_view kKeys[] = {"PLACE", "TIME", "OFFSETX", "OFFSETY", "ZOOMX", "ZOOMY", "ROTATE", "LOOP"};
  const attr::Values v(m, kKeys);
  a_.place = attr::Layer(v[PLACE], 0);
  attr::Update(v[TIME], a_.time);
  attr::Update(v[OFFSETX], a_.offsetX);
  attr::Update(v[OFFSETY], a_.offsetY);
  attr::Update(v[ZOOMX], a_.zoomX);
  attr::Update(v[ZOOMY], a_.zoomY);
  attr::Update(v[ROTATE], a_.rotate);
  a_.loop = attr::Flag(v[LOOP], 0);

  // The caption tests compare the written text with "0". An expression such as "1-1" therefore
  // counts as set, although its value is 0.
  const bool time = a_.time != "0";
  // One word covers both axes, so either offset or either zoom is enough to show it. OFFSETX "10"
  // with TIME "60" and LOOP gives "<layer> 移動 時間：60 ループ".
  std::string detail = Concat({GetLayerCaption(a_.place), a_.offsetX != "0" || a_.offsetY != "0" ? " 移動"_sj : "",
                               a_.zoomX != "0" || a_.zoomY != "0" ? " 拡大"_sj : "", a_.rotate != "0" ? " 回転"_sj : "",
                               time ? " 時間："_sj : "", time ? std::string_view(a_.time) : "",
                               a_.loop ? " ループ"_sj : ""});
  SetCaption("スクロール"_sj, std::move(detail));
}

ScriptDescription CScrollCommand::Describe() const {
  static const ScrollAttributes def;
  ScriptDescription d{"SCROLL", {}};
  d.Field("PLACE", GetLayerName(a_.place), a_.place == def.place);
  d.Text("TIME", a_.time, a_.time == def.time);
  d.Text("OFFSETX", a_.offsetX, a_.offsetX == def.offsetX);
  d.Text("OFFSETY", a_.offsetY, a_.offsetY == def.offsetY);
  d.Text("ZOOMX", a_.zoomX, a_.zoomX == def.zoomX);
  d.Text("ZOOMY", a_.zoomY, a_.zoomY == def.zoomY);
  d.Text("ROTATE", a_.rotate, a_.rotate == def.rotate);
  d.Int("LOOP", a_.loop, a_.loop == def.loop);
  DescribeCaption(d);
  return d;}

// Each tag hands itself to its operation.
void CImgCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
// The equal-looking bodies cannot move to the common base: the overload of IScriptActions::Execute
// is chosen at compile time from the type of *this, which is the concrete command only inside its
// own class.
void CWindowCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CSelectScreenCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CSoundCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CMovieCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CScreenCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CColorMapCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
void CScrollCommand::Execute(IScriptActions& actions) const { actions.Execute(*this); }
