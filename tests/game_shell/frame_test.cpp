/*
 * Tests the input counters, the reading rules applied to a count, the frame wait and the
 * frames-per-second average on the scripted platform. Each frame updates the key counters first,
 * then each player's button counters, which GetFunctionCount reads through PadConfig. The scripted
 * platform is installed in SetUp before any frame runs.
 */
#include "game/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/settings.h"
#include "scripted_platform.h"

namespace {

class FrameServices : public testing::Test {
 protected:
  void SetUp() override { InstallScriptedPlatform(); }

  // Runs one frame of counter updates the way every screen loop does.
  static void Frame() {
    UpdateKeyCounters();
    UpdateButtonCounters(0);
    UpdateButtonCounters(1);
  }
};

TEST_F(FrameServices, KeyCounterCountsConsecutiveFramesAndRestartsAfterRelease) {
  std::vector<bool> held = {true, true, true, false, true};
  // Script frames count from 1, hence frame - 1; the release on frame four drops the count to 0,
  // and the next press starts again at 1.
  Scripted.script = [&](int frame, ScriptedInput& in) { in.keys[keys::kP1A] = held[frame - 1]; };
  std::vector<int> seen;
  for (size_t i = 0; i < held.size(); ++i) {
    Frame();
    seen.push_back(KeyCounters[keys::kP1A]);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}

// A count of 1 is the press; held is any count of 1 or more; repeating fires at 1, 30, 33 and 36
// here but not at 2, 29 or 31; odd follows odd counts; 0 and -1 read as nothing.
TEST_F(FrameServices, ReadingRules) {
  struct Case {
    int count;
    bool pressed, held, repeating, odd;
  } cases[] = {
      {-1, false, false, false, false}, {0, false, false, false, false},
      {1, true, true, true, true},      {2, false, true, false, false},
      {29, false, true, false, true},   {30, false, true, true, false},
      {31, false, true, false, true},   {33, false, true, true, true},
      {36, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(IsPressed(c.count), c.pressed);
    EXPECT_EQ(IsHeld(c.count), c.held);
    EXPECT_EQ(IsRepeating(c.count), c.repeating);
    EXPECT_EQ(IsOdd(c.count), c.odd);
  }
}

TEST_F(FrameServices, PadBitsCountPerPlayer) {
  UseSamplePadConfig();
  Scripted.script = [](int, ScriptedInput& in) {
    // Under the sample configuration player 1's bit 4 reads as A, and player 2's bits 11 and 0 as
    // Start and Down.
    in.pads[0] = 1 << 4;
    in.pads[1] = 1 << 11 | 1 << 0;
  };
  Frame();
  Frame();
  EXPECT_EQ(GetFunctionCount(0, PadA), 2);
  EXPECT_EQ(GetFunctionCount(0, PadStart), 0);
  EXPECT_EQ(GetFunctionCount(1, PadStart), 2);
  EXPECT_EQ(GetFunctionCount(1, PadDown), 2);
  EXPECT_EQ(GetFunctionCount(1, PadA), 0);
}

TEST_F(FrameServices, KeyPressedWhileItsPadButtonIsHeldGivesNoNewPress) {
  UseSamplePadConfig();
  Scripted.script = [](int frame, ScriptedInput& in) {
    in.pads[0] = 1 << 4;                  // pad A held from the first frame
    in.keys[keys::kP1A] = frame >= 3;     // Z joins in the third
    in.keys[keys::kP2Left] = frame >= 2;  // player 2's key only reaches player 2
  };
  std::vector<int> a;
  for (int i = 0; i < 4; ++i) {
    Frame();
    a.push_back(GetFunctionCount(0, PadA));
  }
  // The key joining a held pad does not restart the count; player 2's key, held from frame 2,
  // reaches 3 after four frames.
  EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(GetFunctionCount(1, PadLeft), 3);
  EXPECT_EQ(GetFunctionCount(0, PadLeft), 0);
}

TEST_F(FrameServices, PadHeldAfterTheKeyContinuesTheKeysHold) {
  UseSamplePadConfig();
  Scripted.script = [](int frame, ScriptedInput& in) {
    in.keys[keys::kP1A] = frame <= 3;
    in.pads[0] = frame >= 3 ? 1 << 4 : 0;
  };
  std::vector<int> a;
  for (int i = 0; i < 5; ++i) {
    Frame();
    a.push_back(GetFunctionCount(0, PadA));
  }
  // One continuous hold: the pad takes over from the key without a second press.
  EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(FrameServices, OutOfRangeConfigMakesAFunctionDead) {
  UseSamplePadConfig();
  for (int bad : {16, -1, 1000}) {
    SCOPED_TRACE(bad);
    InstallScriptedPlatform();
    UseSamplePadConfig();
    // Values outside the pad's bits make the function read -1 for both players, even with every
    // key and bit down, and -1 passes neither IsPressed nor IsHeld.
    PadConfig[PadA] = bad;
    Scripted.script = [](int, ScriptedInput& in) {
      in.keys[keys::kP1A] = 1;
      in.keys[keys::kP2A] = 1;
      in.pads[0] = in.pads[1] = 0xFFFF;
    };
    Frame();
    EXPECT_EQ(GetFunctionCount(0, PadA), -1);
    EXPECT_EQ(GetFunctionCount(1, PadA), -1);
    EXPECT_EQ(GetButtonCount(0, bad), -1);
    EXPECT_FALSE(IsPressed(GetFunctionCount(0, PadA)));
    EXPECT_FALSE(IsHeld(GetFunctionCount(0, PadA)));
  }
}

TEST_F(FrameServices, WithoutConfigEveryKeyRaisesBitZero) {
  Scripted.script = [](int frame, ScriptedInput& in) {
    in.keys[keys::kP1Start] = frame == 1;
    in.keys[keys::kP1C] = frame == 2;
  };
  Frame();
  EXPECT_EQ(GetButtonCount(0, 0), 1);
  Frame();
  EXPECT_EQ(GetButtonCount(0, 0),
            1);  // a different key, but the same counter, restarted by the pad read
  for (int f = PadLeft; f < PadFunctionCount; ++f)
    EXPECT_EQ(GetFunctionCount(0, PadFunction(f)), 1);
  // Player 2 pressed nothing, so its bit 0 stays at 0.
  EXPECT_EQ(GetButtonCount(1, 0), 0);
}

TEST_F(FrameServices, TwoFunctionsOnOneBitShareOneCounter) {
  UseSamplePadConfig();
  // Both functions read bit 5, which player 1's C key raises here, so both show the same count.
  PadConfig[PadB] = PadConfig[PadC] = 5;
  Scripted.script = [](int, ScriptedInput& in) { in.keys[keys::kP1C] = 1; };
  Frame();
  EXPECT_EQ(GetFunctionCount(0, PadB), 1);
  EXPECT_EQ(GetFunctionCount(0, PadC), 1);
}

TEST_F(FrameServices, FirstWaitDoesNotSleepAndLaterWaitsFillSixteenMs) {
  Scripted.now = 123456;  // the platform's counter has long been running at start-up
  WaitFrame();
  EXPECT_EQ(Scripted.sleepCalls, 0);
  Scripted.now += 5;
  WaitFrame();
  // 5 ms after the last frame, the wait sleeps 11 ms to fill 16; after 16 and 40 ms it does not
  // sleep, so one sleep call is counted.
  EXPECT_EQ(Scripted.sleptMs, 11);
  Scripted.now += 16;
  WaitFrame();
  Scripted.now += 40;
  WaitFrame();
  EXPECT_EQ(Scripted.sleepCalls, 1);
  EXPECT_EQ(LastFrameTime, Scripted.now);
}

TEST_F(FrameServices, WaitSurvivesTheCounterWrapping) {
  Scripted.now = 0x7FFFFFF8;
  WaitFrame();
  // From 0x7FFFFFF8 to the top is 7 ms, one more wraps to 0, then 2: 10 ms in all, so the wait
  // sleeps 6 and the frame time is 2 + 6 = 8.
  Scripted.now = 2;  // ten milliseconds later on the 31-bit counter
  WaitFrame();
  EXPECT_EQ(Scripted.sleptMs, 6);
  EXPECT_EQ(LastFrameTime, 8);
}

TEST_F(FrameServices, FpsIsZeroUntilTheFirstAverageThenSixtyFramesOfOneSecondGive62) {
  // 60 frames in 1000 ms: 40 of 17 ms and 20 of 16 ms.
  auto frameLength = [](int call) { return call % 3 == 0 ? 16 : 17; };
  for (int call = 1; call <= 58; ++call) {
    Scripted.now += frameLength(call);
    UpdateFps();
    // No average exists during the first 58 calls, so Fps stays 0.
    ASSERT_EQ(Fps, 0) << call;
  }
  for (int call = 59; call <= 119; ++call) {
    Scripted.now += frameLength(call);
    UpdateFps();
  }
  // An average of 16 ms fits 62, which is 1000 / 16 with the fraction dropped.
  EXPECT_EQ(FpsFrameCount, 119);
  EXPECT_EQ(FpsAverageMs, 16);
  EXPECT_EQ(Fps, 62);
}

}  // namespace
