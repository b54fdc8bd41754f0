// Building blocks of the synthesized sounds: oscillators, envelopes, filters and noise, all
// deterministic (fixed seeds), at 44100 Hz.
#pragma once
#include <cstdint>
#include <vector>

namespace datagen {

constexpr int kRate = 44100;
constexpr float kTau = 6.28318531f;

class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
  float Bipolar() {  // -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return float(s_ & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;
  }

 private:
  uint32_t s_;
};

// Band-limited sawtooth and square (polyBLEP); phase in cycles, advanced by the caller.
float SawBlep(float phase, float dt);
float SquareBlep(float phase, float dt);
float MidiToHz(float note);

// Chamberlin state-variable filter; cutoff may change every sample.
struct Svf {
  float low = 0, band = 0, high = 0;
  void Run(float in, float cutoffHz, float q);  // q: 2 = gentle, 0.2 = sharp resonance
};

struct OnePole {
  float y = 0;
  float Low(float in, float cutoffHz);
};

// Exponential decay with a short linear attack: the shape of most effects.
float Perc(float t, float attack, float decay);

// Scales the samples so the loudest reaches peak.
void Normalize(std::vector<float>& s, float peak);

}  // namespace datagen
