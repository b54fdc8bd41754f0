// Battle objects: fighters, what they spawn, the announcer and the system effects all live in
// three fixed arrays of 64 plain records. Nothing here allocates.
#pragma once
#include <cstddef>
#include <cstdint>

// One command of a fighter's command list (filled by the command list loader).
struct CommandEntry {
  int32_t motion;
  char input[32];  // at most 31 characters, oldest input first
  int32_t window;
  int32_t buffer;
  uint8_t flags[32];
  int32_t gaugeCost;
  int32_t projectileLimit;
};

constexpr int kCommandsPerTable = 254;

// Command flags the engine reads; the matcher reads the rest.
constexpr int kCommandStanding = 0;
constexpr int kCommandAirborne = 1;
constexpr int kCommandCrouching = 2;
constexpr int kCommandNeedsFree = 3;
constexpr int kCommandWhileHit = 5;
constexpr int kCommandWhileLying = 6;
constexpr int kCommandCutIn = 7;
constexpr int kCommandTech = 8;

// The object shake drawn over the position.
struct ShakeState {
  int32_t frames;
  int32_t offsetX;
  int32_t offsetY;
  int32_t velX;
  int32_t velY;
  int32_t limitX;
  int32_t limitY;
};

// One step of a shake along one axis, for an object's shake and the screen's: the offset moves by
// the velocity, which turns round at 0 and at the limit.
inline void StepShakeAxis(int32_t& offset, int32_t& velocity, int32_t limit) {
  offset += velocity;
  if (offset >= limit || offset <= 0) velocity = -velocity;
}

constexpr int32_t kOwnerP1 = 0;
constexpr int32_t kOwnerP2 = 1;
constexpr int32_t kOwnerSystem = 9;

struct GameObject {
  // Persistent part: survives the round reset.
  int32_t slotIndex;
  int32_t parentSlot;
  int32_t owner;
  int32_t palette;
  uint8_t characterSlot;
  char name[256];
  CommandEntry commands[kCommandsPerTable];
  int32_t commandCount;

  // Per-round part: everything from here on is cleared by ResetFighter.
  uint8_t active;
  int32_t holdForward;
  int32_t holdBack;
  int32_t holdUp;
  int32_t holdDown;
  int32_t holdNeutral;
  uint8_t diesWhenParentHit;
  uint8_t noMirror;
  uint8_t boundToParent;
  int16_t boundOffsetX;
  int16_t boundOffsetY;
  uint8_t freezeWithParentStop;
  uint8_t stopFreezesOwner;
  uint8_t diesWhenParentMotionEnds;
  uint8_t extraStopFreezesOwner;
  uint8_t ignoreScreenEdge;
  uint8_t forwardTapWindow;
  int32_t forwardTapLockout;
  int32_t forwardTapTimer;
  uint8_t forwardTapLatched;
  uint8_t downTapWindow;
  int32_t downTapLockout;
  int32_t downTapTimer;
  uint8_t downTapLatched;
  int32_t life;
  int32_t gauge;
  int16_t x;
  int16_t y;
  float posX;  // thousandths of a px
  float posY;  // thousandths of a px; the floor is 420000
  int32_t comboHits;
  int32_t comboDamage;
  int32_t proration;
  int32_t freezeTimer;
  int16_t velX;  // hundredths of a px per tick, forward in the facing direction
  int16_t velY;  // positive downwards
  int16_t accX;
  int16_t accY;
  int16_t caughtAngle;
  uint8_t cornerRecoil;
  int32_t cornerRecoilTimer;
  uint8_t motion;
  uint8_t frame;
  uint8_t frameTime;  // frameTick before this tick; 0 marks a frame's entry tick
  uint8_t facing;     // 0 right, 1 left
  uint8_t hitsLeft;
  int16_t hitStop;
  int16_t extraStop;
  ShakeState shake;
  uint8_t frameTick;
  uint8_t motionEnded;
  int32_t drawPriority;
  uint8_t guardStand;
  uint8_t guardCrouch;
  uint8_t guardAir;
  uint8_t inReaction;
  int32_t reactionRow;
  int32_t hitFromSide;
  int32_t stun;
  uint8_t pending;
  int32_t pendingFromCommand;
  int32_t pendingTimer;
  uint8_t pendingMotion;  // 255: none
  uint8_t pendingFrame;
  int32_t pendingCommand;
  int32_t activeCommand;
  int32_t loopCount;
  int32_t loopTarget;
  uint8_t attackConnected;
  uint8_t attackHit;
  uint8_t usedInChain[100];
  uint8_t atScreenEdge;
  uint8_t ko;
  uint8_t noDamage;
  uint8_t beingHit;
  uint8_t guarding;
  uint8_t lying;
  uint8_t caught;
  int32_t holdOffsetX;
  int32_t holdOffsetY;
  uint8_t commandsLocked;
  uint8_t noJuggle;
  int32_t inputSide;
  int32_t strikeInvuln;
  int32_t throwInvuln;
  uint8_t afterimageOn;
  uint8_t afterimageClear;
  int32_t afterimageInterval;
  int32_t afterimageFlash;
  uint8_t blendOverride;
  uint8_t blendMode;
  uint8_t alpha;
  uint8_t noShadow;
  int32_t projectileCount;
  int32_t drawLayer;
  int32_t flashColour;  // 0 none, 1 red, 2 green, 3 blue, 4 yellow
  uint8_t flashTimed;
  int32_t flashTimer;
  uint8_t screenFixed;
  int32_t counterState;
  int32_t caughtTicks;
  int32_t techTimer;
  uint8_t techActive;
  int32_t throwSide;
  uint8_t holdFollow;
  uint8_t skipTick;
  uint8_t frozenThisTick;
};

constexpr int kSlotsPerSide = 64;
constexpr uint8_t kNoPendingMotion = 255;

// Player 1's 64 slots, then player 2's; slot 0 of each is the fighter. Slot i of one side is the
// opponent of slot i of the other.
extern GameObject PlayerObjects[2][kSlotsPerSide];
// Owner 9: slot 0 is the announcer, 1..63 the system effects.
extern GameObject SystemObjects[kSlotsPerSide];

constexpr int kSpawn = 0;
constexpr int kFree = 1;

// Mode 0 copies the template into the first free slot 1..63 of its owner's array (nothing when
// all are taken) and writes the slot into the template's slotIndex; mode 1 clears the record at
// the template's owner and slotIndex. Other modes and owners do nothing.
void SpawnObject(GameObject& object, int mode);

// The per-round reset of one record: keeps the persistent part, clears the rest and places it.
void ResetFighter(GameObject& object, int owner);

// Puts the object at the start of a motion, dropping any switch that was pending.
void StartMotion(GameObject& object, int motion);

// The spawn template of an effect: a zero record with just these values set.
void MakeEffectObject(GameObject& out, int owner, int motion, int facing, int x, int y,
                      int drawLayer, int screenFixed);

// The array an owner's objects live in; null for an owner that has none.
GameObject* SideArray(int owner);
// The object in the parent slot of a player side's child, or null (system objects and slot
// numbers outside the array have none).
GameObject* ParentOf(const GameObject& object);
// The fighter of the object's player side, or null for system objects.
GameObject* SideFighter(const GameObject& object);
// The command at the index, or an empty command when the index is outside the table.
const CommandEntry& CommandAt(const GameObject& object, int index);
// Whole pixels of a position in thousandths, truncated toward zero. Positions far off the
// screen saturate instead of overflowing.
int16_t WholePixels(float thousandths);
