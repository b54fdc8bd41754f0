/*
 * Feeds arbitrary bytes to the pose and figure parsers as one TOML text, ignoring runtime_error
 * from either; a failed pose parse leaves a default pose, a failed figure parse ends the run, and
 * otherwise the figure is drawn.
 */
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "figure.h"
#include "render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<art::Pose> poses;
  try {
    poses = art::ParsePoses(text, "fuzz.toml");
  } catch (const std::runtime_error&) {
  }
  art::Figure fig;
  try {
    fig = art::ParseFigure(text, "fuzz.toml");
  } catch (const std::runtime_error&) {
    return 0;
  }
  // Large canvases are legal but only slow the search down.
  if (fig.canvas.width * fig.canvas.height > 128 * 128) return 0;
  art::Pose pose = poses.empty() ? art::Pose{} : poses.front();
  art::DrawPose(fig, pose, 1);
  return 0;
}
