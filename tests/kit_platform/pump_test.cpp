/*
 * Drives kit::PumpMessages under headless settings: a quit-after count that makes pumping fail
 * from a given tick on, and an input script that replaces keyboard and pad state tick by tick. Use
 * installs the settings, resets the window and restarts the tick count at 0, so platform::Ticks()
 * afterwards equals the number of pumps made. TearDown installs default settings so the next case
 * starts with no quit count and no script.
 */
#include <gtest/gtest.h>

#include "headless.h"
#include "kit/input.h"
#include "kit/window.h"
#include "lifecycle.h"

namespace {

namespace platform = kit::platform;

class Pump : public ::testing::Test {
 protected:
  void Use(kit::headless::Settings settings) {
    kit::headless::SetCurrent(std::move(settings));
    platform::WindowReset();
    platform::InputTickBegins(0);
  }
  void TearDown() override { Use(kit::headless::Settings{}); }
};

TEST_F(Pump, QuitAfterFailsFromThatTickOnAndStaysFailed) {
  kit::headless::Settings settings;
  settings.quitAfter = 3;
  Use(std::move(settings));
  EXPECT_EQ(kit::PumpMessages(), 0);   // tick 1
  EXPECT_EQ(kit::PumpMessages(), 0);   // tick 2
  // With quitAfter 3 the third pump is the one that fails, and Ticks() still counts it as tick 3.
  EXPECT_EQ(kit::PumpMessages(), -1);  // tick 3
  EXPECT_EQ(platform::Ticks(), 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(kit::PumpMessages(), -1);
  EXPECT_TRUE(platform::WindowClosed());
}

TEST_F(Pump, QuitAfterZeroFailsTheFirstPump) {
  kit::headless::Settings settings;
  settings.quitAfter = 0;
  Use(std::move(settings));
  EXPECT_EQ(kit::PumpMessages(), -1);
}

TEST_F(Pump, ScriptReplacesInputTickByTick) {
  kit::headless::Settings settings;
  std::string error;
  // Each script line names a tick or a tick range, then what is held: ESC at tick 0, then Z with
  // pad 2 at 0x30 on ticks 2 and 3. Pad 1 stays 0 throughout.
  ASSERT_TRUE(kit::headless::ParseInputScript("0 ESC\n2-3 Z pad2=0x30\n", settings.script, error));
  settings.hasScript = true;
  Use(std::move(settings));
  uint8_t keys[256];
  const int expectZ[] = {0, 0, 1, 1, 0};
  for (int tick = 0; tick < 5; ++tick) {
    ASSERT_EQ(platform::Ticks(), tick);
    kit::ReadKeyboardState(keys);
    EXPECT_EQ(keys[0x01], tick == 0 ? 1 : 0) << tick;
    EXPECT_EQ(keys[0x2C], expectZ[tick]) << tick;
    EXPECT_EQ(kit::ReadPadState(2), expectZ[tick] ? 0x30 : 0) << tick;
    EXPECT_EQ(kit::ReadPadState(1), 0);
    kit::PumpMessages();
  }
}

}  // namespace
