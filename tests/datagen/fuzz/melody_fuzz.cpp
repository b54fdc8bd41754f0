#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "sequence.h"

// The first line is a chord name, the rest a melody that must last four bars.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t nl = text.find('\n');
  try {
    datagen::ParseChord(text.substr(0, nl));
  } catch (const std::runtime_error&) {
  }
  try {
    datagen::ParseMelody(nl == std::string::npos ? "" : text.substr(nl + 1), 64);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
