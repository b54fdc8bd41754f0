// The battle frame's passes over the object arrays. The battle loop runs them around its hit
// judging; the engine's tests and benchmark run them without it.
#include "game/engine.h"

namespace {

GameObject (&P1)[kSlotsPerSide] = PlayerObjects[kOwnerP1];
GameObject (&P2)[kSlotsPerSide] = PlayerObjects[kOwnerP2];
GameObject (&S)[kSlotsPerSide] = SystemObjects;

}  // namespace

void StepPlayerObjects() {
  for (int i = 0; i < kSlotsPerSide; ++i) {
    TickObject(P1[i], P1MotionSet);
    TickObject(P2[i], P2MotionSet);
    ApplyPhysics(P1[i]);
    ApplyPhysics(P2[i]);
  }
  for (int i = 0; i < kSlotsPerSide; ++i) {
    RunActionEvents(P1[i], P1MotionSet, P2[i], P2MotionSet);
    RunActionEvents(P2[i], P2MotionSet, P1[i], P1MotionSet);
  }
}

void RunPlayerConditions() {
  for (int i = 0; i < kSlotsPerSide; ++i) {
    RunConditionEvents(P1[i], P1MotionSet, P2[i]);
    RunConditionEvents(P2[i], P2MotionSet, P1[i]);
  }
}

void StepSystemObjects() {
  for (int i = 1; i < kSlotsPerSide; ++i) {
    TickObject(S[i], SystemMotionSet);
    ApplyPhysics(S[i]);
    RunActionEvents(S[i], SystemMotionSet, P1[i], P1MotionSet);
  }
  TickObject(S[0], SystemMotionSet);
}
