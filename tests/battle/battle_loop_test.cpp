// The battle loop's own rules: the camera, the input sides, replay fast-forward and the ways out.
#include "game/battle_loop.h"

#include "battle_fixture.h"
#include "game/engine.h"
#include "game/input_history.h"
#include "game/replay.h"
#include "game/round_flow.h"
#include "game/startup.h"

namespace {

using BattleLoopTest = BattleTest;

// The camera stays put while the fighters' midpoint minus 320 is within 60 of it, then trails 60
// behind, clamped to ±240. From 0 with fighters at 250 and 530, the midpoint 390 is 70 past 320,
// so the camera moves to 10.
TEST(Camera, TrailsTheMidpointBySixtyWithinItsRange) {
  struct Case {
    int from, x1, x2, to;
  };
  const Case cases[] = {
      {0, 220, 420, 0},      {0, 250, 530, 10},     {0, 800, 800, 240},  {240, 2000, 2000, 240},
      {0, -500, -500, -240}, {-240, -900, 0, -240}, {100, 320, 320, 60}, {0, 320, 440, 0},
      {0, 321, 441, 1},      {0, 322, 442, 2},      {0, -1, -120, -240},
  };
  for (const Case& c : cases) {
    CameraState camera{c.from, 0};
    MoveCamera(camera, c.x1, c.x2);
    EXPECT_EQ(camera.x, c.to) << c.from << " " << c.x1 << " " << c.x2;
    EXPECT_EQ(camera.y, 0);
  }
}

TEST(InputSides, TheFighterFurtherLeftReadsFacingRight) {
  struct Case {
    float x1, x2;
    int side1, side2;
  };
  // When both fighters stand at the same x, each keeps the side it had (7 and 8).
  for (const Case& c :
       {Case{100000, 300000, 0, 1}, Case{300000, 100000, 1, 0}, Case{200000, 200000, 7, 8}}) {
    GameObject a{}, b{};
    a.posX = c.x1;
    b.posX = c.x2;
    a.inputSide = 7;
    b.inputSide = 8;
    SetInputSides(a, b);
    EXPECT_EQ(a.inputSide, c.side1);
    EXPECT_EQ(b.inputSide, c.side2);
  }
}

// Playback of an idle recording for 120 frames with player 1 holding the given key.
int SleepsInPlayback(int key) {
  SetUpBattle(ModeReplayBattle, 1);
  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "idle");
  InstallFrameScript();
  Script.keys = [key](int, uint8_t keys[256]) {
    if (key != 0) keys[key] = 1;
  };
  // The 121st pump fails, which ends the battle with 0 after 120 frames.
  Script.failPumpFrom = 121;
  EXPECT_EQ(RunBattle(), 0);
  return Script.sleeps;
}

TEST_F(BattleLoopTest, ReplayFastForwardSkipsPresentAndWait) {
  ReplayImage idle{};
  idle.roundsToWin = 1;
  // An image with everything zero except one round to win makes a recording with no input.
  std::FILE* file = std::fopen("replay/idle_01.rep", "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(&idle, sizeof idle, 1, file);
  std::fclose(file);
  // Without a key every frame waits, B skips all waits, and A waits on every second frame.
  EXPECT_EQ(SleepsInPlayback(0), 120);
  EXPECT_EQ(SleepsInPlayback(keys::kP1B), 0) << "B: no picture and no wait";
  EXPECT_EQ(SleepsInPlayback(keys::kP1A), 60) << "A: every second frame";

  SetUpBattle(ModeVersusHumanBattle, 1);
  InstallFrameScript();
  Script.keys = [](int, uint8_t keys[256]) { keys[keys::kP1B] = 1; };
  Script.failPumpFrom = 121;
  RunBattle();
  EXPECT_EQ(Script.sleeps, 120) << "outside playback B changes nothing";
}

TEST_F(BattleLoopTest, AClosedBattleLeavesBeforeAnythingMoves) {
  SetUpBattle(ModeVersusHumanBattle, 1);
  // With the phase already set to leave, RunBattle returns 1 before any frame advances.
  Battle.phase = PhaseLeaveBattle;
  GameMode = ModeVersusHumanSelect;  // as the pause menu's "Character Select" leaves it
  EXPECT_EQ(RunBattle(), 1);
  EXPECT_EQ(Battle.frameCounter, 0);
  EXPECT_EQ(Script.frame, 1) << "the key counters were read once";
  EXPECT_EQ(Script.pumps, 1) << "only the entry pump";
}

TEST_F(BattleLoopTest, AClosedWindowEndsTheBattleAtItsNextPump) {
  SetUpBattle(ModeVersusCpuBattle, 1);
  // The first pump fails, so no frame runs.
  Script.failPumpFrom = 1;
  EXPECT_EQ(RunBattle(), 0);
  EXPECT_EQ(Battle.frameCounter, 0);
  Script = FrameScript{};
  InstallFrameScript();
  // Four pumps succeed. The first frame's round reset zeroes the count, so the remaining three
  // leave it at 3.
  Script.failPumpFrom = 5;
  EXPECT_EQ(RunBattle(), 0);
  EXPECT_EQ(Battle.frameCounter, 3) << "four frames; the first one's round reset cleared the count";
}

}  // namespace
