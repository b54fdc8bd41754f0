/*
 * Tests the table from SDL scancodes to the game's key codes, and the headless keyboard and pad
 * reads. KeyCodeForScancode gives 0 for scancodes it does not map and for those out of range, so
 * code 0 means no key.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "kit/input.h"
#include "lifecycle.h"

namespace {

TEST(Keyboard, TheSixteenGameKeysMapToTheirCodes) {
  struct Case {
    SDL_Scancode scancode;
    int code;
  };
  const Case cases[] = {
      {SDL_SCANCODE_H, 0x23},    {SDL_SCANCODE_U, 0x16},      {SDL_SCANCODE_K, 0x25},
      {SDL_SCANCODE_J, 0x24},    {SDL_SCANCODE_Z, 0x2C},      {SDL_SCANCODE_X, 0x2D},
      {SDL_SCANCODE_C, 0x2E},    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_LEFT, 0xCB},
      {SDL_SCANCODE_UP, 0xC8},   {SDL_SCANCODE_RIGHT, 0xCD},  {SDL_SCANCODE_DOWN, 0xD0},
      {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},   {SDL_SCANCODE_KP_3, 0x51},
      {SDL_SCANCODE_KP_0, 0x52},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::platform::KeyCodeForScancode(c.scancode), c.code)
        << SDL_GetScancodeName(c.scancode);
  }
}

// Counts the scancodes behind each code. Code 0 is left out because every unmapped scancode shares
// it.
TEST(Keyboard, EveryCodeComesFromOneKeyOnly) {
  int owners[256] = {};
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    ++owners[kit::platform::KeyCodeForScancode(scancode)];
  }
  for (int code = 1; code < 256; ++code) EXPECT_LE(owners[code], 1) << code;
  // The keypad digits are their own keys, never the row digits or the arrows.
  EXPECT_NE(kit::platform::KeyCodeForScancode(SDL_SCANCODE_1), 0x4F);
  EXPECT_EQ(kit::platform::KeyCodeForScancode(SDL_SCANCODE_KP_8), 0x48);
  // Both ends out of range map to 0 rather than reading outside the table.
  EXPECT_EQ(kit::platform::KeyCodeForScancode(-1), 0);
  EXPECT_EQ(kit::platform::KeyCodeForScancode(SDL_NUM_SCANCODES), 0);
}

TEST(Keyboard, HeadlessWithoutScriptHoldsNothing) {
  uint8_t keys[256];
  // keys is prefilled with 7, so the check shows the read overwrites every entry with 0.
  std::fill(keys, keys + 256, uint8_t{7});
  EXPECT_EQ(kit::ReadKeyboardState(keys), 0);
  for (uint8_t k : keys) ASSERT_EQ(k, 0);
  EXPECT_EQ(kit::ReadKeyboardState(nullptr), -1);
  EXPECT_EQ(kit::ReadPadState(1), 0);
  // Pad 3 reads 0 just as pad 1 does, not an error value.
  EXPECT_EQ(kit::ReadPadState(3), 0);
}

}  // namespace
