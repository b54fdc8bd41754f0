/*
 * Runs the full KitInit path on SDL's dummy video and audio drivers, with the kit's own
 * environment variables cleared, the lock off and a virtual clock. It then checks the real SDL
 * window it made: the title, the size at each scale, full-screen desktop mode and back, and how
 * quit and Escape events affect pumping.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/kit.h"
#include "process_limits.h"

namespace {

// The real window path on SDL's dummy video driver: sizes, modes and closing, no display needed.
class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"KORVANE_VIDEO", "KORVANE_QUIT_AFTER", "KORVANE_INPUT",
                             "KORVANE_CAPTURE", "KORVANE_AUDIO_DUMP", "KORVANE_TRACE"}) {
      env_.Unset(name);
    }
    env_.Set("KORVANE_LOCK", "off");
    env_.Set("KORVANE_CLOCK", "virtual");
    env_.Set("SDL_VIDEODRIVER", "dummy");
    env_.Set("SDL_AUDIODRIVER", "dummy");
    // Title, scale and mode are set before KitInit, so the window starts windowed at scale 1,
    // which these cases expect to be 640x480.
    kit::SetWindowTitle("Window Probe");
    kit::SetWindowScale(1.0);
    kit::ChangeWindowMode(1);
    ASSERT_EQ(kit::KitInit(), 0);
    // Takes the first window found among SDL window IDs 1 to 99.
    for (Uint32 id = 1; id < 100 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { kit::KitShutdown(); }
  void ExpectSize(int width, int height) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
  }

  ScopedEnvironment env_;  // every variable set here goes back when the case ends
  SDL_Window* window_ = nullptr;
};

TEST_F(RealWindow, TitledAndScaledWhileRunning) {
  EXPECT_STREQ(SDL_GetWindowTitle(window_), "Window Probe");
  ExpectSize(640, 480);
  // The size is 640x480 times the scale, so 1.5 gives 960x720. A scale of 0 returns -1 and leaves
  // the size as it was.
  EXPECT_EQ(kit::SetWindowScale(1.5), 0);
  ExpectSize(960, 720);
  EXPECT_EQ(kit::SetWindowScale(2.0), 0);
  ExpectSize(1280, 960);
  EXPECT_EQ(kit::SetWindowScale(0.0), -1);
  ExpectSize(1280, 960);
  EXPECT_EQ(kit::PresentFrame(), 0);
}

TEST_F(RealWindow, FullScreenAndBack) {
  kit::ChangeWindowMode(0);
  // Mode 0 sets the full-screen desktop flag and mode 1 clears it again.
  EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
  kit::SetWindowScale(1.5);  // kept for windowed mode
  EXPECT_EQ(kit::PresentFrame(), 0);
  kit::ChangeWindowMode(1);
  EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  ExpectSize(960, 720);
}

// Once SDL_QUIT has been seen, every later pump returns -1, while presenting and clearing still
// return 0.
TEST_F(RealWindow, ClosingMakesEveryLaterPumpFail) {
  EXPECT_EQ(kit::PumpMessages(), 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(kit::PumpMessages(), -1);
  EXPECT_EQ(kit::PresentFrame(), 0);
  EXPECT_EQ(kit::ClearTarget(), 0);
  EXPECT_EQ(kit::PumpMessages(), -1);
}

TEST_F(RealWindow, EscapeIsAKeyNotAQuit) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  EXPECT_EQ(kit::PumpMessages(), 0);
  EXPECT_EQ(kit::PumpMessages(), 0);
}

}  // namespace
