/*
 * Supports the battle tests. A global environment starts the kit platform headless once for the
 * test program, and the game's frame services are routed to the global Script so that a test
 * chooses held keys per frame and reads how many pumps and sleeps the loop made. SetUpBattle
 * zeroes every battle global, builds two identical fighters in memory and resets the round.
 * BattleTest::SetUp prepares the replay folder and a neutral draw state for each case. The
 * remaining helpers make pictures, read the screen, restart the platform with a trace file, and
 * read trace rows and replay names.
 */
#include "battle_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/afterimage.h"
#include "game/collision.h"
#include "game/frame.h"
#include "game/guard_flags.h"
#include "game/hit.h"
#include "game/hud.h"
#include "game/input_history.h"
#include "game/replay.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/startup.h"
#include "kit/kit.h"
#include "picture.h"
#include "surface.h"

// The single script that every frame callback below reads and updates.
FrameScript Script;

namespace {

class KitEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(kit::KitInit(), 0)
        << "run under ctest, or set KORVANE_VIDEO=headless KORVANE_LOCK=off";
    ASSERT_EQ(kit::SetDrawTarget(kit::kBackBuffer), 0);
  }
  void TearDown() override { kit::KitShutdown(); }
};

// gtest takes ownership of the environment and runs its SetUp once before the first test.
testing::Environment* const kKit = testing::AddGlobalTestEnvironment(new KitEnvironment);

// Every key is cleared, and the frame advances before the script is asked, so scripts see frames
// counted from 1 and hold only what they set that frame.
int ReadKeys(uint8_t keys[256]) {
  std::memset(keys, 0, 256);
  ++Script.frame;
  if (Script.keys) Script.keys(Script.frame, keys);
  return 0;
}

// No pad ever reports input, so only the scripted keys move the fighters.
int ReadPad(int) { return 0; }
int Now() { return Script.now; }
// Waiting advances the fake clock instead of real time, and each wait is counted so tests can tell
// whether a frame waited.
void Sleep(int ms) {
  Script.now += ms;
  ++Script.sleeps;
}

// The platform's own pump runs too, so its tick (the trace's first column) counts frames.
int Pump() {
  // Each pump adds 1 to the clock. With failPumpFrom 121, pumps 1 to 120 succeed and the 121st
  // returns -1; 0 never fails.
  ++Script.pumps;
  kit::PumpMessages();
  Script.now += 1;
  return Script.failPumpFrom != 0 && Script.pumps >= Script.failPumpFrom ? -1 : 0;
}

void SetBoxOf(Box& box, int x1, int y1, int x2, int y2) {
  box = {static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
         static_cast<int16_t>(y2)};
}

// Indexes the motion and frame directly, so callers must pass numbers within the set.
MotionFrame& FrameOf(MotionSet& set, int motion, int frame) {
  return set.motions[motion].frames[frame];
}

// Stands for ever: body and hurt box over the feet.
void BuildStance(MotionSet& set, int motion) {
  // A 10-tick frame whose body and hurt boxes span 40 wide and 80 up from the feet.
  MotionFrame& f = FrameOf(set, motion, 0);
  f.duration = 10;
  f.nextRule = 2;
  f.free = 1;
  SetBoxOf(f.bodyBox, -20, -80, 20, 0);
  SetBoxOf(f.hurtBoxes[0], -20, -80, 20, 0);
}

// A short reaction back to the stance.
void BuildReaction(MotionSet& set, int motion) {
  MotionFrame& f = FrameOf(set, motion, 0);
  // Holds for 12 ticks and then moves to kMotionStand.
  f.duration = 12;
  f.nextRule = 0;
  f.nextTarget = kMotionStand;
  SetBoxOf(f.bodyBox, -20, -80, 20, 0);
  SetBoxOf(f.hurtBoxes[0], -20, -80, 20, 0);
}

// Airborne until it lands, then lying on the floor with the fall-done event.
void BuildKnockOut(MotionSet& set) {
  MotionFrame& air = FrameOf(set, kMotionKnockOut, 0);
  air.duration = 255;
  air.nextRule = 3;
  air.posture = kPostureAirborne;
  // The landing target is frame 1, the lying frame below.
  air.landingTarget = 1;
  MotionFrame& lying = FrameOf(set, kMotionKnockOut, 1);
  lying.duration = 255;
  lying.nextRule = 3;
  lying.actionEvents[0].kind = 255;
}

