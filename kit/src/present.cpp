// Presenting the back buffer, paced like a 60 Hz vertical blank on the kit clock, and the frame
// capture of the test mode.
#include <cinttypes>
#include <cstdio>

#include "headless.h"
#include "kit/window.h"
#include "lifecycle.h"
#include "surface.h"

namespace kit {
namespace {

bool waitForBlank = true;

void CaptureFrame() {
  const headless::Settings& settings = headless::Current();
  int64_t tick = platform::Ticks();
  if (settings.captureDir.empty() || !headless::CaptureMatches(settings.captureFrames, tick))
    return;
  char path[4096];
  std::snprintf(path, sizeof path, "%s/frame-%06" PRId64 ".png", settings.captureDir.c_str(), tick);
  if (!surface::WritePng(path, surface::Colour(), kScreenWidth, kScreenHeight)) {
    std::fprintf(stderr, "korvane: cannot write %s\n", path);
  }
}

}  // namespace

int SetDrawTarget(int target) { return target == kBackBuffer ? 0 : -1; }

int ClearTarget() {
  surface::Clear();
  return 0;
}

int SetVsyncWait(int on) {
  waitForBlank = on != 0;
  return 0;
}

// The monitor's own refresh is never used: menus and fades are paced by this wait alone, so it
// must be 60 Hz whatever the screen (or the lack of one). The back buffer keeps its content.
int PresentFrame() {
  if (!platform::WindowClosed()) {
    if (waitForBlank) platform::WaitForNextFrame();
    platform::WindowPresent(surface::Colour());
  }
  CaptureFrame();
  return 0;
}

}  // namespace kit
