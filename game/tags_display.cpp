// What the tags that change what is seen and heard do: IMG, WINDOW, SELECT_SCREEN, SOUND, MOVIE,
// SCREEN, COLORMAP, SCROLL. Their numeric attributes are expression text, evaluated now, in the
// order each tag gives, and the values handed to the game.
#include "game/game.h"
#include "game/tag_actions.h"
#include "script/display_tags.h"

namespace {

int Evaluate(CGame& game, const std::string& expression) { return game.Evaluate(expression, 0); }

}  // namespace

// Each expression is evaluated into a local first, because C++ does not fix the order in which
// call arguments are evaluated. The zoom is a percentage: 150 becomes a scale of 1.5.
void CTagActions::Execute(const CImgCommand& tag) {
  const ImgAttributes& a = tag.Attr();
  const int x = Evaluate(game_, a.x);
  const int y = Evaluate(game_, a.y);
  const int zoom = Evaluate(game_, a.zoom);
  const int time = Evaluate(game_, a.time);
  game_.LoadLayerImage(a.src, a.click, a.place, a.effect, time, x, y, static_cast<float>(zoom * 0.01),
                       a.OptionBits(), a.priority, a.async != 0, a.mask, a.maskGradation);
}

// Only the name goes through ExpandNameToken; both image names are passed as the tag has them.
void CTagActions::Execute(const CWindowCommand& tag) {
  const WindowAttributes& a = tag.Attr();
  game_.SetWindowStyle(a.type);
  const std::string name = game_.ExpandNameToken(a.name);
  game_.SetSpeaker(name.c_str(), a.image.c_str(), a.image2.c_str(), a.visible != 0);
  game_.SetSpeakingLayer(a.speak, a.speakId);
}

void CTagActions::Execute(const CSelectScreenCommand& tag) {
  game_.SetChoiceLayout(tag.Attr().screen.c_str(), static_cast<int>(tag.Attr().Flags()));
}

void CTagActions::Execute(const CSoundCommand& tag) {
  const SoundAttributes& a = tag.Attr();
  // A tag with a source or the continue flag plays. One with neither fades its channel out over
  // the given time, and its volume expression is then not evaluated.
  if (!a.src.empty() || a.continueFlag) {
    const int volume = Evaluate(game_, a.volume);
    const int time = Evaluate(game_, a.time);
    game_.PlayAudio(a.src, a.channel, a.loop != 0, a.wait != 0, time, volume, true);
  } else {
    game_.FadeOutChannel(a.channel, Evaluate(game_, a.time));
  }
}

void CTagActions::Execute(const CMovieCommand& tag) { game_.PlayMovie(tag.Attr().src); }

// Only the time is an expression here; the effect, colour and level are passed on as stored in the
// tag.
void CTagActions::Execute(const CScreenCommand& tag) {
  const ScreenAttributes& a = tag.Attr();
  const int time = Evaluate(game_, a.time);
  game_.StartTransition(a.dir != 0, a.effect, time, a.place, static_cast<std::uint32_t>(a.color), a.level);
}

void CTagActions::Execute(const CColorMapCommand& tag) { game_.SetColorMap(tag.Attr().effect); }

void CTagActions::Execute(const CScrollCommand& tag) {
  const ScrollAttributes& a = tag.Attr();
  const int dx = Evaluate(game_, a.offsetX);
  const int dy = Evaluate(game_, a.offsetY);
  const int time = Evaluate(game_, a.time);
  const int rotate = Evaluate(game_, a.rotate);
  // The vertical zoom is evaluated before the horizontal one, although AnimateLayer takes them the
  // other way round. Keep the locals when changing the call, or the evaluation order changes with
  // it. Both are percentages, so 100 leaves a scale of 1.0.
  const int zoomY = Evaluate(game_, a.zoomY);
  const int zoomX = Evaluate(game_, a.zoomX);
  game_.AnimateLayer(a.place, dx, dy, static_cast<float>(zoomX * 0.01), static_cast<float>(zoomY * 0.01), rotate,
                     time, a.loop != 0);
}
