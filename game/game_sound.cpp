/*
 * Connects sound playback to the game's state: SoundAnswers takes volumes and voice classes from
 * the settings and hands waits to the game, while the CGame methods drive sound_ and add the steps
 * that touch the rest of the game.
 */
#include "game/game.h"

int CGame::SoundAnswers::GetClassVolume(SoundVolumeClass c) {
  switch (c) {
    case SoundVolumeClass::kBgm: return game_.GetConfig(CFG_VOLUME_BGM);
    case SoundVolumeClass::kVoice: return game_.GetConfig(CFG_VOLUME_VOICE);
    default: return game_.GetConfig(CFG_VOLUME_SE);
  }
}

SoundClassEntry CGame::SoundAnswers::GetVoiceClass(int c) {
  if (c < 0 || c >= 32) return {};
  const NamedValue& v = game_.settings_.voiceClasses[static_cast<std::size_t>(c)];
  return {v.name, v.value};
}

SoundClassEntry CGame::SoundAnswers::GetSystemVoiceClass(int c) {
  if (c < 0 || c >= 32) return {};
  const NamedValue& v = game_.settings_.systemVoiceClasses[static_cast<std::size_t>(c)];
  return {v.name, v.value};
}

bool CGame::SoundAnswers::IsVoiceClassOn(int c) {
  // The range test must come first, since shifting a 32-bit value by a negative count or by 32 and
  // more is undefined. With mask 5, classes 0 and 2 are on and class 1 is off.
  return c >= 0 && c < 32 && ((static_cast<std::uint32_t>(game_.settings_.voiceSwitchMask) >> c) & 1u);
}

void CGame::SoundAnswers::BeginSoundWait(std::uint32_t mask) {
  game_.WaitForSound(mask);
}

void CGame::StartSound() {
  sound_.StartSound(host_.audio);
  for (int c = 0; c < CHANNEL_COUNT; ++c) ApplyChannelVolume(c);
}

void CGame::StopSound() {
  ReleaseMovieGraph();  // its sound plays through the device that goes now
  sound_.StopSound();
}

void CGame::PlayAudio(const std::string& path, int channel, bool loop, bool wait, int fadeFrames, int volume,
                      bool scriptCommand) {
  sound_.PlayAudio(path, channel, loop, wait, fadeFrames, volume, scriptCommand);
  if (channel == CHANNEL_VOICE && scriptCommand && !path.empty()) SetPageVoice(path);
}
