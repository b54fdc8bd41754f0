// One tick of an object: stop counters, frame stepping, landing and physics.
#include "game/battle_state.h"
#include "game/engine.h"
#include "game/resources.h"

namespace {

// Positions are kept in thousandths of a pixel, so this is the ground line at y 420.
constexpr float kFloor = 420000.0f;

bool IsPlayerSide(const GameObject& object) {
  return object.owner == kOwnerP1 || object.owner == kOwnerP2;
}

// Runs down the first stop counter that is set; true when the tick is frozen by it.
bool TakeStopTick(GameObject& object) {
  if (object.hitStop > 0) {
    --object.hitStop;
    return true;
  }
  if (object.freezeTimer > 0) {
    --object.freezeTimer;
    return true;
  }
  if (object.skipTick) {
    object.skipTick = 0;
    return true;
  }
  if (object.extraStop > 0) {
    --object.extraStop;
    return true;
  }
  const GameObject* parent = object.freezeWithParentStop ? ParentOf(object) : nullptr;
  return parent != nullptr && parent->hitStop > 0;
}

void RunTechTimer(GameObject& object) {
  // The tick that brings the timer to 0 is still active. A timer of 2 stays active for two ticks
  // and is inactive on the third.
  if (object.techTimer > 0) {
    --object.techTimer;
    object.techActive = 1;
  } else {
    object.techActive = 0;
  }
}

void RunFlash(GameObject& object) {
  // Only timed flashes run out; an untimed flash keeps its colour until something else clears it.
  if (object.flashTimer <= 0 || !object.flashTimed) return;
  if (--object.flashTimer == 0) {
    object.flashColour = 0;
    object.flashTimed = 0;
  }
}

void Land(GameObject& object, const MotionFrame& frame) {
  object.posY = kFloor;
  object.y = 420;
  object.velY = 0;
  object.accY = 0;
  object.inReaction = 0;
  object.stun = 0;
  // Objects that were hit, are lying, or cannot be juggled play the down sound and are left lying.
  if (object.beingHit || object.lying || object.noJuggle) {
    PlaySoundEffect(SoundDown);
    object.lying = 1;
  } else {
    PlaySoundEffect(SoundLand);
  }
  GameObject dust;
  MakeEffectObject(dust, kOwnerSystem, kSystemLandingDust, 0, object.x, object.y, 0, 0);
  SpawnObject(dust, kSpawn);
  object.frameTick = 0;
  object.frameTime = 0;
  // The landing target is either another motion, entered at frame 0, or a frame of the current
  // motion. An invalid target keeps the frame, but the tick counters have already been reset.
  if (frame.landingIsMotion) {
    const int motion = TargetFrom(frame.landingTarget, frame.landingRelative, object.motion);
    if (!InRecord(motion, 0)) return;
    object.frame = 0;
    object.motion = static_cast<uint8_t>(motion);
  } else if (InRecord(object.motion, frame.landingTarget)) {
    object.frame = frame.landingTarget;
  }
}

void MoveToFrame(GameObject& object, int frame) {
  if (InRecord(object.motion, frame)) object.frame = static_cast<uint8_t>(frame);
}

void RunLoopRule(GameObject& object, const MotionFrame& frame) {
  if (frame.loopFlag) {
    ++object.loopCount;
    // Every pass through a loop frame counts one. When the count reaches loopTarget, both counters
    // are cleared and the object jumps to afterLoopFrame. A target of 0 leaves on the first pass.
    if (object.loopCount >= object.loopTarget) {
      object.loopCount = 0;
      object.loopTarget = 0;
      MoveToFrame(object, TargetFrom(frame.afterLoopFrame, frame.landingRelative, object.frame));
      return;
    }
  }
  MoveToFrame(object, TargetFrom(frame.nextTarget, frame.nextRelative, object.frame));
}

void AdvanceFrame(GameObject& object, const MotionFrame& frame) {
  object.motionEnded = 0;
  // frameTick was set to 1 when the frame was entered. A frame with duration 3 therefore moves on
  // during the third tick after that.
  if (object.frameTick <= frame.duration) return;
  object.frameTick = 1;
  object.frameTime = 0;
  switch (frame.nextRule) {
    case 0: {
      // Rule 0 enters another motion at frame 0 and sets motionEnded for this tick only. If that
      // motion has no frame 0, the object stays on its current frame.
      const int motion = TargetFrom(frame.nextTarget, frame.nextRelative, object.motion);
      if (!InRecord(motion, 0)) return;
      object.motionEnded = 1;
      object.frame = 0;
      object.motion = static_cast<uint8_t>(motion);
      return;
    }
    case 1:
      MoveToFrame(object, WrapNumber(object.frame + 1));
      return;
    case 2:
      RunLoopRule(object, frame);
      return;
    default:
      return;
  }
}

void BindToParent(GameObject& object) {
  const GameObject* parent = ParentOf(object);
  if (parent == nullptr || !parent->active) return;
  // The x offset is mirrored when the parent faces 1.
  const int offset = parent->facing == 0 ? object.boundOffsetX : -object.boundOffsetX;
  object.x = static_cast<int16_t>(parent->x + offset);
  object.y = static_cast<int16_t>(parent->y + object.boundOffsetY);
  // The fine positions are rebuilt from whole pixels, so a bound object carries no fraction of its
  // own.
  object.posX = 1000.0f * object.x;
  object.posY = 1000.0f * object.y;
}

}  // namespace

