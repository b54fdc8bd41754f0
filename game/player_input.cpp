/*
 * Each frame puts one token into a player's input history, taken from the replay, the computer
 * player or the pad. Then, only while the fight runs, it updates the hold counters and guard flags
 * and matches commands against the history.
 */
#include "game/player_input.h"

#include "game/battle_links.h"
#include "game/startup.h"
#include "game/battle_state.h"
#include "game/commands.h"
#include "game/engine.h"
#include "game/input_history.h"

namespace {

void WriteFrameToken(int player, GameObject& fighter, const MotionSet& set, GameObject& opponent,
                     const MotionSet& opponentSet, CpuControl& cpu, const AiData& ai) {
  if (GameMode == ModeReplayBattle) {
    ReadReplayToken(HistoryOf(player), HistoryPosOf(player));
  } else if (cpu.isCpu) {
    RunCpuPlayer(player, fighter, opponent, FrameAt(set, fighter.motion, 0),
                 FrameAt(opponentSet, opponent.motion, 0), cpu, ai);
  } else {
    WritePadToken(player, fighter);
  }
}

}  // namespace

void ProcessPlayerInput(int player, GameObject& fighter, const MotionSet& set,
                        GameObject& opponent, const MotionSet& opponentSet, CpuControl& cpu,
                        const AiData& ai) {
  char* history = HistoryOf(player);
  int32_t& pos = HistoryPosOf(player);
  // Replay playback leaves the loaded history as it stands; live play compacts it before the new
  // token is written.
  if (GameMode != ModeReplayBattle) CompactHistory(history, pos);
  WriteFrameToken(player, fighter, set, opponent, opponentSet, cpu, ai);
  const MotionFrame& frame = CurrentFrame(fighter, set);
  if (!Battle.fightRunning) {
    RunIdleFixups(fighter, frame);
    return;
  }
  // Hold counters and command matching need at least two history entries, while the guard flags
  // are updated even before that.
  if (pos >= 2) UpdateHoldCounters(fighter, history, pos);
  UpdateGuardFlags(player, fighter, set, cpu, ai);
  if (pos < 2) return;
  // Neutral fixups run only on a frame where no command matched.
  if (!MatchCommands(fighter, frame, history, pos)) RunNeutralFixups(fighter);
}