void BuildAttack(MotionSet& set, int damage) {
  AttackBlock& attack = set.motions[kAttackMotion].header.attack;
  // The damage is narrowed to int16_t, and the same hit and guard row 3 is used whether the target
  // is standing, airborne or crouching.
  attack.damage = static_cast<int16_t>(damage);
  attack.level = 1;
  attack.hitRowStand = attack.hitRowAir = attack.hitRowCrouch = 3;
  attack.guardRowStand = attack.guardRowAir = attack.guardRowCrouch = 3;
  MotionFrame& strike = FrameOf(set, kAttackMotion, 0);
  strike.duration = 4;
  strike.nextRule = 1;
  strike.attackHits = 1;
  SetBoxOf(strike.bodyBox, -20, -80, 20, 0);
  SetBoxOf(strike.hurtBoxes[0], -20, -80, 20, 0);
  // The attack box runs 700 forward from the body, well past the other fighter's distance.
  SetBoxOf(strike.attackBoxes[0], 0, -70, 700, -50);
  MotionFrame& recover = FrameOf(set, kAttackMotion, 1);
  // A 16-tick recovery returns to the stance.
  recover.duration = 16;
  recover.nextRule = 0;
  recover.nextTarget = kMotionStand;
  SetBoxOf(recover.bodyBox, -20, -80, 20, 0);
  SetBoxOf(recover.hurtBoxes[0], -20, -80, 20, 0);
}

void ClearRecords() {
  for (MotionSet* set : {&P1MotionSet, &P2MotionSet, &SystemMotionSet})
    std::memset(static_cast<void*>(set), 0, sizeof(MotionSet));
  std::memset(static_cast<void*>(PlayerObjects), 0, sizeof PlayerObjects);
  std::memset(static_cast<void*>(SystemObjects), 0, sizeof SystemObjects);
  std::memset(static_cast<void*>(&Replay), 0, sizeof Replay);
  std::memset(static_cast<void*>(AfterimageTrails), 0, sizeof AfterimageTrails);
  for (HitSpark& spark : HitSparks) spark = HitSpark{};
  for (CpuControl& cpu : CpuControls) cpu = CpuControl{};
  for (AiData& ai : CpuAiData) ai = AiData{};
  // The clash list is emptied through its own update call rather than by zeroing memory.
  UpdateClashList(0, kClashClear, WorldRect{});
  Practice = PracticeSettings{};
  Battle = BattleState{};
  Camera = CameraState{};
  MatchWins[0] = MatchWins[1] = 0;
  // Winner images start as -1 handles, meaning none are loaded.
  WinnerImages = {-1, -1, -1, -1, 0};
  std::memset(ReplayBaseName, 0, sizeof ReplayBaseName);
  std::memset(SelectRecords, 0, sizeof SelectRecords);
}

}  // namespace

void InstallFrameScript() {
  // Script is reset before the callbacks are installed, and the key and button counters and last
  // frame time are cleared, so held counts from an earlier case cannot carry over.
  Script = FrameScript{};
  FrameCalls = {ReadKeys, ReadPad, Now, Sleep, Pump};
  std::memset(KeyCounters, 0, sizeof KeyCounters);
  std::memset(ButtonCounters, 0, sizeof ButtonCounters);
  LastFrameTime = 0;
  // One bit per pad function, eight of them, copied into PadConfig as the sample layout.
  const int32_t bits[PadFunctionCount] = {1, 3, 2, 0, 4, 5, 6, 7};
  std::memcpy(PadConfig, bits, sizeof bits);
}

kit::ImageHandle MakePicture(int width, int height, std::vector<uint32_t> pixels) {
  // A single pixel is repeated width*height times; otherwise the vector must already hold that
  // many.
  if (pixels.size() == 1) pixels.assign(static_cast<size_t>(width * height), pixels[0]);
  kit::picture::Picture picture;
  picture.width = width;
  picture.height = height;
  // Any pixel whose top (alpha) byte is not 0xFF clears the opaque flag.
  for (uint32_t p : pixels) picture.opaque = picture.opaque && (p >> 24) == 0xFF;
  picture.pixels = std::move(pixels);
  return kit::picture::Add(std::move(picture));
}

// The colour buffer is row-major with kScreenWidth words per row, and the coordinates are not
// checked.
uint32_t PixelAt(int x, int y) { return kit::surface::Colour()[y * kit::kScreenWidth + x]; }

