/*
 * Tests the software mixer, the WAV dump and Ogg decoding. AddSound registers an interleaved
 * stereo int16 buffer with a number of voices (its buffers argument). StartSound takes that
 * sound's voices in turn, MixInto sums every playing voice into the output and advances it, and
 * SetSoundVolume rescales a sound while it plays. The Mixer fixture deletes all sounds before and
 * after each case, so voices and playback start fresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "kit/sound.h"
#include "lifecycle.h"
#include "ogg_maker.h"

namespace {

namespace platform = kit::platform;

// A sound of `frames` stereo samples, all `value`.
kit::SoundHandle Flat(int frames, int16_t value, int buffers) {
  // Two samples per frame, left and right.
  return platform::AddSound(std::vector<int16_t>(size_t(frames) * 2, value), buffers);
}

std::vector<int16_t> Mix(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  // Every call moves each playing voice forward by frames, so consecutive Mix calls continue where
  // the last one stopped.
  platform::MixInto(out.data(), frames);
  return out;
}

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override { kit::DeleteAllSounds(); }
  void TearDown() override { kit::DeleteAllSounds(); }
};

TEST_F(Mixer, VoicesStartInTurnSoASoundOverlapsItself) {
  kit::SoundHandle sound = Flat(100, 1000, 2);
  ASSERT_EQ(kit::StartSound(sound, kit::kPlayBack, 1), 0);
  Mix(50);
  ASSERT_EQ(kit::StartSound(sound, kit::kPlayBack, 1), 0);  // second voice from 0
  // Voice 1 is at frame 50 and voice 2 at 0, so both add their 1000.
  std::vector<int16_t> both = Mix(10);
  EXPECT_EQ(both[0], 2000);
  EXPECT_EQ(both[1], 2000);
  ASSERT_EQ(kit::StartSound(sound, kit::kPlayBack, 1), 0);  // first voice again, restarted
  // Voice 2 is 10 frames in and runs out after 90 frames of this mix. The restarted voice plays
  // all 100, so after it nothing plays (last check).
  std::vector<int16_t> out = Mix(100);
  EXPECT_EQ(out[0], 2000);
  EXPECT_EQ(out[2 * 80], 2000);  // voice 2 has 20 frames left at the start of this mix
  EXPECT_EQ(out[2 * 90], 1000);  // only the restarted voice is left
  EXPECT_EQ(out[2 * 99], 1000);
  EXPECT_EQ(Mix(1)[0], 0);
}

TEST_F(Mixer, OnceStopsAtTheEndAndLoopWrapsAround) {
  kit::SoundHandle once = Flat(10, 100, 3);
  // Three stereo frames whose left and right samples are equal: 1, 2, 3.
  kit::SoundHandle loop = platform::AddSound({1, 1, 2, 2, 3, 3}, 3);
  ASSERT_EQ(kit::StartSound(once, kit::kPlayBack, 1), 0);
  ASSERT_EQ(kit::StartSound(loop, kit::kPlayLoop, 1), 0);
  // Frame n of the loop is n mod 3; once the 10-frame sound stops after frame 9, only the loop is
  // left.
  std::vector<int16_t> out = Mix(14);
  EXPECT_EQ(out[0], 101);
  EXPECT_EQ(out[2 * 9], 101);  // last frame of the once sound (loop at its frame 0)
  EXPECT_EQ(out[2 * 10], 2);   // loop frame 1
  EXPECT_EQ(out[2 * 11], 3);
  EXPECT_EQ(out[2 * 12], 1);                   // wrapped
  EXPECT_EQ(kit::StartSound(loop, 2, 1), -1);  // no such play type
}

TEST_F(Mixer, VolumeIsTheSquareRootLawAppliedLiveAndZeroIsSilent) {
  kit::SoundHandle sound = Flat(1000, 20000, 3);
  // Looping keeps the sound playing through the many one-frame mixes below.
  ASSERT_EQ(kit::StartSound(sound, kit::kPlayLoop, 1), 0);
  EXPECT_EQ(Mix(1)[0], 20000);
  struct Case {
    int volume;
    double decibels;
  };
  // The levels fit a gain of sqrt(volume / 255): 127 gives 0.706, so 20000 becomes about 14114,
  // which is -3.03 dB.
  for (Case c : {Case{63, -6.07}, Case{127, -3.01}, Case{191, -1.26}, Case{255, 0.0}}) {
    ASSERT_EQ(kit::SetSoundVolume(c.volume, sound), 0);
    double level = 20 * std::log10(Mix(1)[0] / 20000.0);
    EXPECT_NEAR(level, c.decibels, 0.02) << c.volume;
  }
  ASSERT_EQ(kit::SetSoundVolume(0, sound), 0);
  EXPECT_EQ(Mix(1)[0], 0);
  ASSERT_EQ(kit::SetSoundVolume(400, sound), 0);  // clamped to full
  EXPECT_EQ(Mix(1)[0], 20000);
}

TEST_F(Mixer, LoudMixesClipInsteadOfWrapping) {
  kit::SoundHandle sound = Flat(10, 30000, 3);
  // Three voices of 30000 sum to 90000, which saturates at 32767 instead of wrapping to a negative
  // value.
  for (int i = 0; i < 3; ++i) kit::StartSound(sound, kit::kPlayBack, 1);
  EXPECT_EQ(Mix(1)[0], 32767);
}

TEST_F(Mixer, DeadHandlesAreIgnoredAndNeverReused) {
  kit::SoundHandle first = Flat(10, 1, 3);
  kit::SoundHandle second = Flat(10, 1, 3);
  EXPECT_GE(first, 1);
  EXPECT_GT(second, first);
  ASSERT_EQ(kit::DeleteSound(first), 0);
  // A deleted handle, 0, -1 and a handle never given out are each refused by all three calls.
  for (kit::SoundHandle dead : {first, 0, -1, second + 100}) {
    EXPECT_EQ(kit::StartSound(dead, kit::kPlayBack, 1), -1) << dead;
    EXPECT_EQ(kit::SetSoundVolume(127, dead), -1) << dead;
    EXPECT_EQ(kit::DeleteSound(dead), -1) << dead;
  }
  kit::SoundHandle third = Flat(10, 1, 3);
  // The new handle is higher than any issued before, so the deleted first handle is not handed out
  // again.
  EXPECT_GT(third, second);
  kit::StartSound(second, kit::kPlayLoop, 1);
  kit::DeleteAllSounds();
  EXPECT_EQ(Mix(1)[0], 0);  // deleting stops the music
  // DeleteAllSounds also invalidates handles that were still live.
  EXPECT_EQ(kit::StartSound(second, kit::kPlayBack, 1), -1);
}

TEST(Wav, HeaderDescribesSixteenBitStereoAt44100) {
  uint8_t header[44];
  // Builds the 44-byte header for 2940 data bytes; le reads little-endian fields of the given
  // width.
  platform::WavHeader(header, 2940);
  auto le = [&](int at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | header[at + i];
    return v;
  };
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 4), "RIFF");
  EXPECT_EQ(le(4, 4), 36u + 2940u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 8, 8), "WAVEfmt ");
  EXPECT_EQ(le(16, 4), 16u);
  EXPECT_EQ(le(20, 2), 1u);
  EXPECT_EQ(le(22, 2), 2u);
  EXPECT_EQ(le(24, 4), 44100u);
  // Byte rate is 44100 frames * 4 bytes = 176400, and each frame is 4 bytes (block align).
  EXPECT_EQ(le(28, 4), 176400u);
  EXPECT_EQ(le(32, 2), 4u);
  EXPECT_EQ(le(34, 2), 16u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 36, 4), "data");
  EXPECT_EQ(le(40, 4), 2940u);
}

TEST(Wav, VirtualClockPullsSevenHundredThirtyFiveFramesPerSixtieth) {
  std::string path = ::testing::TempDir() + "mixer-dump.wav";
  platform::ClockStart(true);
  // The dump goes to path; MixerStop finishes the file.
  ASSERT_TRUE(platform::MixerStart(false, path));
  kit::SoundHandle sound = Flat(735, 500, 3);
  kit::StartSound(sound, kit::kPlayBack, 1);
  platform::WaitForNextFrame();
  // Each wait on the virtual clock pulls 735 frames into the dump: 1470 frames from two waits.
  platform::WaitForNextFrame();
  platform::MixerStop();
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44u + 2 * 735 * 4);
  uint8_t header[44];
  platform::WavHeader(header, 2 * 735 * 4);
  // After MixerStop the file's header carries the final data size.
  EXPECT_TRUE(std::equal(header, header + 44, bytes.begin()));
  // Left sample of a frame; each frame is 4 bytes.
  auto sample = [&](int frame) {
    return int16_t(bytes[44 + frame * 4] | bytes[45 + frame * 4] << 8);
  };
  EXPECT_EQ(sample(0), 500);
  EXPECT_EQ(sample(734), 500);
  // The sound is 735 frames long, so the second sixtieth is silent.
  EXPECT_EQ(sample(735), 0);
  std::remove(path.c_str());
}

TEST(OggDecode, StereoAt44100KeepsItsLength) {
  std::vector<uint8_t> ogg = MakeOggTone(2, 44100, 4410, 0.5);
  std::vector<int16_t> pcm;
  ASSERT_TRUE(platform::DecodeOgg(ogg.data(), ogg.size(), pcm));
  EXPECT_EQ(pcm.size(), 4410u * 2);
  int16_t peak = 0;
  for (int16_t s : pcm) peak = std::max<int16_t>(peak, int16_t(std::abs(s)));
  // Amplitude 0.5 is about 16384 in 16-bit samples; the tolerance allows for lossy coding.
  EXPECT_NEAR(peak, 16384, 1500);
}

TEST(OggDecode, MonoAtAnotherRateBecomesStereoAt44100) {
  std::vector<uint8_t> ogg = MakeOggTone(1, 22050, 2205, 0.5);
  std::vector<int16_t> pcm;
  ASSERT_TRUE(platform::DecodeOgg(ogg.data(), ogg.size(), pcm));
  // 2205 frames at 22050 Hz become 4410 at 44100, and the single channel is copied to both sides.
  EXPECT_EQ(pcm.size(), 4410u * 2);
  for (size_t i = 0; i < pcm.size(); i += 2) ASSERT_EQ(pcm[i], pcm[i + 1]);
}

TEST(OggDecode, CorruptOrTruncatedDataFails) {
  std::vector<uint8_t> ogg = MakeOggTone(2, 44100, 44100, 0.5);
  // Prefilled so the next check shows a failed decode empties the output.
  std::vector<int16_t> pcm{1, 2};
  std::vector<uint8_t> garbage(4000, 0x5A);
  EXPECT_FALSE(platform::DecodeOgg(garbage.data(), garbage.size(), pcm));
  EXPECT_TRUE(pcm.empty());
  EXPECT_FALSE(platform::DecodeOgg(ogg.data(), 100, pcm));  // inside the headers
  EXPECT_FALSE(platform::DecodeOgg(nullptr, 0, pcm));
  std::vector<uint8_t> damaged = ogg;
  // Every seventh byte from 200 on is flipped, leaving the first headers intact. The result is
  // ignored.
  for (size_t i = 200; i < damaged.size(); i += 7) damaged[i] ^= 0xFF;
  platform::DecodeOgg(damaged.data(), damaged.size(), pcm);  // must not crash or read outside
}

}  // namespace
