// Keyboard and joypads.
#pragma once
#include <cstdint>

namespace kit {

// keys[code] is 1 while the key with that key code is down, else 0.
int ReadKeyboardState(uint8_t keys[256]);
// pad 1 or 2: bit 0 down, 1 left, 2 right, 3 up, 4..15 buttons 1..12; 0 with no pad.
int ReadPadState(int pad);

}  // namespace kit
