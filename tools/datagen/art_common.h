// Drawing helpers shared by the picture generators.
#pragma once
#include "content.h"
#include "raster.h"

namespace datagen {

// A panel in the house style: ink rim, trim line, vertical gradient body and a soft top gloss.
void DrawPlate(Image& img, const Shape& s, const Content& c, Rgba top, Rgba bottom, Rgba trim, float y0, float y1);
// Gold lettering with an ink rim, the style of every title.
TextStyle TitleStyle(const Content& c, float unit, float top);
// A bust of a fighter: head centre at (cx, cy) with head radius r (the face tiles, the
// loading-screen and winner portraits all use it). facing +1 looks right, -1 left.
void DrawBust(Image& img, const Fighter& f, const FighterColors& pal, const Content& c, float cx, float cy, float r,
              float facing);

}  // namespace datagen
