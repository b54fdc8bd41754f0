// The simulation half of a battle frame, apart from the loop so that tests with the real rules but
// without the screen, music and menus can run it.
#include "game/battle_loop.h"
#include "game/collision.h"
#include "game/engine.h"
#include "game/player_input.h"

namespace {

constexpr int kCameraTrail = 60;
constexpr int kCameraLeftMost = -300;
constexpr int kCameraRightMost = 300;

GameObject& Fighter1 = PlayerObjects[kOwnerP1][0];
GameObject& Fighter2 = PlayerObjects[kOwnerP2][0];

// Life lost by both fighters between the baselines and the judging is a trade.
void ResolveHits() {
  UpdateClashList(0, kClashClear, WorldRect{});
  CheckTrade(Fighter1, Fighter2, 1);
  DetectAllHits();
  RunPlayerConditions();
  CheckTrade(Fighter1, Fighter2, 0);
}

}  // namespace

void MoveCamera(CameraState& camera, int fighter1X, int fighter2X) {
  int target = (fighter1X + fighter2X) / 2 - 320;
  if (target < kCameraLeftMost) target = kCameraLeftMost;
  if (target + 640 > 940) target = kCameraRightMost;
  const int drift = target - camera.x;
  if (drift > kCameraTrail) camera.x = target - kCameraTrail;
  if (drift < -kCameraTrail) camera.x = target + kCameraTrail;
}

void SimulateBattleFrame() {
  ProcessPlayerInput(0, Fighter1, P1MotionSet, Fighter2, P2MotionSet, CpuControls[0], CpuAiData[0]);
  ProcessPlayerInput(1, Fighter2, P2MotionSet, Fighter1, P1MotionSet, CpuControls[1], CpuAiData[1]);
  StepPlayerObjects();
  MoveCamera(Camera, Fighter1.x, Fighter2.x);
  ResolveHits();
  SetInputSides(Fighter1, Fighter2);
  StepSystemObjects();
}
