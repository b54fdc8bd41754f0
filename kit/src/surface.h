// The compositor's draw target, shared inside the layer (present, capture, clear).
#pragma once
#include <cstdint>

namespace kit::surface {

uint32_t* Colour();  // 640x480 0x00RRGGBB, row-major
float* Depth();      // 640x480; written only by the compositor, which tracks its zero region
void Clear();        // colour to black, depth to 1.0
// Writes an opaque RGB PNG; false on failure.
bool WritePng(const char* path, const uint32_t* xrgb, int width, int height);

}  // namespace kit::surface
