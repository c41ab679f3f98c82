// The demo's sounds, synthesised: a looping background tune (Ogg Vorbis), the interface's
// clicks, blips and chimes and a knock at a door (WAVE), and spoken-sounding phrases from a
// formant synthesiser (PS-ADPCM "SShd").
//
//   demo_asset_sounds DEMO_SOURCE_FOLDER
//
// Writes below the folder: bgm/theme.ogg; se/click.wav, cursor.wav, cancel.wav, switch.wav,
// page.wav, save.wav, load.wav and knock.wav; voice/greeting.ssd (the client); and the system
// voices of the two speakers, voice/detective/ and voice/assistant/ (title, menu, save, load, done).
#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "tools/sound_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Creates the missing folders, then replaces the file. A failed open or write leaves the stream in
// a failed state, and the flush brings out errors still held back by buffering, so the result
// covers all three steps.
bool Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Note 69 is 440 Hz and 12 notes make an octave, so 57 gives 220 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Without the clamp a sum beyond full scale would not fit 16 bits. The range is symmetrical,
// -32767 to 32767.
std::int16_t Clip(double v) { return static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 32767.0); }

// 24 seconds at 120 beats a minute: twelve bars over C, A minor, F and G, ending where it began.
std::vector<std::int16_t> Theme(int rate) {
  const double beat = 0.5;
  const int bars = 12;
  const std::size_t frames = static_cast<std::size_t>(rate * beat * 4 * bars);
  // Notes are summed as doubles and turned into 16 bits once at the end, so overlapping notes
  // cannot overflow on the way.
  std::vector<double> left(frames, 0.0), right(frames, 0.0);
  // Adds one note to both channels, with times in seconds. pan runs from 0 (left) to 1 (right),
  // and samples past the end of the tune are dropped.
  auto note = [&](double start, double length, double hz, double gain, double pan, int shape) {
    std::size_t a = static_cast<std::size_t>(start * rate);
    std::size_t n = static_cast<std::size_t>(length * rate);
    for (std::size_t i = 0; i < n && a + i < frames; ++i) {
      double t = static_cast<double>(i) / rate;
      // A 10 ms rise, a decay to e^-3, about 5 percent, and a straight fade over the last 20 ms.
      // The rise and fade start and end the note at zero, which avoids clicks.
      double env = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / length) * std::min(1.0, (length - t) / 0.02);
      double ph = 2 * kPi * hz * t;
      double v = shape == 0 ? std::sin(ph)
               : shape == 1 ? (std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.15 * std::sin(3 * ph))
                            : (2.0 / kPi) * std::asin(std::sin(ph));  // triangle
      v *= env * gain;
      left[a + i] += v * (1.0 - pan);
      right[a + i] += v * pan;
    }
  };
  const int roots[4] = {48, 45, 41, 43};  // C3 A2 F2 G2
  const int thirds[4] = {4, 3, 4, 4};
  // One row per bar, eight half-beat notes in it; 0 is a rest.
  const int melody[12][8] = {
      {72, 76, 79, 76, 74, 72, 74, 76}, {76, 72, 69, 72, 76, 77, 76, 72}, {77, 76, 74, 72, 69, 72, 74, 77},
      {79, 77, 76, 74, 71, 74, 79, 77}, {76, 79, 84, 79, 76, 74, 72, 74}, {72, 76, 81, 76, 72, 69, 72, 76},
      {69, 72, 77, 81, 79, 77, 76, 74}, {74, 77, 79, 83, 81, 79, 77, 74}, {72, 74, 76, 79, 76, 74, 72, 67},
      {69, 72, 76, 72, 69, 67, 69, 72}, {77, 74, 72, 69, 72, 74, 77, 81}, {79, 76, 74, 71, 74, 71, 67, 0}};
  for (int bar = 0; bar < bars; ++bar) {
    double t0 = bar * beat * 4;
    int root = roots[bar % 4];
    // The bass takes the root on even beats and the fifth, 7 semitones up, on odd ones: in C,
    // notes 36 and 43. The last one ends at 23.95 s, which leaves the loop's seam silent.
    for (int b = 0; b < 4; ++b) note(t0 + b * beat, beat * 0.9, Midi(root - 12 + (b % 2 ? 7 : 0)), 0.30, 0.5, 2);
    // The chord's three notes are spread across the stereo field by interval: the root at 0.3, a
    // major third at 0.5, the fifth at 0.65.
    for (int tone : {0, thirds[bar % 4], 7})
      for (int b = 0; b < 2; ++b) note(t0 + b * 2 * beat, beat * 1.9, Midi(root + 12 + tone), 0.07, 0.3 + tone * 0.05, 0);
    for (int e = 0; e < 8; ++e)
      if (melody[bar][e] != 0) note(t0 + e * beat / 2, beat / 2 * 0.95, Midi(melody[bar][e]), 0.16, 0.65, 1);
  }
  std::vector<std::int16_t> out(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    // A note panned to the middle reaches each channel at half strength; the factor 2 restores its
    // full gain.
    out[2 * i] = Clip(left[i] * 2.0);
    out[2 * i + 1] = Clip(right[i] * 2.0);
  }
  return out;
}

