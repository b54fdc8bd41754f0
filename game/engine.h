// The object engine: per-tick stepping, the fighter state update, frame events, facing and trades.
// The battle loop calls these for every slot in its fixed order.
#pragma once
#include <cstdint>

#include "game/motion.h"
#include "game/objects.h"

// The motion set an owner's objects animate from: player 1's, player 2's or the system set.
const MotionSet& MotionSetOf(int owner);
// The object's current frame in the given set.
const MotionFrame& CurrentFrame(const GameObject& object, const MotionSet& set);

// One tick of stop counters, frame stepping and state update.
void TickObject(GameObject& object, const MotionSet& set);
void StepMotionFrame(GameObject& object, const MotionSet& set);
void ApplyPhysics(GameObject& object);
void UpdateFighterState(GameObject& object, const MotionSet& set);

// Frame events. The opponent is the object of the same slot of the other player's array; a
// system object's opponent is player 1's object of its slot.
void RunActionEvents(GameObject& object, const MotionSet& set, GameObject& opponent,
                     const MotionSet& opponentSet);
void RunConditionEvents(GameObject& object, const MotionSet& set, GameObject& opponent);

// The battle frame's object work on both players' arrays, slot by slot, player 1's object first:
// every object ticked and moved, then every object's action events.
void StepPlayerObjects();
// Every player object's condition events, after the hit judging.
void RunPlayerConditions();
// The system array after the fighters; the announcer in slot 0 is ticked but neither moved nor
// given events.
void StepSystemObjects();

// Turns the given player's fighter towards the other (at once when immediate is 1) and sets both
// fighters' input sides from their positions.
void UpdateFacing(int immediate, int player);
// The fighter further left reads its directions as facing right; equal positions change nothing.
void SetInputSides(GameObject& fighter1, GameObject& fighter2);
// mode 1 takes the life baselines; mode 0 judges a trade and spawns the trade mark.
void CheckTrade(GameObject& fighter1, GameObject& fighter2, int mode);

extern int32_t TurnDelay[2];
extern int32_t TradeLifeBaseline[2];
extern int32_t TradeCounters[2];
