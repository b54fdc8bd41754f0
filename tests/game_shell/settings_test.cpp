/*
 * Drives the settings reader and the option screen against "option.ini" in a fresh folder for each
 * case, then checks the globals they set and the file they leave. The reads fill BgmVolume,
 * RoundsToWin and PadConfig from the file, clamping out-of-range and malformed values rather than
 * failing. The option-screen cases script key presses frame by frame through the scripted
 * platform, let RunOptionScreen save, and read the file back with ReadOptionInt and ReadIni. The
 * stored WinCount is one less than RoundsToWin: a stored 1 gives 2 rounds.
 */
#include "game/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/option_screen.h"
#include "game/resources.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

using SettingsTest = ScratchFolderTest;

// Every global is poisoned first with 99 or 7, so the checks prove that both reads overwrite them
// rather than leave them alone.
TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  BgmVolume = RoundsToWin = 99;
  for (int& bit : PadConfig) bit = 7;
  ReadOptions();
  ReadPadConfig();
  EXPECT_EQ(BgmVolume, 0);
  EXPECT_EQ(RoundsToWin, 2);
  for (int bit : PadConfig) EXPECT_EQ(bit, 0);
  for (int key = 0; key < OptionKeyCount; ++key) {
    EXPECT_EQ(ReadOptionInRange(OptionKey(key)), OptionRanges[key].defaultValue);
  }
  // Reading never creates the file; only the option screen writes it.
  EXPECT_FALSE(fs::exists("option.ini"));
}

TEST_F(SettingsTest, OptionValuesAreBroughtIntoRange) {
  struct Case {
    const char* text;
    int bgmPercent, seIndex, scaleIndex, rounds;
  } cases[] = {
      {"BGMvolume=7\nSEvolume=-3\nWindowSizeRate=5\nWinCount=9\n", 100, 0, 2, 4},
      {"BGMvolume=-3\nSEvolume=2\nWindowSizeRate=-1\nWinCount=0\n", 0, 2, 0, 1},
      {"BGMvolume=abc\nSEvolume= 4\nWindowSizeRate=1x\nWinCount=\n", 0, 4, 1, 1},
      {"BGMvolume=99999999999999\nSEvolume=+3\nWindowSizeRate=2\nWinCount=-99999999999\n", 100, 3,
       2, 1},
  };
  // Each case rewrites the whole file and sets all four keys, so no value carries over from the
  // previous case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The third case shows how malformed values read. A leading space is accepted, and "1x" keeps
    // its leading digits. An empty "WinCount=" reads as 0 and gives 1 round, not the default 2.
    WriteIni(std::string("[Option]\n") + c.text);
    // Values too big for an int clamp to the range ends rather than wrapping: the 14-digit
    // BGMvolume gives 100 and the huge negative WinCount gives 1 round.
    ReadOptions();
    EXPECT_EQ(BgmVolume, c.bgmPercent);
    EXPECT_EQ(ReadOptionInRange(OptionSeVolume), c.seIndex);
    EXPECT_EQ(ReadOptionInRange(OptionWindowSize), c.scaleIndex);
    EXPECT_EQ(RoundsToWin, c.rounds);
  }
}

TEST_F(SettingsTest, VolumeAndScaleTables) {
  const int levels[] = {0, 63, 127, 191, 255};
  // Volume indices 0..4 pass through VolumePercent and then VolumeLevel and come out as 0..255.
  // The quarter steps of 255 (63.75, 127.5, 191.25) land on 63, 127 and 191.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(VolumeLevel(VolumePercent(i)), levels[i]);
  EXPECT_EQ(WindowScale(0), 1.0);
  EXPECT_EQ(WindowScale(1), 1.5);
  EXPECT_EQ(WindowScale(2), 2.0);
}

// Lines end in CRLF here to show such files read correctly. The values 16 and -1 are kept as
// written, not clamped.
TEST_F(SettingsTest, ConfigIsStoredAsReadAndOutOfRangeBitsAreDead) {
  WriteIni(
      "[Config]\r\nPad_Down=0\r\nPad_Left=1\r\nPad_Right=2\r\nPad_Up=3\r\nPad_A=16\r\n"
      "Pad_B=-1\r\nPad_C=6\r\n");
  ReadPadConfig();
  EXPECT_EQ(PadConfig[PadRight], 2);
  EXPECT_EQ(PadConfig[PadUp], 3);
  EXPECT_EQ(PadConfig[PadA], 16);
  EXPECT_EQ(PadConfig[PadB], -1);
  EXPECT_EQ(PadConfig[PadStart], 0);  // missing
  // A stored bit outside the usable range makes GetFunctionCount report -1 for that button, for
  // player 0 and player 1 alike.
  EXPECT_EQ(GetFunctionCount(0, PadA), -1);
  EXPECT_EQ(GetFunctionCount(1, PadB), -1);
}

