// The round flow one call at a time: waits, fast-forward, the fades' pixels, the super-move
// darkening over the stage, judging and the screen shake.
#include <cmath>
#include <cstring>

#include "battle_fixture.h"
#include "game/battle_loop.h"
#include "game/frame.h"
#include "game/input_history.h"
#include "game/resources.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/startup.h"
#include "kit/draw.h"
#include "surface.h"

namespace {

using RoundPhaseTest = BattleTest;

// Drops the battle straight into the wait phase as if a wait towards nextPhase had already run
// timer calls; the fade cases use the timer to pick a point of the fade.
void StartWaitFor(int nextPhase, int length, int timer) {
  Battle.phase = PhaseWait;
  Battle.nextPhase = nextPhase;
  Battle.waitLength = length;
  Battle.waitTimer = timer;
}

// Calls until the phase leaves the wait.
int CallsToEnd(int length, bool fastForward, bool holdA) {
  StartWaitFor(PhaseRoundOver, length, 0);
  Battle.fastForward = fastForward;
  std::memset(ButtonCounters, 0, sizeof ButtonCounters);
  if (holdA) ButtonCounters[1][PadConfig[PadA]] = 9;
  int calls = 0;
  // Stops once the wait hands over and nextPhase is no longer PhaseRoundOver; the cap of 1000
  // turns a wait that never ends into a wrong count instead of a hang.
  while (Battle.nextPhase == PhaseRoundOver && calls < 1000) {
    UpdateRoundFlow(Battle);
    ++calls;
  }
  return calls;
}

TEST_F(RoundPhaseTest, WaitsEndOnTheCallAfterTheirLength) {
  SetUpBattle(ModeVersusHumanBattle, 2);
  // A wait ends on the call that takes its timer past the length: length 0 ends on call 1, and 20
  // on call 21. Fast-forward with A held moves six per call, reaching 198 after 33 calls and 204
  // on call 34.
  EXPECT_EQ(CallsToEnd(0, false, false), 1);
  EXPECT_EQ(CallsToEnd(20, false, false), 21);
  EXPECT_EQ(CallsToEnd(20, false, true), 21) << "A speeds only a fast-forward wait";
  EXPECT_EQ(CallsToEnd(200, true, true), 34) << "six per call with player 2's A held";
  EXPECT_EQ(CallsToEnd(200, true, false), 201);
  // The last wait towards PhaseRoundOver ended, and the round-over phase then began its own
  // 20-call wait towards PhaseRoundReset inside that same call.
  EXPECT_EQ(Battle.phase, PhaseWait);
  EXPECT_EQ(Battle.nextPhase, PhaseRoundReset) << "phase 6 ran in the same call";
  EXPECT_EQ(Battle.waitLength, 20);
}

TEST_F(RoundPhaseTest, AClearedRecordResetsTheRoundAndFadesIn) {
  SetUpBattle(ModeVersusHumanBattle, 2);
  // A default-constructed record acts as a fresh battle. One call restores life to 10000, puts the
  // camera at 0, blacks the frame and starts a 20-call wait with pause locked.
  Battle = BattleState{};
  PlayerObjects[0][0].life = 5;
  Camera.x = 99;
  FillScreen(0xFFFFFF);
  EXPECT_EQ(UpdateRoundFlow(Battle), 0);
  EXPECT_EQ(PlayerObjects[0][0].life, 10000);
  EXPECT_EQ(Camera.x, 0);
  EXPECT_EQ(PixelAt(320, 240), 0u) << "the black frame of the reset";
  EXPECT_EQ(Battle.nextPhase, PhaseRoundStart);
  EXPECT_EQ(Battle.waitLength, 20);
  EXPECT_EQ(Battle.pauseLocked, 1);
}

uint8_t Darkened(int channel, int param) {
  // Scales a channel by (255 - param) / 255 and rounds: 200 with param 127 gives 200 * 128 / 255 =
  // 100.4, so 100.
  return static_cast<uint8_t>(std::lround(channel * (255 - param) / 255.0));
}

uint32_t DarkenedColour(uint32_t rgb, int param) {
  return static_cast<uint32_t>(Darkened(rgb >> 16 & 0xFF, param)) << 16 |
         static_cast<uint32_t>(Darkened(rgb >> 8 & 0xFF, param)) << 8 | Darkened(rgb & 0xFF, param);
}

TEST_F(RoundPhaseTest, FadesMultiplyTheFrameByTheirProgress) {
  struct Case {
    int nextPhase;
    int timer;  // before the call; the call adds 1
    int param;
  };
  // The params fit 255 times the part of the wait still to run when heading to PhaseRoundStart,
  // and the part already run otherwise, truncated. Timer 5 of 20 gives 255 * 15 / 20 = 191.25, so
  // 191, towards RoundStart. Towards RoundReset it gives 255 * 5 / 20 = 63.75, so 63.
  const Case cases[] = {{PhaseRoundStart, 4, 191},  {PhaseRoundStart, 9, 127},
                        {PhaseRoundStart, 19, 0},   {PhaseRoundReset, 4, 63},
                        {PhaseRoundReset, 19, 255}, {PhaseReplayOver, 29, 127}};
  const uint32_t stage = 0xC86432;
  for (const Case& c : cases) {
    SetUpBattle(ModeVersusHumanBattle, 2);
    FillScreen(stage);
    StartWaitFor(c.nextPhase, c.nextPhase == PhaseReplayOver ? 60 : 20, c.timer);
    UpdateRoundFlow(Battle);
    EXPECT_EQ(PixelAt(17, 400), DarkenedColour(stage, c.param)) << c.nextPhase << " " << c.timer;
    // Drawing done after the call keeps its own colour, so the fade acts on the frame during the
    // call and not on whatever comes later.
    kit::DrawRectangle(0, 0, 4, 4, 0x123456, 1);
    EXPECT_EQ(PixelAt(1, 1), 0x123456u) << "later drawing is untouched";
  }
}

TEST_F(RoundPhaseTest, SuperDarkeningAtHalfOverTheStage) {
  SetUpBattle(ModeVersusHumanBattle, 2);
  for (int side = 0; side < 2; ++side) PlayerObjects[side][0].active = 0;
  const uint32_t stage = 0x80C0F0;
  BackgroundImage = MakePicture(660, 480, {0xFF000000 | stage});
  Camera.x = 0;
  Battle.darkenActive = 1;
  Battle.darkenMax = 128;
  Battle.darkenAlpha = 128;
  Battle.darkenCount = 3;
  Battle.darkenLength = 100;
  Battle.darkenDivisor = 5;
  DrawBattleFrame();
  // Alpha 128 leaves each channel at 127 / 255 of itself: 0x80 becomes 0x40 and 0xC0 becomes 0x60.
  EXPECT_EQ(PixelAt(200, 200), DarkenedColour(stage, 128));
  EXPECT_EQ(PixelAt(200, 420), 0u) << "the ground line";
  BackgroundImage = -1;
}

struct JudgeCase {
  const char* name;
  int target;
  uint8_t fallDone1, fallDone2, ko1, ko2;
  int wins1, wins2;  // before
  int phase;         // after: 4 while undecided, else a wait (0)
  int nextPhase;
  int winsAfter1, winsAfter2;
  int matchWins1, matchWins2;
};

TEST_F(RoundPhaseTest, JudgingWaitsForTheFallsAndNeverDecidesOnADraw) {
  // A draw gives both sides a round only while that keeps both below the target: 0 goes to 1 with
  // target 2, but nothing changes with target 1 or at 1–1 with target 2. Judging waits while a
  // knocked-out side's fall is still running.
  const JudgeCase cases[] = {
      {"draw, target 2", 2, 1, 1, 1, 1, 0, 0, 0, PhaseRoundOver, 1, 1, 0, 0},
      {"draw, target 1", 1, 1, 1, 1, 1, 0, 0, 0, PhaseRoundOver, 0, 0, 0, 0},
      {"draw at match point", 2, 1, 1, 1, 1, 1, 1, 0, PhaseRoundOver, 1, 1, 0, 0},
      {"player 1 wins a round", 2, 0, 1, 0, 1, 0, 0, 0, PhaseRoundOver, 1, 0, 0, 0},
      {"player 1 wins the match", 2, 0, 1, 0, 1, 1, 0, 0, PhaseMatchOver, 2, 0, 1, 0},
      {"player 2 wins the match", 1, 1, 0, 1, 0, 0, 0, 0, PhaseMatchOver, 0, 1, 0, 1},
      {"player 1's fall still running", 2, 0, 1, 1, 1, 0, 0, PhaseJudge, PhaseJudge, 0, 0, 0, 0},
      {"no fall finished", 2, 0, 0, 1, 0, 0, 0, PhaseJudge, PhaseJudge, 0, 0, 0, 0},
  };
  for (const JudgeCase& c : cases) {
    SetUpBattle(ModeVersusHumanBattle, c.target);
    Battle.phase = PhaseJudge;
    Battle.nextPhase = PhaseJudge;
    Battle.koFallDoneP1 = c.fallDone1;
    Battle.koFallDoneP2 = c.fallDone2;
    Battle.koP1 = c.ko1;
    Battle.koP2 = c.ko2;
    Battle.roundWinsP1 = c.wins1;
    Battle.roundWinsP2 = c.wins2;
    EXPECT_EQ(UpdateRoundFlow(Battle), 0) << c.name;
    EXPECT_EQ(Battle.phase, c.phase) << c.name;
    EXPECT_EQ(Battle.nextPhase, c.nextPhase) << c.name;
    EXPECT_EQ(Battle.roundWinsP1, c.winsAfter1) << c.name;
    EXPECT_EQ(Battle.roundWinsP2, c.winsAfter2) << c.name;
    EXPECT_EQ(MatchWins[0], c.matchWins1) << c.name;
    EXPECT_EQ(MatchWins[1], c.matchWins2) << c.name;
  }
}

TEST_F(RoundPhaseTest, ReplayPlaybackJudgesAgainstTheStoredTarget) {
  SetUpBattle(ModeReplayBattle, 3);
  Replay.roundsToWin = 1;
  Battle.phase = PhaseJudge;
  // Only player 2 is knocked out; the stored target of 1 ends the match even though the battle was
  // set up for 3.
  Battle.koFallDoneP2 = Battle.koP2 = 1;
  UpdateRoundFlow(Battle);
  EXPECT_EQ(Battle.nextPhase, PhaseMatchOver);
  // With the timer at the length, the next call ends the wait, so the match-over phase runs within
  // it.
  Battle.waitTimer = Battle.waitLength;
  UpdateRoundFlow(Battle);
  EXPECT_EQ(Battle.nextPhase, PhaseReplayOver) << "no winner screen in playback";
  EXPECT_EQ(WinnerImages.winnerBackground, -1);
}

TEST_F(RoundPhaseTest, AShakeBouncesBetweenZeroAndItsLimitThenStops) {
  SetUpBattle(ModeVersusHumanBattle, 2);
  Battle.phase = PhaseJudge;  // nothing decided: only the shake moves
  Battle.shakeFrames = 10;
  Battle.shakeVelY = 3;
  Battle.shakeLimitY = 9;
  // Ten calls move y by 3, turning back at the limit 9 and at 0. On the eleventh the frames are
  // spent, and y, velocity and limit all drop to 0.
  const int expected[] = {3, 6, 9, 6, 3, 0, 3, 6, 9, 6, 0};
  for (int y : expected) {
    UpdateRoundFlow(Battle);
    EXPECT_EQ(Battle.shakeY, y);
  }
  EXPECT_EQ(Battle.shakeFrames, 0);
  EXPECT_EQ(Battle.shakeVelY, 0);
  EXPECT_EQ(Battle.shakeLimitY, 0);
}


TEST_F(RoundPhaseTest, TheMatchWinnersPicturesFollowItsSlotAndPalette) {
  std::filesystem::create_directories("grp/winner");
  const uint32_t pixel = 0x808080;
  // Three pictures are written and the window picture is not, so the window handle has to stay -1.
  for (const char* name : {"grp/winner/winner.png", "grp/winner/chr01face01.png",
                           "grp/winner/chr01mes00.png"})
    ASSERT_TRUE(kit::surface::WritePng(name, &pixel, 1, 1)) << name;
  SetUpBattle(ModeVersusHumanBattle, 1);  // player 2 is slot 1 in palette 1
  Battle.phase = PhaseMatchOver;
  Battle.roundWinsP1 = 0;
  Battle.roundWinsP2 = 1;
  UpdateRoundFlow(Battle);
  EXPECT_NE(WinnerImages.winnerBackground, -1);
  EXPECT_NE(WinnerImages.winnerFace, -1);
  EXPECT_NE(WinnerImages.winnerMessage, -1);
  EXPECT_EQ(WinnerImages.winnerWindow, -1) << "a missing picture is simply not drawn";
  // Player 2 reached the target of 1, so a 200-call wait towards PhaseWinnerOver begins with
  // fast-forward on and pause locked.
  EXPECT_EQ(Battle.nextPhase, PhaseWinnerOver);
  EXPECT_EQ(Battle.waitLength, 200);
  EXPECT_EQ(Battle.fastForward, 1);
  EXPECT_EQ(Battle.pauseLocked, 1);
}

}  // namespace