void FillScreen(uint32_t xrgb) {
  // Clear runs first so that depth is reset as well; the loop then writes the colour of every
  // word.
  kit::surface::Clear();
  uint32_t* colour = kit::surface::Colour();
  for (int i = 0; i < kit::kScreenWidth * kit::kScreenHeight; ++i) colour[i] = xrgb;
}

void BuildFighter(MotionSet& set, GameObject& fighter, const char* name, int damage) {
  BuildStance(set, kMotionStand);
  for (int motion : {kMotionHitHead, kMotionHitBody, kMotionHitCrouch, kMotionHitAir,
                     kMotionGuardStand, kMotionGuardCrouch, kMotionGuardAir})
    BuildReaction(set, motion);
  BuildKnockOut(set);
  BuildStance(set, kMotionWinPose);
  BuildAttack(set, damage);
  // A trade is tested after the first hit has already put the other fighter into its reaction,
  // whose attack block then counts; the same block there makes a trade cost both the full damage.
  for (int motion :
       {kMotionHitHead, kMotionHitBody, kMotionHitCrouch, kMotionHitAir, kMotionKnockOut})
    set.motions[motion].header.attack = set.motions[kAttackMotion].header.attack;
  std::snprintf(fighter.name, sizeof fighter.name, "%s", name);
  // The only command, "A", starts the attack motion from standing, crouching or airborne, and
  // commandCount 1 limits matching to it.
  CommandEntry& command = fighter.commands[0];
  command = CommandEntry{};
  std::snprintf(command.input, sizeof command.input, "%s", "A");
  command.motion = kAttackMotion;
  command.window = 1;
  command.flags[kCommandStanding] = command.flags[kCommandAirborne] = 1;
  command.flags[kCommandCrouching] = 1;
  fighter.commandCount = 1;
}

void SetUpBattle(int mode, int roundsToWin, int damage) {
  // The records are zeroed before InitHitReactions and before the fighters are built onto them.
  ClearRecords();
  InitHitReactions();
  GameObject& p1 = PlayerObjects[kOwnerP1][0];
  GameObject& p2 = PlayerObjects[kOwnerP2][0];
  p1.owner = kOwnerP1;
  p2.owner = kOwnerP2;
  // Player 2 takes slot 1 and palette 1, matching its select record set below.
  p2.characterSlot = 1;
  p2.palette = 1;
  BuildFighter(P1MotionSet, p1, "One", damage);
  BuildFighter(P2MotionSet, p2, "Two", damage);
  SelectRecords[0].chosenSlot = 0;
  SelectRecords[1].chosenSlot = 1;
  SelectRecords[1].palette = 1;
  // RoundsToWin is set before ResetRound runs, and GameMode is set only after it.
  RoundsToWin = roundsToWin;
  ResetRound();
  GameMode = mode;
}

void RestartPlatformWithTrace(const std::string& path) {
  // The trace variable is changed while the platform is down, so the restart begins with it set or
  // unset.
  kit::KitShutdown();
  if (path.empty()) {
    unsetenv("KORVANE_TRACE");
  } else {
    setenv("KORVANE_TRACE", path.c_str(), 1);
  }
  ASSERT_EQ(kit::KitInit(), 0);
  ASSERT_EQ(kit::SetDrawTarget(kit::kBackBuffer), 0);
}

std::vector<std::string> ReadLines(const std::string& path) {
  // A file that cannot be opened yields no rows.
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  // getline drops an empty field after a final tab, so "a\tb\t" gives two fields and an empty
  // string gives none.
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

void BattleTest::SetUp() {
  // folder_ is constructed before SetUp, so "replay" is created inside the scratch folder.
  std::filesystem::create_directories("replay");
  InstallFrameScript();
  kit::surface::Clear();
  // The draw state is reset: no blending, full brightness, depth test off, depth writes on, and
  // depth 1.0.
  kit::SetBlendMode(kit::kBlendNone, 0);
  kit::SetBrightness(255, 255, 255);
  kit::SetDepthTest(0);
  kit::SetDepthWrite(1);
  kit::SetDepthValue(1.0f);
}

std::vector<std::string> ReplayFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("replay"))
    names.push_back(entry.path().filename().string());
  // Sorted so results do not depend on the order the directory lists its entries.
  std::sort(names.begin(), names.end());
  return names;
}
