#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "font.h"

// Parses a glyph path and draws it into a font tile, as the generator does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datagen::Glyph g;
  try {
    g = datagen::ParseGlyph(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
    return 0;
  }
  datagen::Image tile(20, 32);
  datagen::TextStyle st;
  st.fill = datagen::Solid({1, 1, 1, 1});
  datagen::Fill(tile, datagen::GlyphShape(g, 10, 5, st), st.fill);
  return 0;
}
