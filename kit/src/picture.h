// Pictures held by the layer: straight-alpha 0xAARRGGBB pixels, row-major.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/types.h"

namespace kit::picture {

struct Picture {
  int width = 0;  // the size the game sees and draws
  int height = 0;
  bool opaque = true;  // every pixel has alpha 255: transparent draws may skip blending
  // The border rows and columns of pixels that were all 0x00000000 when the picture was stored
  // are not kept: a frame of a figure is mostly empty canvas. `pixels` holds the rest, row-major,
  // StoredWidth() by StoredHeight(); every texel outside it reads as 0x00000000. A picture with
  // nothing but such pixels keeps none (cutLeft = width, cutTop = height).
  int cutLeft = 0, cutTop = 0, cutRight = 0, cutBottom = 0;
  std::vector<uint32_t> pixels;
  // Per kept row, the kept columns from the first to past the last texel with alpha above zero
  // (both 0 for a clear row), so transparent draws skip the clear margins of a sprite; worked out
  // when the picture is stored, empty (nothing skipped) for opaque pictures and for pictures drawn
  // without being stored.
  std::vector<int> inkLeft, inkRight;

  int StoredWidth() const { return width - cutLeft - cutRight; }
  int StoredHeight() const { return height - cutTop - cutBottom; }
};

// All stored pictures together keep at most this many bytes of pixels: some five times what the
// game holds at its fullest (two large fighters, the system set and the shared pictures come to
// about 100 MiB once their clear borders are cut), so pictures cannot take the machine's memory.
constexpr size_t kPictureBudget = size_t{512} << 20;

// Decodes a whole PNG file image; false (and out left empty) on any damage, and when its pixels
// would take more than byteLimit bytes or cannot be allocated. A failure is noted for
// LastLoadFailure.
bool DecodePng(const uint8_t* data, size_t size, size_t byteLimit, Picture& out);

// Issues the next handle for a whole picture (no border cut yet); -1 once the handle space is
// used up, and when the picture's memory cannot be had: it would go over the budget, or the
// heap refuses it.
ImageHandle Add(Picture&& picture);
// nullptr for every handle that names nothing (0, -1, deleted, never issued).
const Picture* Find(ImageHandle image);

ImageHandle LoadFromMemory(const uint8_t* data, size_t size);
// The tile cut behind LoadImageTiles, on an encoded PNG already in memory.
int CutTilesFromMemory(const uint8_t* data, size_t size, int count, int across, int down,
                       int tileWidth, int tileHeight, ImageHandle* out);

// On by default; the tests switch the border cut off to hold cut pictures to whole ones.
void CutClearBorders(bool on);

// The tests lower the budget to show what happens when it runs out; kPictureBudget restores it.
void SetPictureBudget(size_t bytes);

}  // namespace kit::picture
