// The generators of each group of data files.
#pragma once
#include "content.h"
#include "output.h"

namespace datagen {

void WriteSettings(Output& out, const Content& c);
void WriteFont(Output& out, const Content& c);
void WriteHud(Output& out, const Content& c);
void WriteStage(Output& out, const Content& c);
void WriteSelect(Output& out, const Content& c);
void WriteVsDemo(Output& out, const Content& c);
void WriteWinner(Output& out, const Content& c);
void WriteSounds(Output& out, const Content& c);
void WriteMusic(Output& out, const Content& c);

// The character of each font tile (0 = no character), in tile order: 43 across, 2 down.
char FontTileChar(int tile);

}  // namespace datagen
