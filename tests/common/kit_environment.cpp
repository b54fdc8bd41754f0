// Starts the platform layer once for the whole test program (headless), so the menus
// have a draw target to capture and draw into.
#include <gtest/gtest.h>

#include "kit/kit.h"

namespace {
class KitEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(kit::KitInit(), 0) << "run under ctest, or set KORVANE_VIDEO=headless KORVANE_LOCK=off";
    ASSERT_EQ(kit::SetDrawTarget(kit::kBackBuffer), 0);
  }
  void TearDown() override { kit::KitShutdown(); }
};

testing::Environment* const kKit = testing::AddGlobalTestEnvironment(new KitEnvironment);
}  // namespace
