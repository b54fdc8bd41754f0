// The two music loops: a small sequencer that plays the chords, bass line, drums, arpeggio and
// melody of content/shared/music.toml into a stereo buffer, then wraps the tail past the loop
// end back onto its start so the loop repeats without a seam.
#include <cmath>
#include <stdexcept>

#include "art.h"
#include "sequence.h"
#include "synth.h"

namespace datagen {
namespace {

// Two channel buffers of equal length; Add drops writes past the end, so nothing spills beyond the
// buffer.
struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(size_t n) : l(n), r(n) {}
  void Add(size_t i, float v, float pan) {  // pan -1 left .. 1 right
    if (i >= l.size()) return;
    // Equal-power panning: at pan 0 each side gets sqrt(0.5), about 0.707, and at pan 1 everything
    // goes right.
    l[i] += v * std::sqrt(0.5f * (1 - pan));
    r[i] += v * std::sqrt(0.5f * (1 + pan));
  }
};

struct Timing {
  double stepSeconds;
  // Converts a step index to a sample offset, rounded to the nearest sample; at 120 bpm a step is
  // 0.125 s, so step 16 falls 2 s in.
  size_t At(int step) const { return size_t(std::llround(step * stepSeconds * kRate)); }
};

void Kick(Stereo& mix, size_t at, float level) {
  float phase = 0;
  for (size_t i = 0; i < size_t(0.35f * kRate); ++i) {
    float t = float(i) / kRate;
    // Phase is accumulated because the pitch sweeps, falling from 158 Hz toward 48 Hz with a 35 ms
    // time constant.
    phase += (48 + 110 * std::exp(-t / 0.035f)) / kRate;
    mix.Add(at + i, std::sin(kTau * phase) * Perc(t, 0.001f, 0.12f) * level, 0);
  }
}

void Snare(Stereo& mix, size_t at, float level, Rng& rng) {
  Svf bp;
  for (size_t i = 0; i < size_t(0.25f * kRate); ++i) {
    float t = float(i) / kRate;
    // The shared Rng advances once per sample, so the noise depends on the order notes are played,
    // and that order is fixed.
    bp.Run(rng.Bipolar(), 2200, 0.8f);
    float v = bp.band * 0.9f * Perc(t, 0.001f, 0.07f) + std::sin(kTau * 185 * t) * 0.5f * Perc(t, 0.001f, 0.05f);
    mix.Add(at + i, v * level, 0.1f);
  }
}

void Hat(Stereo& mix, size_t at, float level, Rng& rng) {
  Svf hp;
  for (size_t i = 0; i < size_t(0.06f * kRate); ++i) {
    float t = float(i) / kRate;
    hp.Run(rng.Bipolar(), 8000, 1.0f);
    mix.Add(at + i, hp.high * Perc(t, 0.0005f, 0.018f) * level, -0.3f);
  }
}

// Saw through a low-pass whose cutoff falls after the attack: a plucked synth bass.
void Bass(Stereo& mix, size_t at, float seconds, int midi, float level) {
  Svf lp;
  float f = MidiToHz(float(midi)), dt = f / kRate;
  for (size_t i = 0; i < size_t((seconds + 0.05f) * kRate); ++i) {
    float t = float(i) / kRate;
    // The envelope rises over 4 ms, holds for the note length and then dies away with a 12 ms time
    // constant.
    float env = std::min(t / 0.004f, 1.0f) * (t < seconds ? 1.0f : std::exp(-(t - seconds) / 0.012f));
    lp.Run(SawBlep(f * t, dt), 250 + 1400 * std::exp(-t / 0.07f), 0.7f);
    mix.Add(at + i, lp.low * env * level, 0);
  }
}

void Pad(Stereo& mix, size_t at, float seconds, const Chord& c, float level) {
  for (size_t k = 0; k < c.tones.size(); ++k) {
    // Every chord tone is folded into one octave from MIDI 57; root 0 with tone 0 gives 60, root 9
    // gives 57.
    int midi = 57 + ((c.root + c.tones[k] - 9 + 12) % 12);  // voiced between A3 and G#4
    float f = MidiToHz(float(midi));
    // Each tone is doubled by a pair of voices detuned 0.35% up and down and panned to opposite
    // sides.
    for (float detune : {-0.0035f, 0.0035f}) {
      float fd = f * (1 + detune), dt = fd / kRate;
      OnePole lp;
      float pan = detune < 0 ? -0.5f : 0.5f;
      for (size_t i = 0; i < size_t((seconds + 0.3f) * kRate); ++i) {
        float t = float(i) / kRate;
        float env = std::min(t / 0.15f, 1.0f) * (t < seconds ? 1.0f : std::exp(-(t - seconds) / 0.12f));
        mix.Add(at + i, lp.Low(SawBlep(fd * t, dt), 1300) * env * level, pan);
      }
    }
  }
}

void Pluck(Stereo& mix, size_t at, int midi, float level, float pan) {
  float f = MidiToHz(float(midi));
  for (size_t i = 0; i < size_t(0.25f * kRate); ++i) {
    float t = float(i) / kRate;
    float v = (std::sin(kTau * f * t) + 0.35f * SquareBlep(f * t, f / kRate) * std::exp(-t / 0.02f)) * Perc(t, 0.002f, 0.07f);
    mix.Add(at + i, v * level, pan);
  }
}

void Lead(Stereo& mix, size_t at, float seconds, int midi, float level, bool saw) {
  float f = MidiToHz(float(midi)), phase = 0;
  Svf lp;
  for (size_t i = 0; i < size_t((seconds + 0.1f) * kRate); ++i) {
    float t = float(i) / kRate;
    // Vibrato of 0.6% at 5.5 Hz fades in over the first quarter second; phase is accumulated since
    // the pitch varies.
    float vib = 1 + 0.006f * std::sin(kTau * 5.5f * t) * std::min(t / 0.25f, 1.0f);
    phase += f * vib / kRate;
    // The saw voice attacks in 6 ms and the sine in 30 ms; during the note the level sinks from 1
    // to 0.75 over half a second, and the release decays from 0.75.
    float env = std::min(t / (saw ? 0.006f : 0.03f), 1.0f) * (t < seconds ? 1.0f - 0.25f * std::min(t / 0.5f, 1.0f) : 0.75f * std::exp(-(t - seconds) / 0.04f));
    float v;
    if (saw) {
      lp.Run(0.6f * SawBlep(phase, f / kRate) + 0.4f * SquareBlep(phase * 1.003f, f / kRate), 3200 + 1800 * std::exp(-t / 0.1f), 0.9f);
      v = lp.low;
    } else {
      v = std::sin(kTau * phase) + 0.18f * std::sin(2 * kTau * phase) + 0.05f * std::sin(3 * kTau * phase);
    }
    mix.Add(at + i, v * env * level, 0.05f);
  }
}

// A short Schroeder reverb on a mono send, spread to both channels.
void Reverb(Stereo& mix, float wet) {
  std::vector<float> send(mix.l.size());
  for (size_t i = 0; i < send.size(); ++i) send[i] = 0.5f * (mix.l[i] + mix.r[i]);
  // Four parallel comb delays, each with a one-pole low-pass in its feedback path so the tail
  // darkens as it decays.
  const size_t combs[] = {1557, 1617, 1491, 1422};
  std::vector<float> out(send.size());
  for (size_t d : combs) {
    std::vector<float> buf(d);
    float lp = 0;
    for (size_t i = 0; i < send.size(); ++i) {
      float y = buf[i % d];
      lp = y * 0.6f + lp * 0.4f;
      buf[i % d] = send[i] + lp * 0.78f;
      out[i] += y * 0.25f;
    }
  }
  // Two allpass stages diffuse the comb echoes without changing their overall level.
  for (size_t d : {size_t(225), size_t(556)}) {
    std::vector<float> buf(d);
    for (size_t i = 0; i < out.size(); ++i) {
      float y = buf[i % d];
      buf[i % d] = out[i] + y * 0.5f;
      out[i] = y - out[i] * 0.5f;
    }
  }
  for (size_t i = 0; i < out.size(); ++i) {
    mix.l[i] += out[i] * wet;
    // The right channel hears the reverb 331 samples later, which widens it.
    mix.r[i] += (i >= 331 ? out[i - 331] : 0.0f) * wet;
  }
}

void CheckSong(const Song& s) {
  // The limits bound loop length and buffer size; PlayBar indexes each 16-character line by step,
  // so their lengths are checked here.
  if (s.bars < 1 || s.bars > 64 || s.bpm < 40 || s.bpm > 300)
    throw std::runtime_error("music.toml: " + s.file + " needs 1..64 bars at 40..300 beats per minute");
  if (s.chords.empty() || s.kick.size() != 16 || s.snare.size() != 16 || s.hat.size() != 16 || s.bass.size() != 16)
    throw std::runtime_error("music.toml: " + s.file + " needs chords and 16-step drum and bass lines");
}

// Drums, bass, pad and arpeggio of one bar.
void PlayBar(Stereo& mix, const Song& s, const Chord& ch, int bar, const Timing& tm, Rng& rng) {
  float step = float(tm.stepSeconds);
  Pad(mix, tm.At(bar * 16), step * 16, ch, 0.035f);
  bool fast = s.bpm >= 120;
  for (int i = 0; i < 16; ++i) {
    size_t at = tm.At(bar * 16 + i);
    // '.' is a rest, 'x' an accent, and any other character a softer hit.
    if (s.kick[i] != '.') Kick(mix, at, s.kick[i] == 'x' ? 0.9f : 0.55f);
    if (s.snare[i] != '.') Snare(mix, at, s.snare[i] == 'x' ? 0.45f : 0.25f, rng);
    if (s.hat[i] != '.') Hat(mix, at, s.hat[i] == 'x' ? 0.22f : 0.12f, rng);
    char b = s.bass[i];
    if (b != '.') {
      int len = 1;
      while (i + len < 16 && s.bass[i + len] == '.' && len < 3) ++len;
      // The root is placed in MIDI 33..44: root 0 gives 36, root 9 gives 33; 'o' raises it an
      // octave and '5' a fifth, so root 0 with 'o' is 48.
      int midi = 36 + ((ch.root + 3) % 12) - 3 + (b == 'o' ? 12 : b == '5' ? 7 : 0);
      Bass(mix, at, step * len * 0.9f, midi, 0.3f);
    }
    if (s.arp && (fast || i % 2 == 0)) {
      // At 120 bpm or more the arpeggio moves every step, otherwise every other step, cycling
      // through the chord tones and then the octave; with three tones, steps 0..3 play tones 0, 1,
      // 2 and then 12.
      int k = (i / (fast ? 1 : 2)) % int(ch.tones.size() + 1);
      int tone = k < int(ch.tones.size()) ? ch.tones[size_t(k)] : 12;
      Pluck(mix, at, 72 + ((ch.root + 3) % 12) - 3 + tone, 0.07f, i % 4 < 2 ? -0.45f : 0.45f);
    }
  }
}

void PlayMelody(Stereo& mix, const Song& s, const Timing& tm) {
  float step = float(tm.stepSeconds);
  bool saw = s.leadVoice == "saw";
  for (const Note& n : ParseMelody(s.lead, s.bars * 16)) {
    if (n.midi < 0) continue;
    Lead(mix, tm.At(n.step), step * n.length * 0.92f, n.midi, s.leadLevel, saw);
    // The echo repeats the note three steps later at 30% level.
    if (saw) Lead(mix, tm.At(n.step + 3), step * n.length * 0.9f, n.midi, s.leadLevel * 0.3f, saw);  // echo
  }
}

// Interleaves the mix with everything past the loop end added onto its start.
std::vector<float> FoldLoop(const Stereo& mix, size_t loop) {
  std::vector<float> out(loop * 2);
  for (size_t i = 0; i < mix.l.size(); ++i) {
    // Samples beyond the loop end wrap onto its start; when a loop is shorter than the tail they
    // wrap more than once.
    size_t j = i % loop;
    out[j * 2] += mix.l[i];
    out[j * 2 + 1] += mix.r[i];
  }
  // tanh rounds off peaks where overlapping parts sum past 1, before the level is set.
  for (float& v : out) v = std::tanh(v * 1.1f);
  Normalize(out, 0.72f);  // under the effects, which peak at 0.8
  return out;
}

std::vector<float> RenderSong(const Song& s) {
  CheckSong(s);
  Timing tm{60.0 / s.bpm / 4};
  size_t loop = tm.At(s.bars * 16);
  // The 2.5 s margin holds note releases and the reverb tail past the loop end, which FoldLoop
  // folds back.
  Stereo mix(loop + size_t(2.5 * kRate));
  // A fixed seed gives the same noise on every run.
  Rng rng(0x5EED);
  std::vector<Chord> chords;
  for (const std::string& name : s.chords) chords.push_back(ParseChord(name));
  // Chords are used in order, one per bar, and repeat when there are fewer chords than bars.
  for (int bar = 0; bar < s.bars; ++bar) PlayBar(mix, s, chords[size_t(bar) % chords.size()], bar, tm, rng);
  PlayMelody(mix, s, tm);
  // The reverb runs on the finished mix of drums, bass, pad, arpeggio and melody.
  Reverb(mix, 0.35f);
  return FoldLoop(mix, loop);
}

}  // namespace

void WriteMusic(Output& out, const Content& c) {
  // Every song is written as interleaved stereo.
  for (const Song& s : c.songs) out.Ogg(s.file, RenderSong(s), 2);
}

}  // namespace datagen
