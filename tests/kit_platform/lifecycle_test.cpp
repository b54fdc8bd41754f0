/*
 * Tests starting and stopping the platform layer in headless mode under its KORVANE_* environment
 * variables. Cases cover frame pacing in PresentFrame, the back buffer, screenshot capture,
 * quit-after, refusal of bad settings, the single-instance lock, the screen question, the audio
 * dump and sound loading. The Lifecycle fixture gives each case a fresh temporary directory,
 * clears the variables and selects headless video with the lock off. TearDown always calls
 * KitShutdown, so a case that fails midway still leaves the next one a clean start.
 */
#include "lifecycle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "kit/files.h"
#include "kit/kit.h"
#include "ogg_maker.h"
#include "process_limits.h"
#include "surface.h"

namespace {

namespace fs = std::filesystem;

// Every case starts the layer headless with the variables it sets, and ends it again.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and the test name keep parallel processes and cases apart. An old copy is removed
    // first in case an earlier run left one.
    dir_ = fs::path(::testing::TempDir()) /
           ("kit-platform-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Values from the outer environment would otherwise reach the cases.
    for (const char* name :
         {"KORVANE_SCREEN", "KORVANE_CLOCK", "KORVANE_INPUT", "KORVANE_CAPTURE",
          "KORVANE_CAPTURE_FRAMES", "KORVANE_QUIT_AFTER", "KORVANE_AUDIO_DUMP"}) {
      env_.Unset(name);
    }
    env_.Set("KORVANE_VIDEO", "headless");
    env_.Set("KORVANE_LOCK", "off");
  }
  void TearDown() override {
    // This may run after a case has already shut down; the second call only returns -1.
    kit::KitShutdown();
    fs::remove_all(dir_);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  void Write(const char* name, const std::string& text) const { std::ofstream(Path(name)) << text; }

  fs::path dir_;
  ScopedEnvironment env_;  // every variable a case changes goes back when it ends
};

TEST_F(Lifecycle, PresentWaitsForTheNextSixtiethUnlessTheWaitIsOff) {
  ASSERT_EQ(kit::KitInit(), 0);
  // With no KORVANE_CLOCK set, the headless start reads 0 here, which is the virtual clock.
  EXPECT_EQ(kit::GetMillisecondCount(), 0);
  kit::PresentFrame();
  EXPECT_EQ(kit::platform::ClockUnits(), 1000);
  kit::Sleep(3);
  kit::PresentFrame();
  // First present: 1000 units. Sleep(3) adds 180, making 1180. The next present moves to 2000
  // units, or 33 ms.
  EXPECT_EQ(kit::GetMillisecondCount(), 33);
  kit::SetVsyncWait(0);
  kit::PresentFrame();
  kit::PresentFrame();
  // With the wait off, presents do not move the clock.
  EXPECT_EQ(kit::GetMillisecondCount(), 33);
  kit::SetVsyncWait(1);
  kit::PresentFrame();
  // The wait is back on, so the next present moves to 3000 units, or 50 ms.
  EXPECT_EQ(kit::GetMillisecondCount(), 50);
}

TEST_F(Lifecycle, BackBufferKeepsThePresentedFrameAndClearBlanksIt) {
  ASSERT_EQ(kit::KitInit(), 0);
  ASSERT_EQ(kit::SetDrawTarget(kit::kBackBuffer), 0);
  // Target 0 is refused with -1.
  EXPECT_EQ(kit::SetDrawTarget(0), -1);
  kit::surface::Colour()[1234] = 0x123456;
  kit::PresentFrame();
  // Presenting leaves the back buffer as it was; only ClearTarget zeroes it.
  EXPECT_EQ(kit::surface::Colour()[1234], 0x123456u);
  EXPECT_EQ(kit::ClearTarget(), 0);
  EXPECT_EQ(kit::surface::Colour()[1234], 0u);
}

TEST_F(Lifecycle, CaptureWritesTheMatchingTicks) {
  env_.Set("KORVANE_CAPTURE", Path("shots"));
  env_.Set("KORVANE_CAPTURE_FRAMES", "0,2");
  ASSERT_EQ(kit::KitInit(), 0);
  // Each pass is one tick. Files are named by tick in six zero-padded digits, and only ticks 0 and
  // 2 are written.
  for (int tick = 0; tick < 4; ++tick) {
    kit::PresentFrame();
    kit::PumpMessages();
  }
  EXPECT_TRUE(fs::exists(Path("shots/frame-000000.png")));
  EXPECT_FALSE(fs::exists(Path("shots/frame-000001.png")));
  EXPECT_TRUE(fs::exists(Path("shots/frame-000002.png")));
  EXPECT_FALSE(fs::exists(Path("shots/frame-000003.png")));
}

TEST_F(Lifecycle, QuitAfterEndsThePumpAndDrawingStaysHarmless) {
  env_.Set("KORVANE_QUIT_AFTER", "2");
  ASSERT_EQ(kit::KitInit(), 0);
  EXPECT_EQ(kit::PumpMessages(), 0);
  // With a value of 2, the first pump returns 0 and the second already reports quit with -1.
  EXPECT_EQ(kit::PumpMessages(), -1);
  EXPECT_EQ(kit::ClearTarget(), 0);
  EXPECT_EQ(kit::PresentFrame(), 0);
  EXPECT_EQ(kit::PumpMessages(), -1);
  EXPECT_EQ(kit::KitShutdown(), 0);
  // A second shutdown without a start in between returns -1.
  EXPECT_EQ(kit::KitShutdown(), -1);
}

TEST_F(Lifecycle, BadSettingsStopTheStartNamingTheCause) {
  struct Case {
    const char* variable;
    const char* value;
    const char* message;
  };
  Write("bad.txt", "# walk\n0 Z\n3 SPACE\n");
  const std::string script = Path("bad.txt");
  const Case cases[] = {
      {"KORVANE_INPUT", script.c_str(), "line 3: unknown token 'SPACE'"},
      {"KORVANE_INPUT", "/nonexistent/script", "cannot read"},
      {"KORVANE_QUIT_AFTER", "soon", "KORVANE_QUIT_AFTER"},
      {"KORVANE_CAPTURE_FRAMES", "every:0", "KORVANE_CAPTURE_FRAMES"},
      {"KORVANE_CLOCK", "fast", "KORVANE_CLOCK"},
  };
  for (const Case& c : cases) {
    // Only one bad variable is set at a time, and it is unset before the next case.
    env_.Set(c.variable, c.value);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(kit::KitInit(), -1) << c.variable;
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    env_.Unset(c.variable);
  }
  // With every bad value gone, a start succeeds, so the failed starts left nothing that blocks it.
  EXPECT_EQ(kit::KitInit(), 0);
}

TEST_F(Lifecycle, SecondCopyIsRefusedWhileTheLockIsHeld) {
  // The fixture turned locking off; unsetting KORVANE_LOCK turns it back on.
  env_.Unset("KORVANE_LOCK");
  env_.Set("XDG_RUNTIME_DIR", dir_);
  kit::SetWindowTitle("Lock Probe");
  // The lock file is the window title plus ".lock" in XDG_RUNTIME_DIR. This descriptor holds it
  // the way another running copy would.
  int other = open(Path("Lock Probe.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kit::KitInit(), -1);
  ::testing::internal::GetCapturedStderr();
  close(other);
  // Once the other holder closes, the start succeeds and takes the lock itself, so a fresh flock
  // fails; after KitShutdown it succeeds again.
  ASSERT_EQ(kit::KitInit(), 0);
  other = open(Path("Lock Probe.lock").c_str(), O_RDWR);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  kit::KitShutdown();
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

TEST_F(Lifecycle, ScreenQuestionIsAnsweredWithoutADialog) {
  // The answer comes from KORVANE_SCREEN: "full" gives yes, and "window" or no value gives no.
  EXPECT_EQ(kit::AskYesNo("?", "?"), kit::kIdNo);  // headless defaults to windowed
  env_.Set("KORVANE_SCREEN", "full");
  EXPECT_EQ(kit::AskYesNo("?", "?"), kit::kIdYes);
  env_.Set("KORVANE_SCREEN", "window");
  EXPECT_EQ(kit::AskYesNo("?", "?"), kit::kIdNo);
}

TEST_F(Lifecycle, AudioDumpHoldsSevenHundredThirtyFiveFramesPerPresent) {
  env_.Set("KORVANE_AUDIO_DUMP", Path("out.wav"));
  ASSERT_EQ(kit::KitInit(), 0);
  for (int i = 0; i < 3; ++i) kit::PresentFrame();
  kit::KitShutdown();
  // A 44-byte WAV header plus, for each present, 735 frames (44100 / 60) of two 16-bit samples: 44
  // + 3 * 735 * 4 = 8864 bytes.
  EXPECT_EQ(fs::file_size(Path("out.wav")), 44u + 3 * 735 * 4);
}

TEST_F(Lifecycle, SoundFilesLoadThroughTheFileLayerAndBadOnesGiveMinusOne) {
  std::vector<uint8_t> tone = MakeOggTone(2, 44100, 2000, 0.5);
  std::ofstream(Path("tone.ogg"), std::ios::binary)
      .write(reinterpret_cast<const char*>(tone.data()), std::streamsize(tone.size()));
  Write("bad.ogg", std::string(3000, 'x'));
  env_.Set("KORVANE_AUDIO_DUMP", Path("out.wav"));
  ASSERT_EQ(kit::KitInit(), 0);
  fs::path before = fs::current_path();
  // The loads use paths relative to the working directory. It is restored before the ASSERT below,
  // so a failure cannot leave the process in the temporary directory.
  fs::current_path(dir_);
  kit::SoundHandle sound = kit::LoadSoundFile("./tone.ogg", 3, -1);
  // Non-Ogg bytes, a missing file and a null name all give -1.
  EXPECT_EQ(kit::LoadSoundFile("./bad.ogg", 3, -1), -1);
  EXPECT_EQ(kit::LoadSoundFile("./missing.ogg", 3, -1), -1);
  EXPECT_EQ(kit::LoadSoundFile(nullptr, 3, -1), -1);
  fs::current_path(before);
  ASSERT_GE(sound, 1);
  EXPECT_EQ(kit::StartSound(sound, kit::kPlayBack, 1), 0);
  kit::PresentFrame();
  kit::KitShutdown();
  std::ifstream in(Path("out.wav"), std::ios::binary);
  std::vector<char> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // One present mixed one sixtieth: 735 stereo frames.
  ASSERT_EQ(wav.size(), 44u + 735 * 4);
  int loud = 0;
  // Reads the dump's little-endian 16-bit samples. A tone at amplitude 0.5 peaks near 16384, well
  // above 10000.
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    loud = std::max(loud, std::abs(int(int16_t(uint8_t(wav[i]) | uint8_t(wav[i + 1]) << 8))));
  }
  EXPECT_GT(loud, 10000);
}

// What the loader says of a sound it cannot load: the data checker shows it to the modder.
TEST_F(Lifecycle, AFailedSoundLoadSaysWhy) {
  using kit::LoadFailure;
  const std::vector<uint8_t> tone = MakeOggTone(2, 44100, 2000, 0.5);
  const std::string whole(tone.begin(), tone.end());
  Write("tone.ogg", whole);
  Write("text.ogg", std::string(3000, 'x'));
  Write("picture.ogg", "\x89PNG\r\n\x1a\n" + std::string(100, '\0'));
  Write("300.ogg", whole.substr(0, 300));
  ASSERT_EQ(kit::KitInit(), 0);
  // LastLoadFailure reports the cause for the most recent LoadSoundFile. The last case checks that
  // a success sets it back to kNone. Text and a PNG signature count as not Ogg Vorbis, while the
  // first 300 bytes of a real stream count as damaged.
  const struct {
    const char* name;
    LoadFailure failure;
  } cases[] = {
      {"missing.ogg", LoadFailure::kMissing},      {"text.ogg", LoadFailure::kNotOggVorbis},
      {"picture.ogg", LoadFailure::kNotOggVorbis}, {"300.ogg", LoadFailure::kDamaged},
      {"tone.ogg", LoadFailure::kNone},
  };
  for (const auto& c : cases) {
    const kit::SoundHandle sound = kit::LoadSoundFile(Path(c.name).c_str(), 1, -1);
    EXPECT_EQ(sound != -1, c.failure == LoadFailure::kNone) << c.name;
    EXPECT_EQ(kit::LastLoadFailure(), c.failure) << c.name;
  }
}

}  // namespace
