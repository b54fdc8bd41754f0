/*
 * Implements the sound building blocks: polyBLEP oscillators that soften each wrap with a small
 * polynomial correction, a Chamberlin state-variable filter and a one-pole low-pass that keep
 * their state in the object between calls, a linear-attack exponential-decay envelope, and peak
 * normalization.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace datagen {
namespace {

float Blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

float SawBlep(float phase, float dt) {
  float p = phase - std::floor(phase);
  return 2 * p - 1 - Blep(p, dt);
}

float SquareBlep(float phase, float dt) {
  float p = phase - std::floor(phase);
  float q = p + 0.5f;
  q -= std::floor(q);
  return (p < 0.5f ? 1.0f : -1.0f) + Blep(p, dt) - Blep(q, dt);
}

float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

void Svf::Run(float in, float cutoffHz, float q) {
  // Clamping the cutoff to rate / 6 (7350 Hz) keeps f at most 2 sin(pi/6) = 1; Slash's 7900 Hz
  // start is clamped this way.
  float f = 2 * std::sin(3.14159265f * std::min(cutoffHz, kRate / 6.0f) / kRate);
  low += f * band;
  high = in - low - q * band;
  band += f * high;
}

float OnePole::Low(float in, float cutoffHz) {
  float a = 1 - std::exp(-kTau * cutoffHz / kRate);
  y += a * (in - y);
  return y;
}

float Perc(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // Silence is left as it is, which avoids a division by zero.
  if (m <= 0) return;
  for (float& v : s) v *= peak / m;
}

}  // namespace datagen
