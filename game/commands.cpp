/*
 * Reads each fighter's command table from its data folder and matches it against the input
 * history. LoadCommandList parses one entry per line. MatchCommands takes the entries in table
 * order, and the first one whose inputs are found backwards in the history and that CommandRefused
 * lets through becomes the fighter's pending motion. The fixup helpers bring walking or crouching
 * back to standing when neutral is held or the frame is free.
 */
#include "game/commands.h"

#include <cstdio>
#include <cstring>

#include "game/engine.h"
#include "game/input_history.h"
#include "kit/files.h"

namespace {

// A line reads input, then window, buffer, motion, gauge cost and projectile limit, then up to 32
// flags from field 6 on.
constexpr int kFlagFieldFirst = 6;  // fields are counted from 0 here: 0 input, 1..5 numbers
constexpr int kFlagCount = 32;
constexpr int32_t CommandEntry::*kNumberFields[] = {&CommandEntry::window, &CommandEntry::buffer,
                                                    &CommandEntry::motion, &CommandEntry::gaugeCost,
                                                    &CommandEntry::projectileLimit};

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi of a field, saturating instead of overflowing.
int32_t ReadNumber(const char* text, const char* end) {
  while (text < end && IsSpace(*text)) ++text;
  // Leading spaces and one sign are skipped and reading stops at the first non-digit: "  -12x"
  // gives -12, no digits give 0, and "99999999999" gives INT32_MAX.
  bool negative = false;
  if (text < end && (*text == '+' || *text == '-')) negative = *text++ == '-';
  int64_t value = 0;
  for (; text < end && *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > INT32_MAX) {
      value = negative ? -int64_t{INT32_MIN} : INT32_MAX;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

bool InputMatches(char stored, char wanted) {
  // V stands for any of 1, 2 and 3; characters other than digits, A, B and C never match.
  if (wanted == 'V') return stored == '1' || stored == '2' || stored == '3';
  const bool known = (wanted >= '0' && wanted <= '9') || wanted == 'A' || wanted == 'B' ||
                     wanted == 'C';
  return known && stored == wanted;
}

// Looks for one character backwards from scan, crossing at most `window` bars.
bool FindCharacter(char wanted, int32_t window, const char* history, int32_t& scan) {
  // window counts the bars crossed: with window 1 every character up to the first bar is tried,
  // plus only the one just beyond it. On a match scan is left one before that character, and the
  // search for the next earlier input starts there.
  if (window <= 0) return false;
  int32_t bars = 0;
  for (;;) {
    if (scan < 0) return false;
    if (history[scan] == '|') {
      ++bars;
      if (--scan < 0) return false;
    }
    if (InputMatches(history[scan], wanted)) {
      --scan;
      return true;
    }
    --scan;
    if (scan < 0 || bars >= window) return false;
  }
}

bool PostureRefused(const CommandEntry& command, int posture) {
  if (posture == kPostureStanding) return !command.flags[kCommandStanding];
  if (posture == kPostureAirborne) return !command.flags[kCommandAirborne];
  if (posture == kPostureCrouching) return !command.flags[kCommandCrouching];
  return false;
}

// The sum is taken in 64 bits and capped at INT32_MAX.
int32_t PendingTime(int16_t hitStop, int32_t buffer) {
  const int64_t time = int64_t{hitStop} + buffer;
  if (time > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(time);
}

bool IsWalking(const GameObject& fighter) {
  return fighter.motion == kMotionWalkForward || fighter.motion == kMotionWalkBack;
}

void StopWalking(GameObject& fighter) {
  StartMotion(fighter, kMotionStand);
  UpdateFacing(1, fighter.owner);
}

}  // namespace

bool ParseCommandLine(const char* line, CommandEntry& out) {
  // Fields the line lacks stay 0 and fields past the flags are ignored; the line counts only if
  // motion lies within 0..kMotionsPerSet - 1.
  out = CommandEntry{};
  const char* end = line + std::strlen(line);
  const char* field = line;
  for (int index = 0; index < kCommandFields && field <= end; ++index) {
    const char* comma = static_cast<const char*>(std::memchr(field, ',', end - field));
    const char* fieldEnd = comma != nullptr ? comma : end;
    if (index == 0) {
      const size_t length = static_cast<size_t>(fieldEnd - field);
      // The input is cut to kCommandInputChars characters.
      std::memcpy(out.input, field, length < kCommandInputChars ? length : kCommandInputChars);
    } else if (index < kFlagFieldFirst) {
      out.*kNumberFields[index - 1] = ReadNumber(field, fieldEnd);
    } else if (index < kFlagFieldFirst + kFlagCount) {
      out.flags[index - kFlagFieldFirst] = ReadNumber(field, fieldEnd) != 0;
    }
    if (comma == nullptr) break;
    field = comma + 1;
  }
  return out.motion >= 0 && out.motion < kMotionsPerSet;
}

void LoadCommandList(GameObject& fighter) {
  char path[2 * sizeof fighter.name + 32];
  std::snprintf(path, sizeof path, "./data/%.255s/%.255s_c.txt", fighter.name, fighter.name);
  const kit::FileHandle file = kit::FileOpenRead(path, 0);
  // A missing file leaves commandCount as it was.
  if (file == 0) return;
  int count = 0;
  char line[kCommandLineBytes];
  while (!kit::FileAtEnd(file)) {
    if (kit::FileReadLine(line, sizeof line, file) == -1) break;
    // Lines starting with / are skipped as comments; once the table is full, the rest of the file
    // is read and skipped, and a rejected line takes no slot.
    if (line[0] == '/' || count >= kCommandsPerTable) continue;
    if (ParseCommandLine(line, fighter.commands[count])) ++count;
  }
  kit::FileCloseRead(file);
  fighter.commandCount = count;
}

bool FindCommandInput(const CommandEntry& command, const char* history, int32_t pos) {
  if (pos < 2 || pos > kHistoryBytes) return false;
  // The first character tried is at pos - 2, and the command's inputs are sought from last to
  // first; an empty input always matches.
  int32_t scan = pos - 2;
  const size_t length = strnlen(command.input, sizeof command.input);
  for (size_t i = length; i-- > 0;)
    if (!FindCharacter(command.input[i], command.window, history, scan)) return false;
  return true;
}

// With the while-hit flag a command is usable only while the fighter is hit or caught; without it,
// only while the fighter is neither.
bool CommandRefused(const CommandEntry& command, const GameObject& fighter,
                    const MotionFrame& frame) {
  const bool hitOrCaught = fighter.beingHit || fighter.caught;
  return (command.flags[kCommandNeedsFree] && !frame.free && !fighter.lying) ||
         PostureRefused(command, frame.posture) ||
         (!command.flags[kCommandWhileHit] && hitOrCaught) ||
         (command.flags[kCommandWhileHit] && !hitOrCaught) ||
         (command.flags[kCommandWhileLying] && !fighter.lying) ||
         fighter.gauge < command.gaugeCost ||
         (command.projectileLimit >= 1 && fighter.projectileCount >= command.projectileLimit) ||
         fighter.commandsLocked || fighter.pendingTimer < 0;
}

bool MatchCommands(GameObject& fighter, const MotionFrame& frame, const char* history,
                   int32_t pos) {
  const int count = fighter.commandCount < kCommandsPerTable ? fighter.commandCount
                                                             : kCommandsPerTable;
  for (int index = 0; index < count; ++index) {
    const CommandEntry& command = fighter.commands[index];
    // Table order decides: the first entry that passes wins, and later entries are not tried.
    if (!FindCommandInput(command, history, pos) || CommandRefused(command, fighter, frame))
      continue;
    fighter.pending = 1;
    fighter.pendingCommand = index;
    fighter.pendingMotion = static_cast<uint8_t>(command.motion);
    fighter.pendingFrame = 0;
    // The pending motion waits out the hit stop plus the command's buffer.
    fighter.pendingTimer = PendingTime(fighter.hitStop, command.buffer);
    fighter.pendingFromCommand = 1;
    return true;
  }
  return false;
}

void RunNeutralFixups(GameObject& fighter) {
  // This runs only while neutral is held: a walk becomes a stand, and a crouch starts its end
  // motion.
  if (fighter.holdNeutral <= 0) return;
  if (IsWalking(fighter)) {
    StopWalking(fighter);
  } else if (fighter.motion == kMotionCrouch) {
    StartMotion(fighter, kMotionCrouchEnd);
  }
}

void RunIdleFixups(GameObject& fighter, const MotionFrame& frame) {
  // On a free frame a walk stops; a crouching posture drops any pending motion and ends the crouch
  // unless it is already ending.
  if (!frame.free) return;
  if (IsWalking(fighter)) {
    StopWalking(fighter);
  } else if (frame.posture == kPostureCrouching) {
    fighter.pending = 0;
    if (fighter.motion != kMotionCrouchEnd) StartMotion(fighter, kMotionCrouchEnd);
  }
}
