/*
 * Builds and reads the per-player token streams held in Replay. Recording appends one token per
 * frame through PutByte, from the pad or from a digit and button, after CompactHistory has made
 * room. Playback moves the shared position with ReadReplayToken. UpdateHoldCounters reads the
 * newest token back through CountDigit into the fighter's hold counters, using the position just
 * past that token's end mark. Each player's history and position are picked by HistoryOf and
 * HistoryPosOf.
 */
#include "game/input_history.h"

#include <cstring>

#include "game/battle_links.h"
#include "game/startup.h"
#include "game/frame.h"
#include "game/guard_flags.h"

ReplayImage Replay;

namespace {

// The backward scan of UpdateHoldCounters reads no index below 10.
constexpr int32_t kHoldReadFloor = 10;

// Writes a byte at the position and moves on; never outside the history.
void PutByte(char* history, int32_t& pos, char byte) {
  if (pos < 0 || pos >= kHistoryBytes) return;
  history[pos++] = byte;
}

bool Held(int player, PadFunction function) { return IsHeld(GetFunctionCount(player, function)); }

// The digit of held directions for a fighter whose forward is to the right; Left decides over
// Right, and Down over Up once a side is held.
char PadDigit(bool left, bool right, bool up, bool down) {
  // Numpad layout for a fighter facing right. For example, left and down give '1'; when left and
  // right are both held, left wins.
  if (left) return down ? '1' : up ? '7' : '4';
  if (right) return down ? '3' : up ? '9' : '6';
  if (up) return '8';
  if (down) return '2';
  return '0';
}

// Swaps the left and right columns so that 6 stays the forward direction for a fighter on the
// other input side.
char Mirrored(char digit) {
  switch (digit) {
    case '1': return '3';
    case '3': return '1';
    case '4': return '6';
    case '6': return '4';
    case '7': return '9';
    case '9': return '7';
    default: return digit;
  }
}

char PadDirection(int player, const GameObject& fighter) {
  const char digit = PadDigit(Held(player, PadLeft), Held(player, PadRight), Held(player, PadUp),
                              Held(player, PadDown));
  return fighter.inputSide == 0 ? digit : Mirrored(digit);
}

char TrainingStanceDigit(int player, const GameObject& fighter) {
  switch (Practice.status) {
    case kPracticeManual: return PadDirection(player, fighter);
    case kPracticeJump: return '8';
    case kPracticeCrouch: return '2';
    default: return '0';
  }
}

// Each counter grows while the digit contains its direction and resets otherwise. For example, '3'
// raises forward and down and zeroes back, up and neutral. A button letter or other byte changes
// nothing.
void CountDigit(GameObject& fighter, char digit) {
  const bool forward = digit == '3' || digit == '6' || digit == '9';
  const bool back = digit == '1' || digit == '4' || digit == '7';
  const bool up = digit == '7' || digit == '8' || digit == '9';
  const bool down = digit == '1' || digit == '2' || digit == '3';
  if (!forward && !back && !up && !down && digit != '0') return;
  fighter.holdForward = forward ? fighter.holdForward + 1 : 0;
  fighter.holdBack = back ? fighter.holdBack + 1 : 0;
  fighter.holdUp = up ? fighter.holdUp + 1 : 0;
  fighter.holdDown = down ? fighter.holdDown + 1 : 0;
  fighter.holdNeutral = digit == '0' ? fighter.holdNeutral + 1 : 0;
}

}  // namespace

char* HistoryOf(int player) { return player == 0 ? Replay.p1History : Replay.p2History; }

int32_t& HistoryPosOf(int player) { return player == 0 ? Replay.p1Pos : Replay.p2Pos; }

// For example, a position of 65530 copies bytes 65430..65529 to the start, clears the rest and
// continues writing at 100.
void CompactHistory(char* history, int32_t& pos) {
  if (pos < kCompactPosition) return;
  const int32_t end = pos < kHistoryBytes ? pos : kHistoryBytes;
  std::memmove(history, history + end - kCompactKeep, kCompactKeep);
  std::memset(history + kCompactKeep, 0, kHistoryBytes - kCompactKeep);
  pos = kCompactKeep;
}

void ReadReplayToken(const char* history, int32_t& pos) {
  if (pos < 0) pos = 0;
  if (pos > kCompactPosition) pos = kCompactPosition;
  ++pos;
  while (pos < kCompactPosition && history[pos] != kTokenEnd && history[pos] != kHistoryEnd) ++pos;
  ++pos;
  // When the end mark follows the token end, the position steps back two. The next call then finds
  // the same token end again and returns to the same place.
  if (history[pos] == kHistoryEnd) pos -= 2;
  if (pos > kCompactPosition) pos = kCompactPosition;
}

void WritePadToken(int player, const GameObject& fighter) {
  char* history = HistoryOf(player);
  int32_t& pos = HistoryPosOf(player);
  const bool stance = GameMode == ModeTrainingBattle && player == kOwnerP2;
  PutByte(history, pos, stance ? TrainingStanceDigit(player, fighter) : PadDirection(player, fighter));
  if (IsPressed(GetFunctionCount(player, PadA))) PutByte(history, pos, 'A');
  if (IsPressed(GetFunctionCount(player, PadB))) PutByte(history, pos, 'B');
  if (IsPressed(GetFunctionCount(player, PadC))) PutByte(history, pos, 'C');
  PutByte(history, pos, kTokenEnd);
}

void WriteCpuToken(int player, int digit, int button) {
  char* history = HistoryOf(player);
  int32_t& pos = HistoryPosOf(player);
  // 5 and anything outside 1..9 write '0'. Button 2, for example, writes 'B'.
  const bool direction = digit >= 1 && digit <= 9 && digit != 5;
  PutByte(history, pos, direction ? static_cast<char>('0' + digit) : '0');
  if (button >= 1 && button <= 3) PutByte(history, pos, static_cast<char>('A' + button - 1));
  PutByte(history, pos, kTokenEnd);
}

void UpdateHoldCounters(GameObject& fighter, const char* history, int32_t pos) {
  if (pos < 2 || pos > kHistoryBytes) return;
  // The position is just past the newest token, so pos − 1 is its end mark and pos − 2 its last
  // byte. The walk back to the previous end mark counts each byte, and button letters change
  // nothing.
  int32_t index = pos - 2;
  if (history[index] == kTokenEnd) return;
  CountDigit(fighter, history[index]);
  for (--index; index >= kHoldReadFloor && history[index] != kTokenEnd; --index)
    CountDigit(fighter, history[index]);
}
