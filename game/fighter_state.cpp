// The per-tick fighter logic that follows the frame step: children dying with their parents,
// waking up, free-frame resets, the win pose, taking the waiting switch, Blocking taps, frame
// entry velocities and the end of reactions.
#include <cstring>

#include "game/battle_links.h"
#include "game/battle_state.h"
#include "game/engine.h"
#include "game/startup.h"

namespace {

// Slot 0 never dies this way. Any other object dies when it has a parent and either of its two
// flags matches that parent's state.
bool DiesWithParent(const GameObject& object) {
  if (object.slotIndex == 0) return false;
  const GameObject* parent = ParentOf(object);
  if (parent == nullptr) return false;
  return (object.diesWhenParentHit && parent->beingHit) ||
         (object.diesWhenParentMotionEnds && parent->motionEnded);
}

void ResetInFreeFrame(GameObject& object) {
  const bool wasLying = object.lying;
  // The chain record is cleared only here, so SwitchMotion's repeat bar covers every motion since
  // the last free or waking tick.
  std::memset(object.usedInChain, 0, sizeof object.usedInChain);
  object.comboHits = 0;
  object.comboDamage = 0;
  object.proration = 0;
  object.noJuggle = 0;
  object.beingHit = 0;
  object.lying = 0;
  object.attackConnected = 0;
  object.attackHit = 0;
  // In training, life and gauge are refilled to 10000 on every free tick.
  if (GameMode == ModeTrainingBattle) {
    object.life = 10000;
    object.gauge = 10000;
  }
  const int motion = object.motion;
  // Only the four neutral motions turn here, and they use the delayed turn.
  if (motion == kMotionStand || motion == kMotionCrouch || motion == kMotionWalkForward ||
      motion == kMotionWalkBack)
    UpdateFacing(0, object.owner);
  // wasLying is read before lying is cleared. Waking into the stance gives 8 and 2, which the
  // decrements below lower to 7 and 1 at once.
  if (wasLying && object.motion == kMotionStand) {
    object.throwInvuln = 8;
    object.strikeInvuln = 2;
  }
  if (object.strikeInvuln > 0) --object.strikeInvuln;
  if (object.throwInvuln > 0) --object.throwInvuln;
}

// Queued on every tick after the other side's knockout fall ends. Timer 999 and pendingFromCommand
// 0 keep command conditions from applying.
void OfferWinPose(GameObject& object) {
  const bool otherFellP2 = object.owner == kOwnerP1 && Battle.koFallDoneP2;
  const bool otherFellP1 = object.owner == kOwnerP2 && Battle.koFallDoneP1;
  if (!otherFellP2 && !otherFellP1) return;
  object.pending = 1;
  object.pendingMotion = kMotionWinPose;
  object.pendingFrame = 0;
  object.pendingTimer = 999;
  object.pendingFromCommand = 0;
}

// For standing and crouching postures, the flag indexed by the posture must be set. The free-frame
// need is waived while lying, and a projectile limit below 1 means no limit.
bool CommandConditionsHold(const GameObject& object, const MotionFrame& frame,
                           const CommandEntry& command) {
  if (command.flags[kCommandNeedsFree] && !frame.free && !object.lying) return false;
  if (frame.posture <= kPostureCrouching && !command.flags[frame.posture]) return false;
  if (command.flags[kCommandWhileHit] && !object.beingHit) return false;
  if (command.flags[kCommandWhileLying] && !object.lying) return false;
  if (object.gauge < command.gaugeCost) return false;
  return command.projectileLimit < 1 || object.projectileCount < command.projectileLimit;
}

void SpawnCommandCutIn(const GameObject& object) {
  GameObject cutIn;
  const int x = object.owner == kOwnerP1 ? 120 : 520;
  MakeEffectObject(cutIn, kOwnerSystem, kSystemCommandCutIn, 0, x, 150, 1, 1);
  SpawnObject(cutIn, kSpawn);
}

// Any one reason is enough. The caller has already decremented pendingTimer, so -2 here means -1
// was stored. That path also clears commandsLocked before the caller checks it.
bool SwitchAllowed(GameObject& object, const MotionFrame& frame, const CommandEntry& command,
                   bool wakes) {
  const int target = object.pendingMotion;
  bool allowed = false;
  if (frame.cancelKind == 1 && object.attackConnected) allowed = true;
  if (frame.cancelKind == 2 && (target < kMotionNoCancelFirst || target > kMotionNoCancelLast))
    allowed = true;
  if (frame.superCancel == 1 && object.attackConnected && command.gaugeCost > 0) allowed = true;
  if (frame.free && target != object.motion) allowed = true;
  if (object.pendingTimer == -2) {
    allowed = true;
    object.commandsLocked = 0;
  }
  if (wakes) {
    allowed = true;
    if (command.flags[kCommandCutIn]) SpawnCommandCutIn(object);
  }
  return allowed;
}

// InRecord rejects targets outside the record. A repeat is refused when the target was already
// used in this chain and either motion bars repeats.
void SwitchMotion(GameObject& object, const MotionSet& set) {
  if (!InRecord(object.pendingMotion, object.pendingFrame)) return;
  if (object.motion < kMotionsPerSet) object.usedInChain[object.motion] = 1;
  const bool repeatBarred = HeaderAt(set, object.pendingMotion).noChainRepeat ||
                            HeaderAt(set, object.motion).noChainRepeat;
  if (object.usedInChain[object.pendingMotion] && repeatBarred) return;
  object.motion = object.pendingMotion;
  // Frame stays 0 during UpdateFacing, so the turn is judged on the new motion's first frame;
  // pendingFrame is applied only afterwards.
  object.frame = 0;
  object.frameTime = 0;
  object.frameTick = 0;
  UpdateFacing(1, object.owner);
  object.activeCommand = object.pendingCommand;
  object.frame = object.pendingFrame;
}

void TakeWaitingSwitch(GameObject& object, const MotionSet& set, const MotionFrame& frame,
                       bool wakes) {
  // Pending is cleared once the timer drops below 0, but the switch is still tried on that tick.
  // Because the timer is then set to 0, a refused switch gets exactly one more try: timer 999
  // becomes 998, then 0, then -1.
  if (--object.pendingTimer < 0) object.pending = 0;
  const CommandEntry& command = CommandAt(object, object.pendingCommand);
  bool accepted = SwitchAllowed(object, frame, command, wakes);
  // The tech timer is set whether or not the switch is taken.
  if (command.flags[kCommandTech]) object.techTimer = 13;
  if (object.pendingFromCommand == 1 && !CommandConditionsHold(object, frame, command))
    accepted = false;
  // Being caught or locked refuses every switch, the win pose and wake-ups included.
  if (object.caught || object.commandsLocked) accepted = false;
  object.pendingTimer = 0;
  if (!accepted) return;
  object.pending = 0;
  SwitchMotion(object, set);
}

// One tap direction of the Blocking windows; `hold` is the tapped direction's counter and the
// others must all be 0.
struct TapWindow {
  uint8_t& window;
  int32_t& lockout;
  int32_t& timer;
  uint8_t& latched;
};

// A tap opens when the direction's hold counter is 1 to 9, no other direction is held, and the
// lockout has run out. It opens a 6-tick window and a 23-tick lockout.
void OpenTap(TapWindow tap, int32_t hold, bool othersClear) {
  if (hold >= 1 && hold <= 9 && othersClear && tap.lockout == 0) {
    tap.window = 1;
    tap.timer = 6;
    tap.lockout = 23;
  }
}

// The latch clears only after the lockout ends. A window about to close while neutral is held is
// stretched to 5 more ticks, once per lockout.
void RunTapTimers(TapWindow tap, int32_t holdNeutral) {
  if (tap.lockout > 0)
    --tap.lockout;
  else
    tap.latched = 0;
  if (tap.timer == 1 && !tap.latched && holdNeutral > 0) {
    tap.timer = 5;
    tap.latched = 1;
  }
  if (tap.timer > 0) {
    --tap.timer;
    tap.window = 1;
  }
}

// Holding neither this direction nor neutral shuts the window and its extension at once.
void CloseTapOnOtherDirection(TapWindow tap, int32_t hold, int32_t holdNeutral) {
  if (hold == 0 && holdNeutral == 0) {
    tap.window = 0;
    tap.timer = 0;
    tap.latched = 0;
  }
}

void UpdateTapWindows(GameObject& o) {
  TapWindow forward{o.forwardTapWindow, o.forwardTapLockout, o.forwardTapTimer,
                    o.forwardTapLatched};
  TapWindow down{o.downTapWindow, o.downTapLockout, o.downTapTimer, o.downTapLatched};
  // The window flags are cleared each tick and set again only by an open timer or a new tap, so
  // they show this tick alone.
  o.forwardTapWindow = 0;
  o.downTapWindow = 0;
  RunTapTimers(forward, o.holdNeutral);
  RunTapTimers(down, o.holdNeutral);
  OpenTap(forward, o.holdForward, o.holdDown == 0 && o.holdUp == 0 && o.holdBack == 0);
  OpenTap(down, o.holdDown, o.holdForward == 0 && o.holdBack == 0 && o.holdUp == 0);
  CloseTapOnOtherDirection(forward, o.holdForward, o.holdNeutral);
  CloseTapOnOtherDirection(down, o.holdDown, o.holdNeutral);
}

// Mode 1 sets the values, mode 2 adds to them, and any other mode keeps them.
void ApplyVelocityMode(uint8_t mode, int16_t& vel, int16_t& acc, int16_t frameVel,
                       int16_t frameAcc) {
  if (mode == 1) {
    vel = frameVel;
    acc = frameAcc;
  } else if (mode == 2) {
    vel = static_cast<int16_t>(vel + frameVel);
    acc = static_cast<int16_t>(acc + frameAcc);
  }
}

void StartReactionVelocities(GameObject& object) {
  const HitReaction& row = ReactionAt(object.reactionRow);
  // Only X is mirrored: when the hit side differs from facing, velX 4 becomes -4.
  const bool keepSign = object.hitFromSide == object.facing;
  const auto sided = [keepSign](int32_t value) {
    const auto v = static_cast<int16_t>(value);
    return keepSign ? v : static_cast<int16_t>(-v);
  };
  object.velY = static_cast<int16_t>(row.velY);
  object.accY = static_cast<int16_t>(row.accY);
  object.velX = sided(row.velX);
  object.accX = sided(row.accX);
}

void EnterFrame(GameObject& object, const MotionFrame& frame) {
  // Runs only on a frame's first tick; frame 0 also resets the motion's attack state.
  if (object.frameTime != 0) return;
  if (object.frame == 0) {
    object.hitsLeft = 0;
    object.attackConnected = 0;
    object.attackHit = 0;
    if (frame.posture != kPostureAirborne || object.beingHit) object.afterimageOn = 0;
    object.counterState = 0;
    if (object.inReaction) StartReactionVelocities(object);
  }
  // During a reaction the frame's own velocities are skipped, so the reaction row's values stay in
  // force.
  if (!object.inReaction) {
    ApplyVelocityMode(frame.velXMode, object.velX, object.accX, frame.velX, frame.accX);
    ApplyVelocityMode(frame.velYMode, object.velY, object.accY, frame.velY, frame.accY);
  }
  if (frame.attackHits) object.hitsLeft = frame.attackHits;
  if (frame.loopTimes) object.loopTarget = frame.loopTimes;
  if (frame.counterState == 1 || frame.counterState == 2) object.counterState = frame.counterState;
  if (frame.counterState == 3) object.counterState = 0;
}

void EndReaction(GameObject& object, const MotionFrame& frame) {
  // Stun is decremented on every reaction tick, and the reaction ends when it goes below 0: stun 3
  // ends on the fourth tick.
  if (!object.inReaction || --object.stun >= 0) return;
  object.beingHit = 0;
  object.guarding = 0;
  object.inReaction = 0;
  // Ground postures drop straight into the stance; any other posture leaves the fighter lying with
  // no juggling.
  if (frame.posture == kPostureStanding || frame.posture == kPostureCrouching) {
    object.velX = object.velY = object.accX = object.accY = 0;
    object.pending = 0;
    object.frame = object.frameTime = object.frameTick = 0;
    object.motion = frame.posture == kPostureStanding ? kMotionStand : kMotionCrouch;
  } else {
    object.noJuggle = 1;
    object.lying = 1;
  }
}

}  // namespace

void UpdateFighterState(GameObject& object, const MotionSet& set) {
  const MotionFrame& frame = CurrentFrame(object, set);
  const bool playerSide = object.owner == kOwnerP1 || object.owner == kOwnerP2;
  if (playerSide && DiesWithParent(object)) {
    SpawnObject(object, kFree);
    return;
  }
  bool wakes = false;
  // A non-zero slot whose stance motion has ended is freed. Slot 0 wakes only if it was lying.
  if (object.motionEnded && (object.motion == kMotionStand || object.motion == kMotionCrouch)) {
    if (object.slotIndex != 0) {
      SpawnObject(object, kFree);
      return;
    }
    wakes = object.lying;
  }
  // System objects never get the free-frame reset.
  if (playerSide && (frame.free || wakes)) ResetInFreeFrame(object);
  OfferWinPose(object);
  if (object.pending) TakeWaitingSwitch(object, set, frame, wakes);
  UpdateTapWindows(object);
  // The frame is read again because the switch may have changed motion and frame.
  EnterFrame(object, CurrentFrame(object, set));
  EndReaction(object, CurrentFrame(object, set));
}