// 60 ms: a tick of filtered noise over a falling tone.
std::vector<std::int16_t> Click(int rate) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::size_t frames = static_cast<std::size_t>(rate * 0.06);
  std::vector<std::int16_t> out(frames);
  double lp = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / rate;
    lp += 0.5 * (noise(random) - lp);
    // The pitch heard is the slope of the whole phase, 2400 - 24000 * t, not the bracket alone: it
    // falls from 2400 Hz to 960 Hz at 60 ms.
    double tone = std::sin(2 * kPi * (2400 - 12000 * t) * t);
    out[i] = Clip((0.5 * lp * std::exp(-t / 0.004) + 0.5 * tone * std::exp(-t / 0.015)) * 0.9);
  }
  return out;
}

// About 1.3 s: three knocks on a wooden door, each a low thud with a short crack of noise.
std::vector<std::int16_t> Knock(int rate) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<double> out(static_cast<std::size_t>(rate * 1.3), 0.0);
  // The gaps, 0.37 and 0.32 s, are uneven but longer than the 0.25 s a knock lasts, so the knocks
  // do not overlap.
  for (double start : {0.05, 0.42, 0.74}) {
    // The filter starts afresh for each knock while the generator runs on, so the cracks differ
    // from one another.
    double lp = 0;
    const std::size_t a = static_cast<std::size_t>(start * rate);
    for (std::size_t i = 0; i < static_cast<std::size_t>(rate * 0.25) && a + i < out.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      lp += 0.3 * (noise(random) - lp);
      const double body = std::sin(2 * kPi * 170 * t) * std::exp(-t / 0.045) + 0.5 * std::sin(2 * kPi * 310 * t) * std::exp(-t / 0.02);
      out[a + i] += body * 0.8 + lp * std::exp(-t / 0.006) * 0.6;
    }
  }
  std::vector<std::int16_t> pcm(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) pcm[k] = Clip(out[k] * 0.8);
  return pcm;
}


// Tones that fade out: each {start, length, frequency} a sine with a bell's partial.
std::vector<std::int16_t> Tones(int rate, std::initializer_list<std::array<double, 3>> tones, double gain) {
  double end = 0;
  for (const auto& t : tones) end = std::max(end, t[0] + t[1]);
  // The buffer reaches to the latest end among the tones; the extra sample keeps it from being
  // empty even for an empty list.
  std::vector<double> out(static_cast<std::size_t>(end * rate) + 1, 0.0);
  for (const auto& [start, length, hz] : tones) {
    const std::size_t a = static_cast<std::size_t>(start * rate), n = static_cast<std::size_t>(length * rate);
    for (std::size_t i = 0; i < n && a + i < out.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double env = std::min(1.0, t / 0.003) * std::exp(-4.0 * t / length);
      out[a + i] += (std::sin(2 * kPi * hz * t) + 0.25 * std::sin(2 * kPi * hz * 2.76 * t)) * env;
    }
  }
  std::vector<std::int16_t> pcm(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) pcm[i] = Clip(out[i] * gain);
  return pcm;
}

