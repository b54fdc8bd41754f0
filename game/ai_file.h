// Loading a fighter's computer-play rules.
#pragma once
#include "game/ai_data.h"

// Reads "./data/<name>/<name>.ai" into `ai`, which is cleared first, so a missing file leaves a
// side that never acts and never guards by chance, and a short one leaves its tail 0. `name` is
// the 32-byte name at the start of a motion set and need not end in a 0 byte; a name that would
// leave the data folder reads nothing. Fighter setup calls it once per side, after both motion
// sets are loaded.
void LoadAiData(const char* name, AiData& ai);
