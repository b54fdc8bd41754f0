// The audio callback's work: one 1024-frame period with a looping track and every effect voice
// busy (the worst a battle asks: 14 effects, 3 voices each).
#include <benchmark/benchmark.h>

#include <vector>

#include "kit/sound.h"
#include "lifecycle.h"

namespace {

void MixBusyPeriod(benchmark::State& state) {
  namespace platform = kit::platform;
  std::vector<int16_t> tone(size_t(platform::kSampleRate) * 2 * 4);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i * 37) % 20000 - 10000);
  kit::SoundHandle music = platform::AddSound(std::vector<int16_t>(tone), 3);
  kit::StartSound(music, kit::kPlayLoop, 1);
  for (int effect = 0; effect < 14; ++effect) {
    kit::SoundHandle sound = platform::AddSound(std::vector<int16_t>(tone), 3);
    kit::SetSoundVolume(191, sound);
    for (int voice = 0; voice < 3; ++voice) kit::StartSound(sound, kit::kPlayLoop, 1);
  }
  int16_t out[1024 * 2];
  for (auto _ : state) {
    platform::MixInto(out, 1024);
    benchmark::DoNotOptimize(out);
  }
  kit::DeleteAllSounds();
}
BENCHMARK(MixBusyPeriod)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
