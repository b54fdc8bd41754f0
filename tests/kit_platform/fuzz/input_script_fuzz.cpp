/*
 * Fuzz target that hands the same bytes to both the input-script parser and the capture-frame
 * parser. If a script parses, it asks for the held state at each span's last tick; if a frame list
 * parses, it checks one tick against it. It always returns 0, and only crashes or bad memory
 * access show up as findings.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::headless::InputScript script;
  std::string error;
  if (kit::headless::ParseInputScript(std::string(reinterpret_cast<const char*>(data), size),
                                      script, error)) {
    uint8_t keys[256];
    uint16_t pads[2];
    // keys and pads are scratch output here; only whether the queries run cleanly matters.
    for (const auto& span : script) kit::headless::ScriptStateAt(script, span.to, keys, pads);
  }
  kit::headless::CaptureFrames frames;
  if (kit::headless::ParseCaptureFrames(std::string(reinterpret_cast<const char*>(data), size),
                                        frames)) {
    kit::headless::CaptureMatches(frames, 12345);
  }
  return 0;
}
