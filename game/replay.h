// Replay files: every knocked-out round of versus-human and training play is written raw as the
// ReplayImage under "./replay/", one file per round, and played back match by match.
#pragma once
#include <cstdint>

#include "game/input_history.h"
#include "kit/types.h"

constexpr int kReplayListMost = 512;
constexpr int kReplayStemMost = 63;

// While recording: the folder and the date-and-time stem of the match's first round. In
// playback: the stem chosen in the list, without the folder.
extern char ReplayBaseName[256];
// The running match's select records (player 1's, player 2's): copied into every saved round,
// and read back from a loaded one.
extern SelectCursor SelectRecords[2];

// Writes the running round. 0 when written; -1 when the file cannot be opened for writing or is
// not a regular file, or when the write fails (what was written is then removed).
int SaveReplay();
// Reads the round's file of the chosen stem. 0 when read; -1 when the file cannot be opened, is
// not a regular file, ends before the match target, names a fighter or palette that does not
// exist or a target the option screen cannot set, and then nothing is changed.
int LoadReplay();
// The list of recorded matches. 0 with the chosen stem in ReplayBaseName; -1 when there is none
// or the list was cancelled.
int SelectReplay();

// The select records of a replay name a roster place and a palette that exist, and its target
// is one the option screen can set.
bool ReplayHeaderValid(const ReplayImage& image);
// Makes the stem of a new match from the date and time; when a first round's file of that stem
// already exists the stem gets "-2", "-3", ... until it names a new match.
void MakeReplayStem(const kit::DateTimeRecord& now, char* out, int size);
