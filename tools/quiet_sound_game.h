// A game for the sound channels that has no settings: full volumes, no skipping, every voice
// class on. The sound player and the sound tests use it.
#pragma once

#include <string>

#include "platform/sound_channels.h"

class QuietSoundGame final : public ISoundGame {
 public:
  std::string GetSetting(const std::string&) override { return {}; }
  std::string GetClassSetting(const std::string&, const std::string&) override { return {}; }
  int GetClassVolume(SoundVolumeClass) override { return 256; }
  bool IsSkipping() override { return false; }
  bool IsWaitCancelled() override { return false; }
  SoundClassEntry GetVoiceClass(int) override { return {}; }
  SoundClassEntry GetSystemVoiceClass(int) override { return {}; }
  bool IsVoiceClassOn(int) override { return true; }
  int GetSystemVoice() override { return 0; }
  void SetSystemVoice(int) override {}
  void BeginSoundWait(std::uint32_t) override {}
  void MarkMusicSeen(const std::string&) override {}
  void ResetFrameClock() override {}
};