const MotionSet& MotionSetOf(int owner) {
  if (owner == kOwnerP1) return P1MotionSet;
  if (owner == kOwnerP2) return P2MotionSet;
  return SystemMotionSet;
}

const MotionFrame& CurrentFrame(const GameObject& object, const MotionSet& set) {
  return FrameAt(set, object.motion, object.frame);
}

void TickObject(GameObject& object, const MotionSet& set) {
  // freezeAll stops every counter as well as every movement.
  if (!object.active || Battle.freezeAll) return;
  object.frozenThisTick = 0;
  if (object.slotIndex != 0 && IsPlayerSide(object)) {
    // A helper slot in hit stop or extra stop can set skipTick on its owner's slot-0 object. That
    // owner then loses a tick through TakeStopTick.
    if ((object.stopFreezesOwner && object.hitStop > 0) ||
        (object.extraStopFreezesOwner && object.extraStop > 0))
      PlayerObjects[object.owner][0].skipTick = 1;
  }
  if (TakeStopTick(object)) {
    // ApplyPhysics reads this flag and skips movement for a frozen object.
    object.frozenThisTick = 1;
    return;
  }
  StepMotionFrame(object, set);
  UpdateFighterState(object, set);
}

void StepMotionFrame(GameObject& object, const MotionSet& set) {
  const MotionFrame& frame = CurrentFrame(object, set);
  // frameTime is the count from before the increment; InterpolateSprite eases with it.
  object.frameTime = object.frameTick;
  ++object.frameTick;
  // A caught object with a pending motion and no active tech is put back on frame 0 of that motion
  // every tick. Flash and frame rules do not run for it meanwhile.
  if (object.caught && !object.techActive && object.pendingMotion != kNoPendingMotion) {
    ++object.caughtTicks;
    if (InRecord(object.pendingMotion, 0)) object.motion = object.pendingMotion;
    object.frame = 0;
    object.frameTick = 0;
    RunTechTimer(object);
    return;
  }
  if (!object.caught) object.caughtTicks = 0;
  RunFlash(object);
  RunTechTimer(object);
  // ApplyPhysics leaves an object that went through the floor at kFloor + 1. The next tick's step
  // then sees it below the floor and lands it, if it is still moving down.
  if (object.posY > kFloor && object.velY + object.accY > 0) {
    Land(object, frame);
    return;
  }
  AdvanceFrame(object, frame);
}

void ApplyPhysics(GameObject& object) {
  if (!object.active || Battle.freezeAll || object.frozenThisTick) return;
  if (object.beingHit || object.guarding) {
    const int next = object.velX + object.accX;
    // While hit or guarding, an acceleration that would reverse the sliding direction stops it
    // instead. A velX of 3 with accX -5 ends at 0 with no acceleration.
    if ((object.velX > 0 && next < 0) || (object.velX < 0 && next > 0)) {
      object.velX = 0;
      object.accX = 0;
    }
  }
  object.velX = static_cast<int16_t>(object.velX + object.accX);
  object.velY = static_cast<int16_t>(object.velY + object.accY);
  // Velocity is in hundredths of a pixel per tick: a velX of 150 moves 1.5 pixels, towards the
  // facing.
  const float forward = 10.0f * object.velX;
  object.posX = object.facing == 0 ? object.posX + forward : object.posX - forward;
  if (object.cornerRecoil) {
    // The recoil pushes 5 pixels away from the facing direction each tick. It runs for seven
    // ticks, the last being the one that clears it.
    if (++object.cornerRecoilTimer > 6) {
      object.cornerRecoilTimer = 0;
      object.cornerRecoil = 0;
    }
    object.posX = object.facing == 0 ? object.posX - 5000.0f : object.posX + 5000.0f;
  }
  object.posY += 10.0f * object.velY;
  // Kept one unit past the floor so StepMotionFrame's strict check triggers the landing.
  if (object.posY > kFloor) object.posY = kFloor + 1.0f;
  object.x = WholePixels(object.posX);
  object.y = WholePixels(object.posY);
  // Binding overwrites the position just computed with the parent's position plus the offset.
  if (object.boundToParent) BindToParent(object);
}
