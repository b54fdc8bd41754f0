// The fourteen sound effects, synthesized. Each recipe is a short sum of a pitched body (sine
// sweeps, partials) and filtered noise under a percussive envelope.
#include <cmath>
#include <functional>
#include <string>

#include "art.h"
#include "synth.h"

namespace datagen {
namespace {

using Voice = std::function<float(float t, Rng& rng)>;

// Calls the voice once per sample with t = i / kRate and one Rng seeded per effect, so each
// rendering repeats exactly. It then fades out the tail and scales the peak to 0.8.
std::vector<float> Render(float seconds, uint32_t seed, const Voice& v) {
  std::vector<float> s(size_t(seconds * kRate));
  Rng rng(seed);
  for (size_t i = 0; i < s.size(); ++i) s[i] = v(float(i) / kRate, rng);
  // kRate / 200 is 220 samples (5 ms); the min keeps a shorter buffer in range.
  size_t fade = std::min<size_t>(s.size(), kRate / 200);  // no click at the cut
  // i counts back from the end, so the last sample is multiplied by 0 and the sample 219 places
  // earlier by 219/220.
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / fade;
  Normalize(s, 0.8f);
  return s;
}

// Sine whose frequency glides exponentially from f0 to f1 with time constant tc.
struct Sweep {
  float f0, f1, tc, phase = 0;
  float Next(float t) {
    // Phase accumulates the instantaneous frequency divided by the rate, so the glide stays
    // continuous. The frequency is f0 at t = 0 and approaches f1 over a few tc; for HitLight's
    // body it is 220 Hz at first and 90 + 130 * e^-1, about 138 Hz, at 30 ms.
    phase += (f1 + (f0 - f1) * std::exp(-t / tc)) / kRate;
    return std::sin(kTau * phase);
  }
};

std::vector<float> HitLight() {
  Svf bp;
  Sweep body{220, 90, 0.03f};
  // The lambda captures the filter and the sweep by copy and is mutable, so their state carries
  // from one sample to the next for the whole Render call.
  return Render(0.09f, 101, [=](float t, Rng& r) mutable {
    bp.Run(r.Bipolar(), 2600, 0.9f);
    return bp.band * 1.6f * Perc(t, 0.001f, 0.022f) + body.Next(t) * 0.7f * Perc(t, 0.001f, 0.03f);
  });
}

std::vector<float> HitHeavy() {
  OnePole lp;
  Sweep body{150, 42, 0.05f};
  return Render(0.18f, 102, [=](float t, Rng& r) mutable {
    float noise = lp.Low(r.Bipolar(), 1800) * 2.2f * Perc(t, 0.001f, 0.04f);
    // tanh soft-clips the sum, rounding off the peaks where the body and the noise add up.
    return std::tanh(1.6f * (body.Next(t) * Perc(t, 0.002f, 0.07f) + noise));
  });
}

std::vector<float> Slash() {
  Svf bp;
  return Render(0.13f, 103, [=](float t, Rng& r) mutable {
    // The band centre falls from 7900 Hz toward 900 Hz with a 50 ms time constant, giving a
    // descending swish.
    bp.Run(r.Bipolar(), 7000 * std::exp(-t / 0.05f) + 900, 0.5f);
    return bp.band * Perc(t, 0.012f, 0.04f);
  });
}

std::vector<float> Partials(float seconds, uint32_t seed, std::vector<float> freqs, float decay, float click) {
  Svf hp;
  return Render(seconds, seed, [=](float t, Rng& r) mutable {
    float s = 0;
    // Partial i is quieter (1 / (1 + i)) and decays faster (decay / (1 + 0.6 i)); with three
    // partials the third has a third of the level and decays in decay / 2.2.
    for (size_t i = 0; i < freqs.size(); ++i) s += std::sin(kTau * freqs[i] * t) * Perc(t, 0.0008f, decay / float(1 + i * 0.6f)) / float(1 + i);
    hp.Run(r.Bipolar(), 4000, 1.0f);
    // A 4 ms burst of high-passed noise adds the click of the strike, scaled by click.
    return s + hp.high * click * Perc(t, 0.0005f, 0.004f);
  });
}

std::vector<float> Land() {
  OnePole lp;
  Sweep body{110, 55, 0.03f};
  return Render(0.07f, 104, [=](float t, Rng& r) mutable {
    return body.Next(t) * Perc(t, 0.002f, 0.025f) + lp.Low(r.Bipolar(), 600) * 1.5f * Perc(t, 0.001f, 0.015f);
  });
}

std::vector<float> Catch() {
  Svf bp;
  Sweep grip{170, 70, 0.03f};
  return Render(0.17f, 105, [=](float t, Rng& r) mutable {
    // The band centre rises from 400 Hz to 3000 Hz over the first 100 ms and then stays there.
    bp.Run(r.Bipolar(), 400 + 2600 * std::min(t / 0.1f, 1.0f), 0.6f);
    float whoosh = bp.band * std::sin(3.14159265f * std::min(t / 0.11f, 1.0f)) * 0.8f;
    // The grip thud starts at 95 ms; its sweep and envelope are fed the shifted time, so they
    // begin from their own zero.
    float g = t > 0.095f ? grip.Next(t - 0.095f) * Perc(t - 0.095f, 0.002f, 0.03f) : 0.0f;
    return whoosh + g;
  });
}

std::vector<float> Down() {
  OnePole lp;
  Sweep a{95, 38, 0.06f}, b{80, 40, 0.04f};
  return Render(0.28f, 106, [=](float t, Rng& r) mutable {
    float rumble = lp.Low(r.Bipolar(), 500) * 2.0f * Perc(t, 0.003f, 0.06f);
    // A second, quieter thud at 130 ms gives the bounce.
    float bounce = t > 0.13f ? b.Next(t - 0.13f) * 0.45f * Perc(t - 0.13f, 0.002f, 0.04f) : 0.0f;
    return std::tanh(1.4f * (a.Next(t) * Perc(t, 0.003f, 0.08f) + rumble + bounce));
  });
}

std::vector<float> Ko() {
  OnePole lp;
  Sweep boom{90, 28, 0.12f};
  return Render(0.65f, 107, [=](float t, Rng& r) mutable {
    float n = lp.Low(r.Bipolar(), 900 * std::exp(-t / 0.2f) + 120) * 2.5f * Perc(t, 0.004f, 0.18f);
    return std::tanh(1.5f * (boom.Next(t) * Perc(t, 0.004f, 0.22f) + n));
  });
}

std::vector<float> Cutin() {
  Svf hp;
  return Render(0.55f, 108, [=](float t, Rng& r) mutable {
    // Rises linearly over 120 ms, holds until 250 ms, then decays with a 100 ms time constant.
    float env = std::min(t / 0.12f, 1.0f) * std::exp(-std::max(t - 0.25f, 0.0f) / 0.1f);
    float s = 0;
    for (int k = 0; k < 4; ++k) {
      float f0 = 500.0f * (1 + k * 0.5f);
      // Phase f0 * (t + 1.6 t^2) has instantaneous frequency f0 * (1 + 3.2 t), so the 500 Hz
      // partial reaches about 1380 Hz at 0.55 s.
      float phase = f0 * (t + t * t * 1.6f);  // glide upwards
      s += std::sin(kTau * phase) * (1.0f / (k + 1));
    }
    hp.Run(r.Bipolar(), 6000, 1.2f);
    // The 24 Hz tremolo swings the tone between half and full level.
    return (s * 0.6f * (0.75f + 0.25f * std::sin(kTau * 24 * t)) + hp.high * 0.25f) * env;
  });
}

std::vector<float> Blip() {
  // The second argument is the phase advance per sample, which the polyBLEP needs for the width of
  // its edge smoothing.
  return Render(0.045f, 109, [](float t, Rng&) { return SquareBlep(1320 * t, 1320.0f / kRate) * 0.6f * Perc(t, 0.001f, 0.015f); });
}

std::vector<float> Chime() {
  return Render(0.16f, 110, [](float t, Rng&) {
    // Two notes: 988 Hz for the first 50 ms, then 1319 Hz with time restarted at 0, so the second
    // note gets its own attack.
    float f = t < 0.05f ? 988.0f : 1319.0f;
    float tt = t < 0.05f ? t : t - 0.05f;
    float tone = std::sin(kTau * f * tt) + 0.3f * std::sin(kTau * 2 * f * tt);
    return tone * Perc(tt, 0.002f, t < 0.05f ? 0.04f : 0.05f);
  });
}

std::vector<float> Buzz() {
  OnePole lp;
  return Render(0.16f, 111, [=](float t, Rng&) mutable {
    // Two squares 6 Hz apart beat against each other.
    float s = SquareBlep(150 * t, 150.0f / kRate) + SquareBlep(156 * t, 156.0f / kRate);
    // Full level until 130 ms, then a 10 ms exponential cut, under a 4 ms linear fade-in.
    return lp.Low(s, 1400) * (t < 0.13f ? 1.0f : std::exp(-(t - 0.13f) / 0.01f)) * std::min(t / 0.004f, 1.0f);
  });
}

std::vector<float> Ping() {
  Svf hp;
  return Render(0.24f, 112, [=](float t, Rng& r) mutable {
    float s = std::sin(kTau * 2093 * t) + 0.5f * std::sin(kTau * 4186 * t) * std::exp(-t / 0.03f) +
              0.25f * std::sin(kTau * 3136 * t);
    hp.Run(r.Bipolar(), 5000, 1.0f);
    return s * Perc(t, 0.001f, 0.07f) + hp.high * 0.4f * Perc(t, 0.0005f, 0.006f);
  });
}

}  // namespace

void WriteSounds(Output& out, const Content&) {
  // Levels keep the frequent menu sounds and the sustained buzz from standing out over the hits.
  struct Effect {
    const char* name;
    std::function<std::vector<float>()> make;
    float level;
  };
  const Effect effects[] = {
      {"Hit00", HitLight, 1.0f},
      {"Hit01", HitHeavy, 1.0f},
      {"Hit02", Slash, 1.0f},
      {"Guard00", [] { return Partials(0.09f, 201, {1800, 2750, 4100}, 0.03f, 0.8f); }, 0.9f},
      {"Guard01", [] { return Partials(0.11f, 202, {2240, 3450, 5230, 6900}, 0.045f, 0.6f); }, 0.85f},
      {"Land", Land, 0.8f},
      {"Catch", Catch, 1.0f},
      {"Down", Down, 1.0f},
      {"KO", Ko, 1.0f},
      {"Cutin", Cutin, 0.9f},
      {"Select", Blip, 0.6f},
      {"OK", Chime, 0.75f},
      {"NG", Buzz, 0.55f},
      {"Blocking", Ping, 0.9f},
  };
  for (const Effect& e : effects) {
    std::vector<float> samples = e.make();
    // The level is applied after Render's normalization to 0.8, so peaks differ per effect;
    // Select, for example, peaks at 0.48.
    for (float& v : samples) v *= e.level;
    // Written as one channel.
    out.Ogg(std::string("sound/") + e.name + ".ogg", samples, 1);
  }
}

}  // namespace datagen
