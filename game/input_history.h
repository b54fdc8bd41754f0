// Input tokens and the per-player input history, which is also what a replay file stores.
//
// One token per battle frame: a direction digit relative to the fighter's input side ("6"
// towards the opponent, "0" none), then "A", "B", "C" for the buttons pressed in that frame, then
// "|". A stored history ends with "#".
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/objects.h"

constexpr int kHistoryBytes = 65535;
constexpr int32_t kCompactPosition = 65530;  // a history this full keeps only its newest bytes
constexpr int32_t kCompactKeep = 100;
constexpr char kTokenEnd = '|';
constexpr char kHistoryEnd = '#';

// A player's character-select cursor, as a replay file carries it.
struct SelectCursor {
  int32_t x;
  int32_t y;
  uint8_t reserved8[8];
  int32_t velX;
  int32_t velY;
  int32_t hoveredSlot;  // -1 for none
  int32_t chosenSlot;
  int32_t palette;
  uint8_t decided;
  uint8_t reserved37[3];
  int32_t pad;  // whose controls drove the cursor
};

// The running round's recording, written raw as a replay file.
struct ReplayImage {
  SelectCursor p1Select;
  SelectCursor p2Select;
  int32_t roundsToWin;
  char p1History[kHistoryBytes];
  char p2History[kHistoryBytes];
  uint8_t reserved131162[2];
  int32_t p1Pos;  // write position while recording, read position in playback
  int32_t p2Pos;
};

static_assert(sizeof(SelectCursor) == 44);
static_assert(offsetof(SelectCursor, velX) == 16 && offsetof(SelectCursor, decided) == 36);
static_assert(offsetof(SelectCursor, pad) == 40);
static_assert(sizeof(ReplayImage) == 131172);
static_assert(offsetof(ReplayImage, roundsToWin) == 88 && offsetof(ReplayImage, p1History) == 92);
static_assert(offsetof(ReplayImage, p2History) == 65627 && offsetof(ReplayImage, p1Pos) == 131164);
static_assert(offsetof(ReplayImage, p2Pos) == 131168);

extern ReplayImage Replay;

// Player 0's or player 1's history and position inside Replay.
char* HistoryOf(int player);
int32_t& HistoryPosOf(int player);

// Before a frame's token: a history whose position reached 65530 keeps the 100 bytes before it.
void CompactHistory(char* history, int32_t& pos);
// Playback: moves the position over the next stored token and holds it at the end mark.
void ReadReplayToken(const char* history, int32_t& pos);
// Appends the token of the player's pad (in training, player 2's digit follows the practice
// status).
void WritePadToken(int player, const GameObject& fighter);
// Appends a token from a digit (1..9 but 5; anything else is "0") and a button (1 A, 2 B, 3 C).
void WriteCpuToken(int player, int digit, int button);
// Counts the directions of the newest token into the fighter's direction hold counters.
void UpdateHoldCounters(GameObject& fighter, const char* history, int32_t pos);
