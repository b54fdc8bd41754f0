// A fighter's command list: reading the "_c.txt" file into its command table, finding commands in
// the input history, and the fix-ups that end walking and crouching when the stick is let go.
#pragma once
#include <cstdint>

#include "game/motion.h"
#include "game/objects.h"

constexpr int kCommandLineBytes = 256;  // a line of at most 255 bytes and its terminator
constexpr int kCommandFields = 64;
constexpr int kCommandInputChars = 31;

// Reads "./data/<name>/<name>_c.txt" into the fighter's table; a missing file changes nothing.
void LoadCommandList(GameObject& fighter);
// One line of the file as a command. False when its motion is outside the motion set, so the
// line gives no command.
bool ParseCommandLine(const char* line, CommandEntry& out);
// Whether the input is found backwards from the newest token of a history whose position is pos.
bool FindCommandInput(const CommandEntry& command, const char* history, int32_t pos);
// Whether the fighter may take a found command in its current frame.
bool CommandRefused(const CommandEntry& command, const GameObject& fighter,
                    const MotionFrame& frame);
// Makes the first found, allowed command pending; true when one was taken.
bool MatchCommands(GameObject& fighter, const MotionFrame& frame, const char* history,
                   int32_t pos);
// With a neutral stick, walking returns to the stance and crouching to its end.
void RunNeutralFixups(GameObject& fighter);
// While the fight is not running, free walking and crouching frames return to the stances.
void RunIdleFixups(GameObject& fighter, const MotionFrame& frame);
