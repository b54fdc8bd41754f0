// A whole battle frame (input, objects, hits, every drawing layer, the round flow) with two
// fighters, a trail, effects, sparks and the HUD; and replay playback raced with B held.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "game/afterimage.h"
#include "game/battle_loop.h"
#include "game/frame.h"
#include "game/hit.h"
#include "game/input_history.h"
#include "game/replay.h"
#include "game/resources.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/sprite_draw.h"
#include "game/startup.h"
#include "kit/kit.h"
#include "picture.h"

namespace {

// A figure-like picture: an opaque body with a soft edge inside a clear frame.
kit::ImageHandle MakeSprite(int width, int height, int seed) {
  // Benchmarks the battle code on synthetic content: pictures made from formulas replace the
  // loaded images and motions, so timings do not depend on game data. BM_BattleFrame runs
  // simulation, drawing and the round flow once per iteration, with KeepEffectsGoing holding the
  // scene busy. BM_ReplayFastForward plays a written replay with the keyboard and message hooks
  // replaced, and reports battle frames per second. main sets headless video unless the
  // environment already chooses otherwise, starts the kit and hit reactions, then runs the
  // benchmarks.
  kit::picture::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.opaque = false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (x - width * 0.5) / (width * 0.4);
      const double dy = (y - height * 0.55) / (height * 0.45);
      const double r = dx * dx + dy * dy;
      // Here r is the squared normalised distance. Below 0.9 the pixel is opaque, and above it
      // alpha falls linearly to 0 at the edge: r = 0.95 gives 127 and r = 0.99 gives 25. Outside
      // the ellipse the colour is zeroed too.
      const uint32_t alpha = r < 0.9 ? 255 : r < 1.0 ? uint32_t((1.0 - r) * 2550) : 0;
      // Red bands follow x and the seed, green follows y, and blue is constant; alpha occupies the
      // top byte.
      const uint32_t rgb = uint32_t((x * 3 + seed) & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40;
      picture.pixels.push_back(alpha << 24 | (alpha ? rgb : 0));
    }
  }
  return kit::picture::Add(std::move(picture));
}

kit::ImageHandle MakeOpaque(int width, int height) {
  kit::picture::Picture picture;
  picture.width = width;
  picture.height = height;
  // Every pixel is fully opaque, with colour scrambled from the pixel index.
  for (int i = 0; i < width * height; ++i)
    picture.pixels.push_back(0xFF000000u | uint32_t(i * 2654435761u >> 8));
  return kit::picture::Add(std::move(picture));
}

// Motion 0 of a set: ten frames of 6 ticks, each its own picture, interpolated.
void BuildStance(MotionSet& set, int seed) {
  // Ten frames of 6 ticks make a 60-tick cycle. Each frame has its own 200 x 250 picture, so
  // drawing changes image as the stance plays, and the last frame carries a different next rule.
  for (int f = 0; f < 10; ++f) {
    MotionFrame& frame = set.motions[0].frames[f];
    frame.duration = 6;
    frame.nextRule = f == 9 ? 2 : 1;
    frame.free = 1;
    frame.interpolation = 1;
    // Body and hurt boxes span 60 units across and 200 units above the origin.
    frame.bodyBox = {-30, -200, 30, 0};
    frame.hurtBoxes[0] = {-30, -200, 30, 0};
    frame.sprite.image = MakeSprite(200, 250, seed + f);
    // The offset is half the 250-pixel height.
    frame.sprite.offsetY = -125;
  }
}

void BuildEffect(MotionSet& set) {
  MotionFrame& frame = set.motions[kSystemHitSpark].frames[0];
  // One frame lasting 255 ticks keeps a spawned effect on screen across many benchmark frames.
  frame.duration = 255;
  frame.nextRule = 3;
  frame.sprite.image = MakeSprite(96, 96, 7);
  frame.sprite.blend = 2;
  frame.sprite.alpha = 200;
}

void SetUpScene() {
  // Resources are loaded first, and the three motion sets are then wiped and the images replaced,
  // so only synthetic pictures are drawn.
  LoadResources();
  std::memset(static_cast<void*>(&P1MotionSet), 0, sizeof P1MotionSet);
  std::memset(static_cast<void*>(&P2MotionSet), 0, sizeof P2MotionSet);
  std::memset(static_cast<void*>(&SystemMotionSet), 0, sizeof SystemMotionSet);
  BuildStance(P1MotionSet, 1);
  BuildStance(P2MotionSet, 50);
  BuildEffect(SystemMotionSet);
  BackgroundImage = MakeOpaque(1120, 500);
  HitmarkImage = MakeSprite(64, 64, 9);
  for (int i = 0; i < HudImageCount; ++i) HudImages[i] = MakeSprite(320, 60, 20 + i);
  for (int i = 0; i < kComboDigitCount; ++i) {
    ComboDigitImages0[i] = MakeSprite(38, 70, i);
    ComboDigitImages1[i] = MakeSprite(38, 70, i + 10);
  }
  for (int i = 0; i < kFontGlyphCount; ++i) FontGlyphs[i] = MakeSprite(20, 32, i);
  std::snprintf(PlayerObjects[0][0].name, sizeof PlayerObjects[0][0].name, "%s", "Nerevi");
  std::snprintf(PlayerObjects[1][0].name, sizeof PlayerObjects[1][0].name, "%s", "Velka");
  GameMode = ModeVersusHumanBattle;
  RoundsToWin = 2;
  // After the reset the battle is put straight into a running fight in round 1, with two round
  // wins needed.
  ResetRound();
  Battle = BattleState{};
  Battle.phase = PhaseFight;
  Battle.fightRunning = 1;
  Battle.round = 1;
}

