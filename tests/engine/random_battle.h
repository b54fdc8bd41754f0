// A battle whose motion sets and command tables are arbitrary bytes: whatever the
// data says, every object must stay inside the records and no read may leave them.
#pragma once
#include <cstddef>
#include <cstdint>

// Fills the records from the bytes (repeated as needed), runs the objects for `frames` battle
// frames with hits and commands faked from the bytes, and returns false as soon as an active
// object holds a motion or frame outside its set.
bool RunBattleOnBytes(const uint8_t* data, size_t size, int frames);