// Noise swept through a resonance that rises: a page turning.
std::vector<std::int16_t> Swish(int rate) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  const std::size_t frames = static_cast<std::size_t>(rate * 0.14);
  std::vector<std::int16_t> out(frames);
  double lp = 0, bp = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Tuning coefficient of a state-variable filter whose centre rises from 600 to 5600 Hz over
    // the 0.14 s. At 22050 Hz it grows from about 0.17 to 1.43.
    const double f = 2 * std::sin(kPi * (600 + 5000 * t / 0.14) / rate);
    // The low-pass state is updated first and the band-pass line then uses the new value.
    // Computing both from old values would make the filter unstable. The 0.4 is the damping; less
    // of it rings longer.
    lp += f * bp;
    bp += f * (noise(random) - lp - 0.4 * bp);
    out[i] = Clip(bp * 0.35 * std::sin(kPi * t / 0.14));
  }
  return out;
}

// Two-pole resonator at a formant frequency and bandwidth.
struct Resonator {
  double a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
  // Changes the coefficients but leaves y1 and y2 alone, so the resonance carries on from one
  // syllable into the next.
  void Set(double hz, double bandwidth, int rate) {
    // The pole radius. A positive bandwidth keeps it below 1, so the ringing dies away; 90 Hz at a
    // rate of 22050 gives about 0.987.
    double r = std::exp(-kPi * bandwidth / rate);
    a1 = 2 * r * std::cos(2 * kPi * hz / rate);
    a2 = -r * r;
    gain = 1 - r;
  }
  double Step(double x) {
    double y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct Vowel {
  double f1, f2, f3;
};
const Vowel kA{800, 1200, 2500}, kI{300, 2300, 3000}, kU{350, 1300, 2400}, kE{500, 1900, 2600}, kO{500, 850, 2500};
// length is in seconds; pitch multiplies the speaker's base frequency, so one phrase serves
// several voices.
struct Syllable {
  Vowel v;
  double length, pitch;
};

// Syllables of vowels at a base pitch, with a small vibrato and breath: a phrase that sounds
// spoken.
std::vector<std::int16_t> Speak(const std::vector<Syllable>& phrase, double base, int rate) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<double> out;
  Resonator r1, r2, r3;
  // Position within the current cycle, from 0 to 1. Adding it up sample by sample keeps the wave
  // continuous when the pitch changes between syllables.
  double phase = 0;
  for (const Syllable& s : phrase) {
    std::size_t n = static_cast<std::size_t>(s.length * rate);
    r1.Set(s.v.f1, 90, rate);
    r2.Set(s.v.f2, 110, rate);
    r3.Set(s.v.f3, 160, rate);
    for (std::size_t k = 0; k < n; ++k) {
      double t = static_cast<double>(k) / rate;
      // The vibrato, 2 percent either way at 5.5 Hz, is timed by out.size(), so it runs on through
      // the phrase instead of restarting with each syllable.
      double hz = base * s.pitch * (1 + 0.02 * std::sin(2 * kPi * 5.5 * (out.size() / static_cast<double>(rate))));
      phase += hz / rate;
      if (phase >= 1) phase -= 1;
      double source = (1 - 2 * phase) + 0.05 * noise(random);  // sawtooth glottis with breath
      double env = std::min(1.0, t / 0.025) * std::min(1.0, (s.length - t) / 0.04);
      double v = r1.Step(source) * 1.0 + r2.Step(source) * 0.6 + r3.Step(source) * 0.3;
      out.push_back(v * env);
    }
    out.insert(out.end(), static_cast<std::size_t>(0.035 * rate), 0.0);  // a small gap
  }
  // The tiny floor keeps the division below from being by zero when the phrase is empty or silent.
  // Otherwise the loudest sample is scaled to 0.7 of full scale, whatever the resonators' gains.
  double peak = 1e-9;
  for (double v : out) peak = std::max(peak, std::fabs(v));
  std::vector<std::int16_t> pcm(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) pcm[k] = Clip(out[k] / peak * 0.7);
  return pcm;
}

const std::vector<Syllable> kGreeting = {{kO, 0.16, 1.05}, {kA, 0.14, 1.12}, {kI, 0.18, 1.0},
                                         {kO, 0.22, 0.95}, {kU, 0.10, 0.9},  {kE, 0.16, 1.15},
                                         {kA, 0.20, 1.05}, {kI, 0.14, 0.98}, {kA, 0.30, 0.85}};

// The system voices, one phrase per file name, spoken by each speaker at its own pitch.
struct SystemPhrase {
  const char* file;
  std::vector<Syllable> syllables;
};
// title.ssd copies kGreeting, so kGreeting has to be defined above this table: objects in one
// source file are initialised in order.
const SystemPhrase kSystemPhrases[] = {
    {"title.ssd", kGreeting},
    {"menu.ssd", {{kA, 0.12, 1.1}, {kI, 0.18, 0.95}}},
    {"save.ssd", {{kE, 0.14, 1.1}, {kE, 0.12, 1.05}, {kU, 0.20, 0.9}}},
    {"load.ssd", {{kO, 0.14, 1.1}, {kO, 0.12, 1.0}, {kO, 0.20, 0.88}}},
    {"done.ssd", {{kA, 0.12, 1.15}, {kU, 0.10, 1.05}, {kO, 0.14, 1.0}, {kO, 0.22, 0.85}}},
};

bool WriteSystemVoices(const fs::path& root) {
  const std::pair<const char*, double> speakers[] = {{"detective", 140.0}, {"assistant", 290.0}};
  bool ok = true;
  for (const auto& [folder, pitch] : speakers)
    for (const SystemPhrase& p : kSystemPhrases)
      ok = ok && Write(root / "voice" / folder / p.file, soundwriter::EncodeSShd(Speak(p.syllables, pitch, 22050), 1, 22050, 0x800));
  return ok;
}

bool WriteInterfaceSounds(const fs::path& se) {
  const int rate = 22050;
  auto wave = [&](const char* name, const std::vector<std::int16_t>& pcm) {
    return Write(se / name, soundwriter::MakeWave16(1, rate, pcm));
  };
  // The chain stops at the first failed write. Saving climbs C, E, G and loading plays the same
  // three notes downwards.
  return wave("cursor.wav", Tones(rate, {{0.0, 0.035, 1760}}, 0.25)) &&
         wave("cancel.wav", Tones(rate, {{0.0, 0.08, 660}, {0.07, 0.12, 440}}, 0.35)) &&
         wave("switch.wav", Tones(rate, {{0.0, 0.03, 2400}, {0.02, 0.04, 1200}}, 0.3)) && wave("page.wav", Swish(rate)) &&
         wave("save.wav", Tones(rate, {{0.0, 0.25, 1046.5}, {0.08, 0.25, 1318.5}, {0.16, 0.4, 1568.0}}, 0.3)) &&
         wave("load.wav", Tones(rate, {{0.0, 0.25, 1568.0}, {0.08, 0.25, 1318.5}, {0.16, 0.4, 1046.5}}, 0.3));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DEMO_SOURCE_FOLDER\n", argv[0]);
    return 2;
  }
  fs::path root = argv[1];
  std::vector<std::uint8_t> theme = soundwriter::EncodeOggVorbis(Theme(44100), 2, 44100, 0.3f);
  // An empty result from the encoder counts as failure and no theme.ogg is written. From here on
  // ok comes first, so after a failure the later sounds are neither synthesised nor written.
  bool ok = !theme.empty() && Write(root / "bgm" / "theme.ogg", theme);
  ok = ok && Write(root / "se" / "click.wav", soundwriter::MakeWave16(1, 22050, Click(22050)));
  ok = ok && Write(root / "se" / "knock.wav", soundwriter::MakeWave16(1, 22050, Knock(22050)));
  ok = ok && Write(root / "voice" / "greeting.ssd", soundwriter::EncodeSShd(Speak(kGreeting, 210, 22050), 1, 22050, 0x800));
  ok = ok && WriteInterfaceSounds(root / "se") && WriteSystemVoices(root);
  if (!ok) {
    std::fprintf(stderr, "%s: cannot write the sounds\n", argv[0]);
    return 1;
  }
  return 0;
}
