/*
 * Runs the battle screen as a loop of frame steps: read input, simulate, draw, advance the round
 * flow, trace, present and handle pause, until a step asks to leave. Drawing keeps a fixed
 * back-to-front order over the stage, HUD, system objects and both sides' slots, all offset by the
 * shared camera. The trace writes one tab-separated line per frame with the battle state and each
 * side's slot-0 values.
 */
#include "game/battle_loop.h"

#include <cstdio>

#include "game/afterimage.h"
#include "game/engine.h"
#include "game/frame.h"
#include "game/guard_flags.h"
#include "game/hud.h"
#include "game/pause_menu.h"
#include "game/resources.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/sprite_draw.h"
#include "game/startup.h"
#include "kit/kit.h"

namespace {

// Short aliases for the three object tables. Slot 0 of each side is drawn and traced apart from
// the other slots.
GameObject (&P1)[kSlotsPerSide] = PlayerObjects[kOwnerP1];
GameObject (&P2)[kSlotsPerSide] = PlayerObjects[kOwnerP2];
GameObject (&S)[kSlotsPerSide] = SystemObjects;

void DrawStage() {
  int width = 0, height = 0;
  kit::GetImageSize(BackgroundImage, &width, &height);
  // Centres the background on the 640x480 screen before applying camera and shake. A 1120-wide
  // picture starts at x -240 when the camera is at 0.
  kit::DrawImage((640 - width) / 2 - Camera.x + Battle.shakeX,
                 (480 - height) / 2 - Camera.y + Battle.shakeY, BackgroundImage, 0);
  const int groundY = kGroundY - Camera.y + Battle.shakeY;
  kit::DrawLineSegment(0, groundY, 640, groundY, kit::MakeColor(0, 0, 0), 1);
}

void DrawSystemLayer(int layer) {
  // Starts at 1 because system slot 0 is drawn last by DrawBattleFrame, at the fixed point 320,
  // 420.
  for (int i = 1; i < kSlotsPerSide; ++i) {
    GameObject& object = S[i];
    // Objects marked screenFixed use their position as screen coordinates and ignore the camera.
    const int x = object.screenFixed ? object.x : object.x - Camera.x;
    const int y = object.screenFixed ? object.y : object.y - Camera.y;
    DrawObject(SystemMotionSet, object, x, y, Camera, layer);
  }
}

// In replay playback B races on without showing anything and A shows every second frame.
bool SkipsPresent() {
  if (GameMode != ModeReplayBattle) return false;
  return IsHeld(GetFunctionCount(0, PadB)) || IsOdd(GetFunctionCount(0, PadA));
}

// false when the battle must be left.
bool RunBattleFrame() {
  if (kit::ClearTarget() != 0) return false;
  // Key counters are updated before the leave-phase check, so they advance even on the frame that
  // leaves.
  UpdateKeyCounters();
  if (Battle.phase == PhaseLeaveBattle) return false;
  UpdateFps();
  ++Battle.frameCounter;
  UpdateButtonCounters(0);
  UpdateButtonCounters(1);
  SimulateBattleFrame();
  DrawBattleFrame();
  // The round flow runs after drawing, and its result is held back until the trace line is
  // written, so the last frame is still traced.
  const int leave = UpdateRoundFlow(Battle);
  WriteBattleTrace();
  if (leave != 0) return false;
  if (!SkipsPresent()) {
    kit::PresentFrame();
    WaitFrame();
  }
  HandlePause(Battle);
  // A nonzero result from the message pump ends the battle, but only after pause has been handled.
  return FrameCalls.pumpMessages() == 0;
}

int ActiveObjects(const GameObject (&side)[kSlotsPerSide]) {
  int count = 0;
  for (const GameObject& object : side) count += object.active ? 1 : 0;
  return count;
}

int FormatFighter(char* out, size_t size, const GameObject& fighter,
                  const GameObject (&side)[kSlotsPerSide]) {
  return std::snprintf(out, size, "\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d", fighter.motion,
                       fighter.frame, fighter.x, fighter.y, fighter.life, fighter.gauge,
                       fighter.facing, fighter.hitStop, fighter.ko, ActiveObjects(side));
}

constexpr const char* kTraceHeader =
    "tick\tframeCounter\tphase\tnextPhase\tfightRunning\tround\troundWinsP1\troundWinsP2\tcameraX"
    "\tp1.motion\tp1.frame\tp1.x\tp1.y\tp1.life\tp1.gauge\tp1.facing\tp1.hitStop\tp1.ko"
    "\tp1.objects\tp2.motion\tp2.frame\tp2.x\tp2.y\tp2.life\tp2.gauge\tp2.facing\tp2.hitStop"
    "\tp2.ko\tp2.objects";

}  // namespace

void DrawBattleFrame() {
  DrawStage();
  DrawBattleHud(Battle, P1[0], P2[0]);
  Battle.UpdateDarkening();
  DrawSystemLayer(0);
  // Afterimages are drawn after system layer 0 and before the fighter pairs, so the trails sit
  // behind the fighters.
  UpdateAfterimages(P1[0], P1MotionSet);
  UpdateAfterimages(P2[0], P2MotionSet);
  for (int i = 0; i < kSlotsPerSide; ++i) DrawPair(P1[i], P2[i], Camera);
  for (HitSpark& spark : HitSparks) DrawHitSpark(spark);
  DrawGauges(P1[0], P2[0]);
  DrawSystemLayer(1);
  DrawObject(SystemMotionSet, S[0], 320, 420, Camera, 0);
}

void WriteBattleTrace() {
  if (!kit::TraceEnabled()) return;
  // The header is written only before the first trace line.
  if (kit::TraceLinesWritten() == 0) kit::TraceWriteLine(kTraceHeader);
  char line[512];
  int used = std::snprintf(line, sizeof line, "%lld\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d",
                           static_cast<long long>(kit::TraceTick()), Battle.frameCounter,
                           Battle.phase, Battle.nextPhase, Battle.fightRunning, Battle.round,
                           Battle.roundWinsP1, Battle.roundWinsP2, Camera.x);
  // The nine battle fields plus ten per fighter match the 29 header columns. used moves forward by
  // the first fighter's length so that the second fighter's fields are appended after it.
  used += FormatFighter(line + used, sizeof line - static_cast<size_t>(used), P1[0], P1);
  FormatFighter(line + used, sizeof line - static_cast<size_t>(used), P2[0], P2);
  kit::TraceWriteLine(line);
}

int RunBattle() {
  PlayBgm("./sound/BG/bg00.ogg");
  // The frame loop starts only if the first message pump returns 0. The music is stopped either
  // way.
  if (FrameCalls.pumpMessages() == 0) {
    while (RunBattleFrame()) {
    }
  }
  StopBgm();
  // Returns 1 when the game mode is one of the three select modes, and 0 otherwise.
  return GameMode == ModeVersusHumanSelect || GameMode == ModeTrainingSelect ||
                 GameMode == ModeVersusCpuSelect
             ? 1
             : 0;
}

int RunBattleScreen() { return RunBattle(); }
