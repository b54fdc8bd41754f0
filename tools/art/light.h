// Additive light for the pictures the game draws additively (sparks, flashes, projectiles,
// glows): colour adds up towards white instead of covering what lies below.
#pragma once
#include "image.h"
#include "raster.h"

namespace art {

void FillAdd(datagen::Image& img, const datagen::Shape& s, const datagen::Paint& p, float opacity = 1.0f);
// A soft halo that fades out over radius pixels outside the shape.
void GlowAdd(datagen::Image& img, const datagen::Shape& s, float radius, datagen::Rgba c);

}  // namespace art
