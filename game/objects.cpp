// The object pool and the three motion sets.
#include "game/objects.h"

#include <cstring>

#include "game/motion.h"

// Static storage, so every record and motion set starts all zero until ResetFighter, SpawnObject
// or a loader writes it.
GameObject PlayerObjects[2][kSlotsPerSide];
GameObject SystemObjects[kSlotsPerSide];
MotionSet P1MotionSet;
MotionSet P2MotionSet;
MotionSet SystemMotionSet;

namespace {

// Shared all-zero fallbacks, so FrameAt, HeaderAt and CommandAt can always hand back a reference
// that is readable.
const MotionFrame kEmptyFrame{};
const MotionHeader kEmptyHeader{};
const CommandEntry kEmptyCommand{};

}  // namespace

const MotionFrame& FrameAt(const MotionSet& set, int motion, int frame) {
  // Motion 100 or frame 20 gets the empty frame, whose duration of 0 reads as the end of the
  // motion's frames.
  if (!InRecord(motion, frame)) return kEmptyFrame;
  return set.motions[motion].frames[frame];
}

const MotionHeader& HeaderAt(const MotionSet& set, int motion) {
  // Only the motion is tested here, since frame 0 always lies inside the record.
  if (!InRecord(motion, 0)) return kEmptyHeader;
  return set.motions[motion].header;
}

GameObject* SideArray(int owner) {
  // Only owners 0, 1 and 9 have an array.
  if (owner == kOwnerP1 || owner == kOwnerP2) return PlayerObjects[owner];
  if (owner == kOwnerSystem) return SystemObjects;
  return nullptr;
}

GameObject* ParentOf(const GameObject& object) {
  if (object.owner != kOwnerP1 && object.owner != kOwnerP2) return nullptr;
  if (object.parentSlot < 0 || object.parentSlot >= kSlotsPerSide) return nullptr;
  // The parent is looked up in the child's own side, by parentSlot alone.
  return &PlayerObjects[object.owner][object.parentSlot];
}

GameObject* SideFighter(const GameObject& object) {
  if (object.owner != kOwnerP1 && object.owner != kOwnerP2) return nullptr;
  return &PlayerObjects[object.owner][0];
}

const CommandEntry& CommandAt(const GameObject& object, int index) {
  if (index < 0 || index >= kCommandsPerTable) return kEmptyCommand;
  return object.commands[index];
}

void SpawnObject(GameObject& object, int mode) {
  GameObject* side = SideArray(object.owner);
  if (side == nullptr) return;
  if (mode == kSpawn) {
    // Slot 0 is skipped because it holds the fighter or announcer. slotIndex is written into the
    // template before the copy, so the copy carries its own slot number.
    for (int slot = 1; slot < kSlotsPerSide; ++slot) {
      if (side[slot].active) continue;
      object.slotIndex = slot;
      side[slot] = object;
      side[slot].active = 1;
      return;
    }
  } else if (mode == kFree) {
    if (object.slotIndex < 0 || object.slotIndex >= kSlotsPerSide) return;
    // Clears the whole record, persistent part included, so the slot reads as free again.
    side[object.slotIndex] = GameObject{};
  }
}

void StartMotion(GameObject& object, int motion) {
  // frameTime 0 marks the entry tick of frame 0. The byte cast wraps, so a motion of 256 becomes
  // 0.
  object.pending = 0;
  object.motion = static_cast<uint8_t>(motion);
  object.frame = 0;
  object.frameTime = 0;
  object.frameTick = 0;
}

void ResetFighter(GameObject& object, int owner) {
  // Everything from active to the end is zeroed. The persistent fields declared before active are
  // kept, so this depends on the field order in GameObject.
  constexpr size_t kRoundPart = offsetof(GameObject, active);
  std::memset(reinterpret_cast<unsigned char*>(&object) + kRoundPart, 0,
              sizeof(GameObject) - kRoundPart);
  // The announcer is reset inactive, and both fighters are reset active.
  object.active = owner != kOwnerSystem;
  // posY stands on the floor, in thousandths: 420000 is y 420.
  object.posY = 420000.0f;
  object.y = 420;
  object.life = 10000;
  object.owner = owner;
  if (owner == kOwnerP1) {
    object.x = 220;
    object.posX = 220000.0f;
    object.facing = 0;
  } else if (owner == kOwnerP2) {
    object.x = 420;
    object.posX = 420000.0f;
    object.facing = 1;
  }
}

void MakeEffectObject(GameObject& out, int owner, int motion, int facing, int x, int y,
                      int drawLayer, int screenFixed) {
  out = GameObject{};
  out.active = 1;
  out.owner = owner;
  out.motion = static_cast<uint8_t>(motion);
  out.facing = static_cast<uint8_t>(facing);
  out.x = static_cast<int16_t>(x);
  out.y = static_cast<int16_t>(y);
  // The precise position repeats the pixel position in thousandths: x 300 gives posX 300000.
  out.posX = 1000.0f * static_cast<float>(x);
  out.posY = 1000.0f * static_cast<float>(y);
  out.noShadow = 1;
  out.drawLayer = drawLayer;
  out.screenFixed = static_cast<uint8_t>(screenFixed);
}

int16_t WholePixels(float thousandths) {
  const double pixels = static_cast<double>(thousandths) / 1000.0;
  // The negated test also sends NaN to -32768. The cast truncates: 12999 thousandths gives 12 and
  // -1500 gives -1.
  if (!(pixels > -32768.0)) return -32768;
  if (!(pixels < 32768.0)) return 32767;
  return static_cast<int16_t>(pixels);
}
