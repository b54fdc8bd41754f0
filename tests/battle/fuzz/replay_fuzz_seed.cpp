// Writes the replay fuzzer's seeds into the folder it is given: a versus-human match of the real
// fighters recorded by scripted input (both rounds, and round 1 alone), an empty file, a file cut
// inside the select records, and the match with a target no option gives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/battle_loop.h"
#include "game/battle_state.h"
#include "game/fighter_load.h"
#include "game/input_history.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/startup.h"
#include "replay_harness.h"
#include "scripted_platform.h"

namespace {

namespace fs = std::filesystem;

// Player 1 walks up to player 2, who stands and takes it, and presses A, B and C in turn; the
// rematch prompt is declined.
void WalkUpAndAttack(int read, ScriptedInput& input) {
  if (WinnerImages.promptShown) {
    if (read % 2 == 0) input.keys[keys::kP1Start] = 1;
    return;
  }
  if (PlayerObjects[1][0].x - PlayerObjects[0][0].x > 90) {
    input.keys[keys::kP1Right] = 1;
  } else if (read % 8 == 0) {
    input.keys[read % 24 == 0 ? keys::kP1A : read % 24 == 8 ? keys::kP1B : keys::kP1C] = 1;
  }
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteSeed(const fs::path& folder, const char* name, const std::string& bytes) {
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string WithTarget(std::string image, int32_t target) {
  std::memcpy(image.data() + offsetof(ReplayImage, roundsToWin), &target, sizeof target);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay_fuzz_seed SEED_FOLDER\n");
    return 2;
  }
  const fs::path seeds = fs::absolute(argv[1]);
  fs::create_directories(seeds);
  StartReplayHarness();
  InWorkFolder inWork;

  SelectCursor p1 = {}, p2 = {};
  p2.chosenSlot = 1;
  p2.palette = 1;
  SetupFighters(p1, p2);
  RoundsToWin = 2;
  ResetRound();
  GameMode = ModeVersusHumanBattle;
  InstallScriptedPlatform();
  UseSamplePadConfig();
  Scripted.script = WalkUpAndAttack;
  Scripted.failPumpFrom = 20000;
  RunBattle();

  std::vector<fs::path> rounds;
  for (const auto& entry : fs::directory_iterator("replay")) rounds.push_back(entry.path());
  std::sort(rounds.begin(), rounds.end());
  if (rounds.size() != 2) {
    std::fprintf(stderr, "the recorded match has %zu rounds, not 2\n", rounds.size());
    return 1;
  }
  const std::string round1 = ReadAll(rounds[0]);
  const std::string round2 = ReadAll(rounds[1]);
  WriteSeed(seeds, "match", round1 + round2);
  WriteSeed(seeds, "round1", round1);
  WriteSeed(seeds, "empty", "");
  WriteSeed(seeds, "cut100", round1.substr(0, 100));
  WriteSeed(seeds, "endless", WithTarget(round1, 0x7FFFFFFF) + WithTarget(round2, 0x7FFFFFFF));
  std::printf("seeds written: a match of %zu frames\n", static_cast<size_t>(Scripted.pumps));
  return 0;
}
