// Rules that look at both fighters or the whole screen: turning round, trades and the darkening
// of super moves.
#include <initializer_list>

#include "game/battle_state.h"
#include "game/engine.h"
#include "kit/draw.h"

// Indexed by owner. Counts the calls that found the fighter facing away in a frame where it may
// turn; only an actual turn sets it back to 0.
int32_t TurnDelay[2];
// The life each fighter had at the last mode 1 call that found it out of hit stop.
int32_t TradeLifeBaseline[2];
// Cleared with the baseline; while either side's count is above 0, mode 0 spawns no further trade
// mark.
int32_t TradeCounters[2];

namespace {

bool IsPlayer(int player) { return player == kOwnerP1 || player == kOwnerP2; }

// The side that comes off better, or -1 when nobody does.
int TradeWinner(const GameObject& fighter1, const GameObject& fighter2, int32_t loss1,
                int32_t loss2) {
  // A knocked-out side loses whatever the losses were; both knocked out gives no winner.
  if (fighter1.ko && fighter2.ko) return -1;
  if (fighter1.ko) return kOwnerP2;
  if (fighter2.ko) return kOwnerP1;
  // The smaller loss wins: loss1 300 and loss2 500 give player 1.
  if (loss1 < loss2) return kOwnerP1;
  if (loss2 < loss1) return kOwnerP2;
  return -1;
}

void SpawnTradeMark(int winner) {
  GameObject mark;
  MakeEffectObject(mark, kOwnerSystem, kSystemTradeMark, 0, winner == kOwnerP1 ? 120 : 520, 150,
                   1, 1);
  SpawnObject(mark, kSpawn);
}

// Linear fade: max 200, count 3, divisor 6 gives 100. A divisor of 0 or below jumps straight to
// max.
int32_t FadeStep(int32_t max, int32_t count, int32_t divisor) {
  return divisor > 0 ? max * count / divisor : max;
}

}  // namespace

void SetInputSides(GameObject& fighter1, GameObject& fighter2) {
  if (fighter2.posX < fighter1.posX) {
    fighter1.inputSide = 1;
    fighter2.inputSide = 0;
  } else if (fighter2.posX > fighter1.posX) {
    fighter1.inputSide = 0;
    fighter2.inputSide = 1;
  }
}

void UpdateFacing(int immediate, int player) {
  if (!IsPlayer(player)) return;
  GameObject& p1 = PlayerObjects[kOwnerP1][0];
  GameObject& p2 = PlayerObjects[kOwnerP2][0];
  // Equal positions leave both facing and input sides unchanged.
  if (p1.posX == p2.posX) return;
  // With need 1, a non-immediate turn takes two calls: the first raises the delay from 0 to 1, the
  // second turns.
  const int32_t need = immediate == 1 ? 0 : 1;
  GameObject& fighter = player == kOwnerP1 ? p1 : p2;
  const GameObject& other = player == kOwnerP1 ? p2 : p1;
  const bool otherRight = other.posX > fighter.posX;
  const bool facesAway = (fighter.facing == 1 && otherRight) || (fighter.facing == 0 && !otherRight);
  const MotionFrame& frame = CurrentFrame(fighter, MotionSetOf(player));
  // An airborne fighter never turns; a frame that is not free turns only when immediate.
  if (facesAway && (frame.free || immediate == 1) && frame.posture != kPostureAirborne) {
    if (TurnDelay[player] >= need) {
      fighter.facing = otherRight ? 0 : 1;
      TurnDelay[player] = 0;
    } else {
      ++TurnDelay[player];
    }
  }
  // Input sides are refreshed even when no turn happened.
  SetInputSides(p1, p2);
}

void CheckTrade(GameObject& fighter1, GameObject& fighter2, int mode) {
  if (!IsPlayer(fighter1.owner) || !IsPlayer(fighter2.owner)) return;
  int32_t& base1 = TradeLifeBaseline[fighter1.owner];
  int32_t& base2 = TradeLifeBaseline[fighter2.owner];
  if (mode == 1) {
    for (GameObject* fighter : {&fighter1, &fighter2}) {
      // A fighter in hit stop keeps its old baseline and counter, so its loss is still measured
      // from before the stop.
      if (fighter->hitStop != 0) continue;
      TradeLifeBaseline[fighter->owner] = fighter->life;
      TradeCounters[fighter->owner] = 0;
    }
    return;
  }
  if (mode != 0) return;
  // A trade needs both lives to differ from their baselines.
  if (fighter1.life == base1 || fighter2.life == base2) return;
  if (TradeCounters[fighter1.owner] > 0 || TradeCounters[fighter2.owner] > 0) return;
  const int winner = TradeWinner(fighter1, fighter2, base1 - fighter1.life, base2 - fighter2.life);
  if (winner < 0) return;
  ++TradeCounters[winner];
  SpawnTradeMark(winner);
}

void BattleState::UpdateDarkening() {
  if (!darkenActive) {
    darkenCount = 0;
    kit::SetBlendMode(kit::kBlendNone, 0);
    return;
  }
  if (darkenFreeze) freezeAll = 1;
  if (darkenPhase == 0) {
    if (darkenCount == 0) darkenAlpha = 0;
    // Alpha stops changing once it reaches darkenMax. For example, max 128 and divisor 8 give 64
    // at count 4.
    if (darkenAlpha < darkenMax) darkenAlpha = FadeStep(darkenMax, darkenCount, darkenDivisor);
    // Phase 0 lasts darkenLength + 1 ticks, counts 0 to darkenLength.
    if (++darkenCount > darkenLength) {
      darkenPhase = 1;
      darkenCount = 0;
      // The fade-out always takes six ticks: at count 5 the alpha is max - max*5/5 = 0.
      darkenDivisor = 5;
      darkenLength = 5;
      darkenFreeze = 0;
      freezeAll = 0;
    }
  } else if (darkenPhase == 1) {
    if (darkenCount == 0) darkenAlpha = darkenMax;
    if (darkenAlpha > 0) darkenAlpha = darkenMax - FadeStep(darkenMax, darkenCount, darkenDivisor);
    if (++darkenCount > darkenLength) {
      darkenActive = 0;
      freezeAll = 0;
    }
  }
  // A black rectangle in multiply blending over the whole screen; the alpha sets how strongly it
  // darkens.
  kit::SetBlendMode(kit::kBlendMul, darkenAlpha);
  kit::DrawRectangle(0, 0, kit::kScreenWidth, kit::kScreenHeight, kit::MakeColor(0, 0, 0), 1);
  kit::SetBlendMode(kit::kBlendNone, 0);
}
