// What the compositor shares with the rest of the layer.
#pragma once
#include "picture.h"

namespace kit::compositor {

// The depth buffer now holds this one value everywhere (a clear).
void DepthFilled(float value);

// Draws a picture with its top-left corner at (x, y) under the current blend, brightness and
// depth state; the text renderer draws its strings through this.
void DrawPictureAt(const picture::Picture& picture, int x, int y, bool transparent);

// On by default; the tests switch it off to hold the vector spans, and the in-order reading of
// barely turned draws, to the per-pixel reference.
void UseVectorSpans(bool on);

}  // namespace kit::compositor
