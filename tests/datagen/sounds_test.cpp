// Every sound decodes with vorbisfile to audible audio of a sensible length.
#include <gtest/gtest.h>

#include <cmath>

#include "read_back.h"

namespace {

// One expected decode: a path under the data root, the allowed length in seconds, and the channel
// count.
struct SoundCase {
  const char* path;
  double minSeconds, maxSeconds;
  int channels;
};

// Effects are mono and well under two seconds; the two background tracks are stereo and 10 to 30 s
// long.
const SoundCase kSounds[] = {
    {"sound/Hit00.ogg", 0.04, 0.3, 1},    {"sound/Hit01.ogg", 0.08, 0.4, 1},   {"sound/Hit02.ogg", 0.06, 0.3, 1},
    {"sound/Guard00.ogg", 0.04, 0.3, 1},  {"sound/Guard01.ogg", 0.05, 0.3, 1}, {"sound/Land.ogg", 0.03, 0.2, 1},
    {"sound/Catch.ogg", 0.08, 0.4, 1},    {"sound/Down.ogg", 0.15, 0.6, 1},    {"sound/KO.ogg", 0.3, 1.5, 1},
    {"sound/Cutin.ogg", 0.25, 1.0, 1},    {"sound/Select.ogg", 0.02, 0.15, 1}, {"sound/OK.ogg", 0.06, 0.3, 1},
    {"sound/NG.ogg", 0.08, 0.4, 1},       {"sound/Blocking.ogg", 0.1, 0.5, 1}, {"sound/BG/bg00.ogg", 10, 30, 2},
    {"sound/BG/bg90.ogg", 10, 30, 2},
};

TEST(DatagenSounds, EverySoundDecodesAudibly) {
  for (const SoundCase& c : kSounds) {
    SCOPED_TRACE(c.path);
    Audio a;
    ASSERT_TRUE(ReadAudio(DataRoot() + "/" + c.path, a));
    EXPECT_EQ(a.rate, 44100);
    EXPECT_EQ(a.channels, c.channels);
    EXPECT_GE(a.Seconds(), c.minSeconds);
    EXPECT_LE(a.Seconds(), c.maxSeconds);
    double sum = 0, peak = 0;
    // Sum of squares and peak run over every interleaved sample, both channels together; a
    // constant amplitude of 0.5 gives rms 0.5.
    for (float v : a.samples) sum += double(v) * v, peak = std::max(peak, double(std::fabs(v)));
    double rms = std::sqrt(sum / double(a.samples.size()));
    EXPECT_GT(rms, 0.03) << "too quiet";
    EXPECT_GT(peak, 0.3);
    // The small margin above 1.0 allows for lossy decoding overshooting a full-scale peak.
    EXPECT_LE(peak, 1.05) << "clips";
  }
}

// The music repeats from its start: the last samples must run on into the first ones.
TEST(DatagenSounds, MusicLoopsWithoutAJump) {
  for (const char* path : {"sound/BG/bg00.ogg", "sound/BG/bg90.ogg"}) {
    SCOPED_TRACE(path);
    Audio a;
    ASSERT_TRUE(ReadAudio(DataRoot() + "/" + path, a));
    // At least nine samples keep the n - 4 index valid for both channels.
    ASSERT_GT(a.samples.size(), 8u);
    size_t n = a.samples.size();
    for (int ch = 0; ch < 2; ++ch) {
      // Samples are interleaved left, right, so n-2+ch is channel ch of the last frame, n-4+ch of
      // the frame before it, and ch of the first frame.
      float last = a.samples[n - 2 + size_t(ch)], beforeLast = a.samples[n - 4 + size_t(ch)], first = a.samples[size_t(ch)];
      // Linear extrapolation: beforeLast 0.45 and last 0.50 predict 0.55, so the first sample must
      // lie between 0.47 and 0.63.
      float predicted = last + (last - beforeLast);
      EXPECT_NEAR(first, predicted, 0.08);
    }
  }
}

}  // namespace
