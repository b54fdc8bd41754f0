// The window: 640x480 logical, scaled when windowed, letterboxed on the desktop in full screen; and
// the message pump, whose calls count the ticks.
#include "kit/window.h"

#include <SDL.h>

#include <cstdio>

#include "headless.h"
#include "lifecycle.h"

namespace kit {
namespace platform {
namespace {

// Process-wide window state: the SDL handles are null while no window is open, and ticks counts
// PumpMessages calls since WindowReset.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool windowed = false;  // full screen unless told otherwise
  double scale = 1.0;
  int64_t ticks = 0;
  bool closed = false;
};

Window& TheWindow() {
  static Window window;
  return window;
}

// The window size for the current scale is rounded to the nearest pixel, so at scale 1.5 the 640 ×
// 480 screen becomes 960 × 720.
int ScaledWidth() { return int(kScreenWidth * TheWindow().scale + 0.5); }
int ScaledHeight() { return int(kScreenHeight * TheWindow().scale + 0.5); }

// Whole-number magnifications stay sharp; 1.5 and the full-screen fit are filtered.
void ApplyFilter() {
  Window& w = TheWindow();
  if (!w.texture) return;
  // Scales 3 and 4 pass SetWindowScale's range check but still get linear filtering here.
  bool sharp = w.windowed && (w.scale == 1.0 || w.scale == 2.0);
  SDL_SetTextureScaleMode(w.texture, sharp ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void ApplyMode() {
  Window& w = TheWindow();
  // Before the window opens, only the stored mode changes; WindowOpen reads it later for its
  // creation flags.
  if (!w.window) return;
  if (w.windowed) {
    SDL_SetWindowFullscreen(w.window, 0);
    SDL_SetWindowSize(w.window, ScaledWidth(), ScaledHeight());
    SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  ApplyFilter();
}

// The present paces itself on the kit clock; a driver's own vertical-blank wait on top of it
// would beat against that pace and drop frames.
bool CreateRenderer(Window& w) {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
  // If no accelerated renderer can be created, the software renderer is tried.
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) return false;
  // With the logical size set, SDL scales and letterboxes the screen-sized texture, so the present
  // can copy with null rectangles.
  SDL_RenderSetLogicalSize(w.renderer, kScreenWidth, kScreenHeight);
  w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth, kScreenHeight);
  return w.texture != nullptr;
}

void HandleEvent(const SDL_Event& event) {
  Window& w = TheWindow();
  if (event.type == SDL_QUIT) w.closed = true;
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) w.closed = true;
  // Every event, whether it closes the window or not, also goes to input handling.
  InputDeviceEvent(&event);
}

}  // namespace

int64_t Ticks() { return TheWindow().ticks; }
bool WindowClosed() { return TheWindow().closed; }

void WindowReset() {
  TheWindow().ticks = 0;
  TheWindow().closed = false;
}

bool WindowOpen(const char* title) {
  Window& w = TheWindow();
  Uint32 flags = w.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScaledWidth(),
                              ScaledHeight(), flags);
  // On any failure, WindowClose releases whichever of the window, renderer and texture were
  // created and leaves all the handles null.
  if (!w.window || !CreateRenderer(w)) {
    std::fprintf(stderr, "korvane: cannot open the window: %s\n", SDL_GetError());
    WindowClose();
    return false;
  }
  ApplyFilter();
  // Clearing to black and presenting once keeps the window from showing stale content before the
  // first frame.
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderPresent(w.renderer);
  return true;
}

void WindowSetTitle(const char* title) {
  if (TheWindow().window) SDL_SetWindowTitle(TheWindow().window, title);
}

void WindowClose() {
  Window& w = TheWindow();
  if (w.texture) SDL_DestroyTexture(w.texture);
  if (w.renderer) SDL_DestroyRenderer(w.renderer);
  if (w.window) SDL_DestroyWindow(w.window);
  w.texture = nullptr;
  w.renderer = nullptr;
  w.window = nullptr;
}

void WindowPresent(const uint32_t* xrgb) {
  Window& w = TheWindow();
  // After a close, frames are dropped; xrgb holds kScreenWidth × kScreenHeight 32-bit pixels, with
  // rows kScreenWidth × 4 bytes apart.
  if (!w.texture || w.closed) return;
  SDL_UpdateTexture(w.texture, nullptr, xrgb, kScreenWidth * 4);
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
}

}  // namespace platform

int ChangeWindowMode(int windowed) {
  platform::TheWindow().windowed = windowed != 0;
  platform::ApplyMode();
  return 0;
}

int SetWindowScale(double scale) {
  // Writing the test in negated form also rejects NaN, which fails both comparisons.
  if (!(scale >= 0.5 && scale <= 4.0)) return -1;
  platform::TheWindow().scale = scale;
  // In full screen the new scale is stored but takes effect only when the window becomes windowed.
  if (platform::TheWindow().windowed) platform::ApplyMode();
  return 0;
}

int PumpMessages() {
  platform::Window& w = platform::TheWindow();
  // Ticks count up before the quit check, so with quitAfter 3 the third call reports closed; a
  // negative quitAfter never forces a close.
  ++w.ticks;
  int64_t quitAfter = headless::Current().quitAfter;
  if (quitAfter >= 0 && w.ticks >= quitAfter) w.closed = true;
  SDL_Event event;
  while (w.window && SDL_PollEvent(&event)) platform::HandleEvent(event);
  // Input learns the new tick only after this tick's events have been handled.
  platform::InputTickBegins(w.ticks);
  return w.closed ? -1 : 0;
}

}  // namespace kit
