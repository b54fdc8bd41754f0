// Input: two bytes giving how much of the rule file follows, those bytes of an AiData image from
// rule 1 on (rule 0 is never read; the rest stays 0, as for a short file), then the script of the fight: per tick the distances, both
// postures, the opponent lying, the own hit-stop, connection and motion, and the computer's draws,
// all taken from the same byte stream. Checks that the computer never leaves its rule and step
// ranges and writes exactly one token in the ticks in which a rule runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/cpu_player.h"
#include "game/input_history.h"
#include "game/player_input.h"
#include "game/resources.h"
#include "game/settings.h"
#include "game/startup.h"

int32_t GameMode;
int32_t PadConfig[PadFunctionCount];
void LoadResources() {}
void PlaySoundEffect(SoundEffectSlot) {}

namespace {

constexpr int kTicks = 300;

struct Stream {
  const uint8_t* data;
  size_t size;
  size_t at;
  uint8_t Next() { return at < size ? data[at++] : 0; }
};

Stream Script;

int ScriptedDraw(int max) { return max <= 0 ? 0 : Script.Next() % (max + 1); }

MotionFrame OwnFrame, OppFrame;
GameObject Own, Opp;
AiData Ai;
CpuControl Cpu;

void SetUpTick() {
  Own.x = static_cast<int16_t>(Script.Next() * 3);
  Opp.x = static_cast<int16_t>(Script.Next() * 3);
  Own.y = static_cast<int16_t>(Script.Next() * 2);
  const uint8_t bits = Script.Next();
  OwnFrame.posture = static_cast<uint8_t>(bits & 3);
  OppFrame.posture = static_cast<uint8_t>((bits >> 2) & 3);
  Opp.lying = (bits >> 4) & 1;
  Own.hitStop = (bits >> 5) & 1;
  Own.attackConnected = (bits >> 6) & 1;
  Own.attackHit = bits >> 7;
  Own.motion = Script.Next() & 7;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t wanted = data[0] | size_t{data[1]} << 8;
  const size_t image = wanted < size - 2 ? wanted : size - 2;
  std::memset(static_cast<void*>(&Ai), 0, sizeof Ai);
  const size_t room = sizeof Ai.rules - sizeof Ai.rules[0];
  std::memcpy(&Ai.rules[1], data + 2, image < room ? image : room);
  Script = {data + 2 + image, size - 2 - image, 0};
  CpuRandomUpTo = ScriptedDraw;
  Cpu = CpuControl{};
  Cpu.isCpu = 1;
  Opp.y = 0;
  int32_t& pos = HistoryPosOf(kOwnerP2);
  pos = 0;
  for (int tick = 0; tick < kTicks; ++tick) {
    SetUpTick();
    CompactHistory(HistoryOf(kOwnerP2), pos);
    const int32_t before = pos;
    const bool running = Cpu.rule != 0;
    RunCpuPlayer(kOwnerP2, Own, Opp, OwnFrame, OppFrame, Cpu, Ai);
    if (Cpu.rule >= kAiRules || Cpu.step >= kAiStepsPerRule) std::abort();
    if (running != (pos > before) || pos - before > 3) std::abort();
  }
  return 0;
}
