// Motion sets: the in-memory image of a ".ha1" file, byte for byte.
//
// The records are laid out with natural alignment; every field sits where the file puts it, which
// the size and offset checks below hold in place. Data tools include this header as it is, so it
// depends on nothing but the standard integer headers.
#pragma once
#include <cstddef>
#include <cstdint>

// Corners of a rectangle in px relative to the object's feet; x is mirrored for objects facing
// left. Equal corners make no box at all.
struct Box {
  int16_t x1, y1, x2, y2;
};

// kind 0 is no event; each kind reads the operands it needs, most only a..e.
struct FrameEvent {
  uint8_t kind;
  uint8_t param;
  int16_t a, b, c, d, e, f, g, h, i;
};

struct SpriteRef {
  int32_t image;  // picture handle, filled in by the loader
  char file[16];  // picture file stem
  int16_t offsetX;
  int16_t offsetY;
  int16_t shrink;  // scale = (1000 - shrink) / 1000
  uint8_t blend;   // 0 opaque, 1 alpha, 2 additive, 3 inverse multiply
  uint8_t alpha;
  int16_t angle;  // 1/27.8 of a degree
  uint8_t reserved[2];
};

// Attack properties shared by every attack box of a motion.
struct AttackBlock {
  uint8_t standGuardable;
  uint8_t airGuardable;
  uint8_t crouchGuardable;
  uint8_t missStanding;
  uint8_t missAir;
  uint8_t missCrouching;
  uint8_t reserved6[4];
  uint8_t hitSound;
  uint8_t level;
  uint8_t noAttackerStop;
  uint8_t hitRowStand;
  uint8_t hitRowAir;
  uint8_t hitRowCrouch;
  uint8_t guardRowStand;
  uint8_t guardRowAir;
  uint8_t guardRowCrouch;
  uint8_t isThrow;
  int16_t damage;
  uint8_t reserved22[4];
  int16_t gaugeGain;
  uint8_t prorationMode;
  uint8_t prorationValue;
  uint8_t reserved30[2];
  uint8_t screenShake;
  uint8_t setsNoJuggle;
  uint8_t notCounted;
  uint8_t reserved35[9];
};

struct MotionHeader {
  uint8_t reserved0[18];
  uint8_t noChainRepeat;
  uint8_t reserved19;
  AttackBlock attack;
};

struct MotionFrame {
  Box bodyBox;
  Box hurtBoxes[6];
  Box clashBoxes[3];
  Box attackBoxes[6];
  FrameEvent conditionEvents[5];
  FrameEvent actionEvents[5];
  uint8_t duration;  // 0 ends the motion's frames, 255 never ends
  uint8_t nextRule;  // 0 to a motion, 1 next frame, 2 loop to a frame, other: repeat
  uint8_t nextTarget;
  uint8_t loopTimes;
  uint8_t loopFlag;
  uint8_t afterLoopFrame;
  uint8_t landingTarget;
  uint8_t landingIsMotion;
  uint8_t nextRelative;
  uint8_t landingRelative;  // also makes afterLoopFrame relative
  uint8_t interpolation;
  uint8_t posture;  // 0 standing, 1 airborne, 2 crouching
  uint8_t cancelKind;
  uint8_t reserved341;
  uint8_t superCancel;
  uint8_t counterState;
  uint8_t attackHits;
  uint8_t free;
  uint8_t reserved346[2];
  SpriteRef sprite;
  uint8_t velXMode;  // 1 set, 2 add, other: leave
  uint8_t velYMode;
  int16_t velX;
  int16_t velY;
  int16_t accX;
  int16_t accY;
  uint8_t reserved390[2];
};

constexpr int kFramesPerMotion = 20;
constexpr int kMotionsPerSet = 100;

struct Motion {
  MotionHeader header;
  MotionFrame frames[kFramesPerMotion];
};

struct MotionSet {
  char name[32];
  Motion motions[kMotionsPerSet];
};

static_assert(sizeof(Box) == 8);
static_assert(sizeof(FrameEvent) == 20);
static_assert(sizeof(SpriteRef) == 32);
static_assert(sizeof(AttackBlock) == 44);
static_assert(sizeof(MotionHeader) == 64);
static_assert(sizeof(MotionFrame) == 392);
static_assert(sizeof(Motion) == 7904);
static_assert(sizeof(MotionSet) == 790432);
static_assert(offsetof(SpriteRef, offsetX) == 20 && offsetof(SpriteRef, angle) == 28);
static_assert(offsetof(AttackBlock, hitSound) == 10 && offsetof(AttackBlock, damage) == 20);
static_assert(offsetof(AttackBlock, gaugeGain) == 26 && offsetof(AttackBlock, screenShake) == 32);
static_assert(offsetof(MotionHeader, noChainRepeat) == 18 && offsetof(MotionHeader, attack) == 20);
static_assert(offsetof(MotionFrame, clashBoxes) == 56 && offsetof(MotionFrame, attackBoxes) == 80);
static_assert(offsetof(MotionFrame, conditionEvents) == 128);
static_assert(offsetof(MotionFrame, actionEvents) == 228);
static_assert(offsetof(MotionFrame, duration) == 328 && offsetof(MotionFrame, free) == 345);
static_assert(offsetof(MotionFrame, sprite) == 348 && offsetof(MotionFrame, velXMode) == 380);
static_assert(offsetof(MotionFrame, velX) == 382 && offsetof(MotionFrame, accY) == 388);
static_assert(offsetof(Motion, frames) == 64 && offsetof(MotionSet, motions) == 32);

