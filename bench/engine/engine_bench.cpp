// One battle frame of object work: two fighters with 20 live children each, every object ticked,
// moved and run through its action and condition events in the battle loop's order.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine_frame.h"
#include "fakes.h"
#include "game/battle_state.h"
#include "game/engine.h"

namespace {

// Zeroes the whole set first, so every motion except 0 and 60 stays empty. Motion 0 becomes a
// three-frame stand with body and hurt boxes, and motion 60 a four-frame shot with attack and
// clash boxes plus condition and action events on every frame.
void BuildSet(MotionSet& set) {
  std::memset(static_cast<void*>(&set), 0, sizeof set);
  MotionFrame* stand = set.motions[0].frames;
  for (int f = 0; f < 3; ++f) {
    stand[f] = MotionFrame{};
    stand[f].duration = 4;
    stand[f].nextRule = f == 2 ? 2 : 1;
    stand[f].free = 1;
    stand[f].bodyBox = {-20, -80, 20, 0};
    stand[f].hurtBoxes[0] = {-25, -90, 25, 0};
    stand[f].velXMode = 1;
  }
  MotionFrame* shot = set.motions[60].frames;
  for (int f = 0; f < 4; ++f) {
    shot[f].duration = 3;
    shot[f].nextRule = f == 3 ? 2 : 1;
    shot[f].nextTarget = 0;
    shot[f].attackHits = 1;
    shot[f].attackBoxes[0] = {-10, -10, 10, 10};
    shot[f].clashBoxes[0] = {-10, -10, 10, 10};
    shot[f].conditionEvents[0] = {3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    shot[f].conditionEvents[1] = {5, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    shot[f].actionEvents[0] = {6, 3, 1, 0, 4, 0, 0, 0, 0, 0, 0};
  }
}

// Resets every table the frame reads, then spawns 20 children per side in motion 60. Odd-numbered
// children are bound to their parent, offsets grow by 5 px per child (child 19 at 95), and all
// start at posY 400000.
void SetUpBattle() {
  ResetFakes();
  BuildSet(P1MotionSet);
  BuildSet(P2MotionSet);
  std::memset(static_cast<void*>(&SystemMotionSet), 0, sizeof SystemMotionSet);
  Battle = BattleState{};
  ResetRound();
  for (int owner : {kOwnerP1, kOwnerP2}) {
    for (int i = 0; i < 20; ++i) {
      GameObject child{};
      child.active = 1;
      child.owner = owner;
      child.motion = 60;
      child.boundToParent = i % 2;
      child.boundOffsetX = static_cast<int16_t>(i * 5);
      child.freezeWithParentStop = 1;
      child.posY = 400000.0f;
      SpawnObject(child, kSpawn);
    }
  }
}

void BM_BattleFrameOfObjects(benchmark::State& state) {
  SetUpBattle();
  for (auto _ : state) {
    RunEngineFrame();
    // Clearing the fake's recorded clash tests each iteration keeps that record to one frame's
    // worth over the million iterations.
    Fakes.clashTests.clear();
    benchmark::DoNotOptimize(PlayerObjects[0][0].posX);
  }
  // Counts the objects still active after the timed loop and reports them, so children that were
  // removed during the run show up in the counter.
  int live = 0;
  for (const auto& side : PlayerObjects)
    for (const GameObject& object : side) live += object.active;
  state.counters["live_objects"] = live;
}
BENCHMARK(BM_BattleFrameOfObjects)->Iterations(1000000);

}  // namespace

BENCHMARK_MAIN();
