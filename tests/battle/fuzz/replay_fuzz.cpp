// Input: a replay image as round 1's file (a shorter input is a shorter file); bytes past the
// image are round 2's file, else the match has none. The replay is chosen as from the title menu
// and played through the battle loop with the real fighters, for at most kFrameBound frames and at
// most kAfterInputFrames once neither history of the round has input left (the fighters then
// repeat their last tokens for ever). Checks, every frame, that the match can end (its target is
// one the option screen gives), that no side's wins pass the target, that the history positions
// stay inside the histories, and that a decided match leaves the battle within kEndFrames; a
// battle that ends by itself must have been decided.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/battle_loop.h"
#include "game/battle_state.h"
#include "game/input_history.h"
#include "game/replay.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/startup.h"
#include "replay_harness.h"
#include "scripted_platform.h"

namespace {

constexpr int kFrameBound = 2400;
constexpr int kAfterInputFrames = 300;
// The judgement's wait and the fade to black after it, with room to spare.
constexpr int kEndFrames = 200;

struct Watch {
  int round;
  int32_t inputEnd[2];  // per history: where its input ends (its end mark, or zeros to the end)
  int inputsEndedAt;    // the pump at which neither history had input left; 0 before
  int decidedAt;        // the pump at which a side's wins reached the target; 0 before
};

Watch Watched;

int32_t InputEnd(const char* history) {
  const void* mark = std::memchr(history, kHistoryEnd, kHistoryBytes);
  int32_t end = kHistoryBytes;
  if (mark) end = static_cast<int32_t>(static_cast<const char*>(mark) - history);
  while (end > 0 && history[end - 1] == '\0') --end;
  return end;
}

// A new round has loaded its histories.
void WatchRound() {
  Watched.round = Battle.round;
  Watched.inputEnd[0] = InputEnd(Replay.p1History);
  Watched.inputEnd[1] = InputEnd(Replay.p2History);
  Watched.inputsEndedAt = 0;
  Scripted.failPumpFrom = kFrameBound;
}

void BoundPlayWithoutInput() {
  if (Watched.inputsEndedAt != 0) return;
  if (Replay.p1Pos + 2 < Watched.inputEnd[0] || Replay.p2Pos + 2 < Watched.inputEnd[1]) return;
  Watched.inputsEndedAt = Scripted.pumps;
  Scripted.failPumpFrom = std::min(kFrameBound, Scripted.pumps + kAfterInputFrames);
}

void CheckFrame(int, ScriptedInput&) {
  const int target = MatchTarget();
  if (target < 1 || target > OptionRanges[OptionWinCount].highest + 1) std::abort();
  if (Battle.roundWinsP1 > target || Battle.roundWinsP2 > target) std::abort();
  for (int32_t pos : {Replay.p1Pos, Replay.p2Pos}) {
    if (pos < 0 || pos >= kHistoryBytes) std::abort();
  }
  if (Watched.decidedAt == 0 && std::max(Battle.roundWinsP1, Battle.roundWinsP2) >= target) {
    Watched.decidedAt = Scripted.pumps;
  }
  if (Watched.decidedAt != 0 && Scripted.pumps - Watched.decidedAt > kEndFrames) std::abort();
  if (Battle.round != Watched.round) WatchRound();
  BoundPlayWithoutInput();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartReplayHarness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InWorkFolder inWork;
  const size_t first = std::min(size, sizeof(ReplayImage));
  WriteRoundFile(1, data, first);
  if (size > first) {
    WriteRoundFile(2, data + first, size - first);
  } else {
    std::remove("replay/fuzz_02.rep");
  }
  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "fuzz");
  if (LoadReplay() != 0) return 0;  // the title menu comes back
  LoadChosenReplay();
  ResetRound();
  GameMode = ModeReplayBattle;
  InstallScriptedPlatform();
  Scripted.script = CheckFrame;
  Scripted.failPumpFrom = kFrameBound;
  Watched = Watch{};
  RunBattle();
  const bool endedItself = Scripted.pumps < Scripted.failPumpFrom;
  if (endedItself && (Watched.decidedAt == 0 || GameMode != ModeReplayBattle)) std::abort();
  // Everything the battle loaded is freed, as when a replay ends, so the next input starts from
  // the same state.
  ResetBattle();
  return 0;
}