// Postures of MotionFrame::posture.
constexpr uint8_t kPostureStanding = 0;
constexpr uint8_t kPostureAirborne = 1;
constexpr uint8_t kPostureCrouching = 2;

// Motions of a fighter's set that the engine itself names. Every other motion is the data's own.
constexpr uint8_t kMotionStand = 0;  // also "back to neutral" for a fighter's spawned objects
constexpr uint8_t kMotionWalkForward = 7;
constexpr uint8_t kMotionWalkBack = 8;
constexpr uint8_t kMotionCrouch = 10;  // also "back to neutral" for spawned objects
constexpr uint8_t kMotionCrouchEnd = 11;
constexpr uint8_t kMotionGuardStand = 14;
constexpr uint8_t kMotionGuardCrouch = 15;
constexpr uint8_t kMotionGuardAir = 16;
constexpr uint8_t kMotionBlockingForward = 17;
constexpr uint8_t kMotionBlockingDown = 18;
constexpr uint8_t kMotionHitHead = 20;
constexpr uint8_t kMotionHitBody = 21;  // also both fighters' motion after a throw tech
constexpr uint8_t kMotionHitCrouch = 22;
constexpr uint8_t kMotionHitAir = 23;
constexpr uint8_t kMotionNoCancelFirst = 35;  // 35..37 cannot be entered from a cancel of kind 2
constexpr uint8_t kMotionNoCancelLast = 37;
constexpr uint8_t kMotionKnockOut = 90;
constexpr uint8_t kMotionWinPose = 95;
constexpr uint8_t kMotionSuperCutIn = 99;

// Motions of the system set "System".
constexpr uint8_t kSystemRoundStart = 10;
constexpr uint8_t kSystemKnockOut = 20;
constexpr uint8_t kSystemSuperFlash = 40;
constexpr uint8_t kSystemLandingDust = 50;
constexpr uint8_t kSystemGuardSpark = 60;
constexpr uint8_t kSystemHitSpark = 65;  // also the throw-tech spark
constexpr uint8_t kSystemGuardMark = 70;
constexpr uint8_t kSystemCommandCutIn = 71;
constexpr uint8_t kSystemCounterMark = 72;
constexpr uint8_t kSystemBlockingMark = 73;
constexpr uint8_t kSystemTradeMark = 74;

// Frame and motion numbers are bytes. A relative target is added to the current motion or frame
// and wraps round at 256 (data writes "one back" as a relative 255), and so does every other sum
// that makes such a number; only the wrapped number is tested against the record.
constexpr int WrapNumber(int number) { return number & 0xff; }

// Where a next-frame, loop or landing target leads from the current motion or frame.
constexpr int TargetFrom(int target, bool relative, int current) {
  return WrapNumber(target + (relative ? current : 0));
}

// Where a condition event's jump target t leads: below 1000 frame t of the current motion, from
// 1000 on motion t - 1000 at frame 0. Both wrap as bytes: 258 is frame 2, 1256 is motion 0.
struct JumpPoint {
  int motion, frame;
};
constexpr JumpPoint JumpTarget(int16_t target, int currentMotion) {
  if (target < 1000) return {currentMotion, WrapNumber(target)};
  return {WrapNumber(target - 1000), 0};
}

// Targets outside the record. Data may name a motion of 100 or more or a frame of 20 or more,
// directly or as a relative target whose wrapped sum lies past the end: a frame advance from
// frame 19, a next-frame, loop or landing target, a waiting switch, a caught motion, a condition
// event's jump, a spawned child's motion. Every such target is refused in the same way: the step
// that would have moved the object there leaves its motion and frame as they are, and the rest of
// the step (timers, counters, the landing itself) still happens. So a refused next-frame target
// starts the frame again without ending the motion, a refused waiting switch is dropped, a
// condition event with a refused jump does nothing at all (no lock without its jump), and a child
// whose motion is refused is not spawned. InRecord is the one test every such step uses.
constexpr bool InRecord(int motion, int frame) {
  return motion >= 0 && motion < kMotionsPerSet && frame >= 0 && frame < kFramesPerMotion;
}

// The frame at (motion, frame), or an all-zero frame when that lies outside the record, so a
// reader can never leave it whatever an object holds.
const MotionFrame& FrameAt(const MotionSet& set, int motion, int frame);
const MotionHeader& HeaderAt(const MotionSet& set, int motion);

extern MotionSet P1MotionSet;
extern MotionSet P2MotionSet;
extern MotionSet SystemMotionSet;