enum Trail { NoTrail, PlainTrail, FlashingTrail };

// Keeps the busy parts of the screen busy: two sparks, three effects, a combo and, when asked,
// a trail (every second frame: 13 fading copies of a 200 x 250 fighter), plain or flashing
// green as a rushing super move leaves it.
void KeepEffectsGoing(Trail trail) {
  GameObject& p1 = PlayerObjects[0][0];
  // The trail settings are rewritten on every call. Sparks and effects are re-armed only once they
  // go inactive, and combo hits and gauge are refilled for both sides.
  p1.afterimageOn = trail != NoTrail ? 1 : 0;
  p1.afterimageFlash = trail == FlashingTrail ? 2 : 0;
  p1.afterimageInterval = 2;
  for (int side = 0; side < 2; ++side) {
    HitSpark& spark = HitSparks[side];
    if (!spark.active) spark = HitSpark{1, 300 + 40 * side, 300, 45, 0, 10, 2};
    PlayerObjects[side][0].comboHits = 3;
    PlayerObjects[side][0].gauge = 6000;
  }
  for (int slot = 1; slot <= 3; ++slot) {
    GameObject& effect = SystemObjects[slot];
    if (effect.active) continue;
    MakeEffectObject(effect, kOwnerSystem, kSystemHitSpark, 0, 200 + 80 * slot, 300, slot % 2, 0);
    effect.slotIndex = slot;
  }
}

// Each iteration clears the target, then simulates, draws and steps the round flow, so it times
// one whole frame; the argument takes the Trail values 0 to 2.
void BM_BattleFrame(benchmark::State& state) {
  SetUpScene();
  for (auto _ : state) {
    KeepEffectsGoing(static_cast<Trail>(state.range(0)));
    kit::ClearTarget();
    SimulateBattleFrame();
    DrawBattleFrame();
    UpdateRoundFlow(Battle);
  }
}
// Ten repetitions, reporting only their aggregates.
BENCHMARK(BM_BattleFrame)
    ->ArgName("trail")
    ->Arg(NoTrail)
    ->Arg(PlainTrail)
    ->Arg(FlashingTrail)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Clears all 256 key states, marks one key as down and reports success.
int HoldB(uint8_t keys[256]) {
  std::memset(keys, 0, 256);
  keys[0x2D] = 1;
  return 0;
}

constexpr int kPlaybackFrames = 3000;
int PlaybackPumps = 0;
// Succeeds for kPlaybackFrames calls and returns -1 from then on, which bounds each playback at
// 3000 pumps.
int CountedPump() { return ++PlaybackPumps > kPlaybackFrames ? -1 : 0; }

// Replay playback with B held: neither present nor wait, as fast as the machine goes.
void BM_ReplayFastForward(benchmark::State& state) {
  // Works in a scratch folder under the temp directory so the relative replay path lands there.
  // The folder, the previous directory and the hooks are restored or removed afterwards.
  const auto dir = std::filesystem::temp_directory_path() / "korvane-battle-bench";
  std::filesystem::create_directories(dir / "replay");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // The replay file is a zeroed ReplayImage needing two round wins, written once before timing
  // starts.
  ReplayImage idle{};
  idle.roundsToWin = 2;
  std::FILE* file = std::fopen("replay/bench_01.rep", "wb");
  std::fwrite(&idle, sizeof idle, 1, file);
  std::fclose(file);
  const FramePlatform saved = FrameCalls;
  // Keyboard reads and message pumping go through HoldB and CountedPump during playback.
  FrameCalls.readKeyboardState = HoldB;
  FrameCalls.pumpMessages = CountedPump;
  const int32_t bits[PadFunctionCount] = {1, 3, 2, 0, 4, 5, 6, 7};
  std::memcpy(PadConfig, bits, sizeof bits);
  for (auto _ : state) {
    // Each run rebuilds the scene and resets the pump count, so every pass plays the same 3000
    // pumps from the start.
    SetUpScene();
    KeepEffectsGoing(NoTrail);
    GameMode = ModeReplayBattle;
    Battle = BattleState{};
    std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "bench");
    PlaybackPumps = 0;
    RunBattle();
  }
  // The rate assumes each run consumed all kPlaybackFrames pumps.
  state.counters["battle_frames_per_second"] = benchmark::Counter(
      static_cast<double>(kPlaybackFrames) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  FrameCalls = saved;
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReplayFastForward)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The third argument 0 keeps any value the caller already set.
  setenv("KORVANE_VIDEO", "headless", 0);
  setenv("KORVANE_LOCK", "off", 0);
  // A failed kit start or draw target exits with 1 before any benchmark runs.
  if (kit::KitInit() != 0 || kit::SetDrawTarget(kit::kBackBuffer) != 0) return 1;
  kit::SetDepthTest(1);
  kit::SetDepthWrite(1);
  InitHitReactions();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kit::KitShutdown();
  return 0;
}
