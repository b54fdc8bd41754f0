// Drawing a posed figure onto its canvas.
#pragma once
#include "figure.h"

namespace art {

// The pose on the fighter's canvas in the given palette (0 or 1).
Image DrawPose(const Figure& fig, const Pose& pose, int palette);

// Signed distance shapes that the shared rasterizer lacks.
datagen::Shape RoundCone(Vec2 a, Vec2 b, float ra, float rb);
datagen::Shape RotatedEllipse(Vec2 c, Vec2 axisX, float rx, float ry);
datagen::Shape Shifted(const datagen::Shape& s, Vec2 by);

// A shape filled in cel style: dark rim, base colour, a shadow band on the side away from the
// light (upper front) and a thin highlight on the lit side.
void DrawToon(Image& img, const datagen::Shape& s, Rgba base, Rgba ink, float outline, float band, bool flat);

}  // namespace art