TEST_F(SettingsTest, OptionScreenWritesAllFourKeysAndKeepsAHandMadeConfig) {
  const std::string config =
      "; my pad\r\n[Config]\r\nPad_Down=0\r\nPad_Left=1\r\nPad_Right=2\r\nPad_Up=3\r\nPad_A=4\r\n"
      "Pad_B=5\r\nPad_C=6\r\nPad_Start=11\r\n";
  // The stored WinCount 7 is above the range, and BGMvolume and WindowSizeRate are absent, so the
  // screen must write them itself.
  WriteIni(config + "[Option]\r\nWinCount=7\r\nSEvolume=1\r\n");
  ReadPadConfig();
  // Down three times to "Win Count ", Left once (the stored 7 shows as the last option), then A.
  Scripted.script = [](int frame, ScriptedInput& in) {
    // Presses go on odd frames from 21 on: frame 21 gives step 0, the first Down, and frame 29
    // gives step 4, the A. The even frames between send nothing, so each press is a fresh
    // key-down.
    const int presses[] = {keys::kP1Down, keys::kP1Down, keys::kP1Down, keys::kP1Left, keys::kP1A};
    int step = (frame - 21) / 2;
    if (frame >= 21 && (frame - 21) % 2 == 0 && step < 5) in.keys[presses[step]] = 1;
  };
  EXPECT_EQ(RunOptionScreen(), 0);
  ReadPadConfig();
  EXPECT_EQ(PadConfig[PadStart], 11);
  // The fallback -5 can't come from the file, so each of these checks proves the key was written.
  EXPECT_EQ(ReadOptionInt("BGMvolume", -5), 0);
  EXPECT_EQ(ReadOptionInt("SEvolume", -5), 1);
  EXPECT_EQ(ReadOptionInt("WindowSizeRate", -5), 0);
  // The 7 was shown as the last option, stored 3; one Left makes it 2, saved as 2, which gives
  // RoundsToWin 3.
  EXPECT_EQ(ReadOptionInt("WinCount", -5), 2);
  EXPECT_EQ(RoundsToWin, 3);
  // rfind with position 0 matches only at the start, so the file must still begin with the exact
  // hand-made text, comment and CRLFs included.
  EXPECT_EQ(ReadIni().rfind(config, 0), 0u) << ReadIni();
}

TEST_F(SettingsTest, OptionScreenCreatesTheFileWhenCancelled) {
  // Start pressed alone on frame 21 leaves the screen without choosing anything, yet all four keys
  // are still saved at their defaults.
  Scripted.script = [](int frame, ScriptedInput& in) { in.keys[keys::kP1Start] = frame == 21; };
  UseSamplePadConfig();
  EXPECT_EQ(RunOptionScreen(), 0);
  EXPECT_EQ(ReadOptionInt("BGMvolume", -5), 0);
  EXPECT_EQ(ReadOptionInt("SEvolume", -5), 0);
  EXPECT_EQ(ReadOptionInt("WindowSizeRate", -5), 0);
  EXPECT_EQ(ReadOptionInt("WinCount", -5), 1);
  EXPECT_EQ(RoundsToWin, 2);
}

TEST_F(SettingsTest, LoadResourcesWithoutFilesLeavesEveryHandleDead) {
  // The folder holds no picture or sound files, so every load fails and each handle reads -1.
  // Options are read as part of loading: BGMvolume=9 clamps to 100.
  WriteIni("[Option]\nBGMvolume=9\n");
  LoadResources();
  for (int slot = 0; slot < 14; ++slot) EXPECT_EQ(SoundEffects[slot], -1) << slot;
  // Slot 14 keeps 0, so the loader does not set it here.
  EXPECT_EQ(SoundEffects[14], 0);
  EXPECT_EQ(BgmHandle, -1);
  EXPECT_EQ(BgmVolume, 100);
  EXPECT_EQ(BackgroundImage, -1);
  EXPECT_EQ(HitmarkImage, -1);
  for (kit::ImageHandle h : HudImages) EXPECT_EQ(h, -1);
  for (kit::ImageHandle h : ComboDigitImages0) EXPECT_EQ(h, -1);
  for (kit::ImageHandle h : FontGlyphs) EXPECT_EQ(h, -1);
}

}  // namespace
