// Text in the game's bitmap font ("./grp/font.png"): ASCII on a fixed 20-pixel pitch.
#pragma once

enum TextAlign { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

// The FontGlyphs tile of a character, -1 for one the font does not have.
int FontTileOf(unsigned char c);
// y is the top of the glyphs at scale 1; scale magnifies each glyph about its own centre while
// the pitch stays 20 pixels. Drawing stops at the first byte outside ASCII.
void DrawFontText(int x, int y, const char* text, int align, float scale);
