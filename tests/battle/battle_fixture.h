// The battle screen under test: the platform started headless once per test program, the frame
// services driven by a script of held keys, a scratch folder as the current directory, and two
// small fighters built in memory that can knock each other out.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/battle_state.h"
#include "game/motion.h"
#include "game/objects.h"
#include "kit/types.h"
#include "scratch_folder.h"

// Key codes of the fixed keys.
namespace keys {
constexpr int kP1Down = 0x24, kP1A = 0x2C, kP1B = 0x2D, kP1Start = 0x01;
constexpr int kP2A = 0x4F;
}  // namespace keys

// Held keys per keyboard read (one read per frame); frames count from 1.
struct FrameScript {
  std::function<void(int frame, uint8_t keys[256])> keys;
  int frame = 0;
  int now = 0;
  int pumps = 0;
  int sleeps = 0;
  int failPumpFrom = 0;  // the first pump (counted from 1) that fails; 0: none
};

extern FrameScript Script;

// Points the frame services at Script (cleared) and gives both players the sample pad layout.
void InstallFrameScript();

// A picture from 0xAARRGGBB pixels; every pixel the same when only one is given.
kit::ImageHandle MakePicture(int width, int height, std::vector<uint32_t> pixels);
uint32_t PixelAt(int x, int y);
// The whole target in one colour, depth 1.0.
void FillScreen(uint32_t xrgb);

// Motion numbers of the test fighters.
constexpr int kAttackMotion = 50;

// Every record of the battle cleared; both fighters and the system set as below, the announcer
// placed, the round flow at its start. The fighters' attack (motion 50, on A) reaches across the
// screen and takes `damage`; a knocked-out fighter's fall ends when it lands.
void SetUpBattle(int mode, int roundsToWin, int damage = 6000);
void BuildFighter(MotionSet& set, GameObject& fighter, const char* name, int damage);

// The trace of the running platform restarted into this file (empty, or none for "").
void RestartPlatformWithTrace(const std::string& path);
std::vector<std::string> ReadLines(const std::string& path);
std::vector<std::string> SplitTabs(const std::string& line);

// A fresh scratch folder as the current directory, with "replay/" inside, for the case.
class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  ScratchFolder folder_{"battle"};
};

// The replay files of the scratch folder, by name.
std::vector<std::string> ReplayFiles();
