// Runs the real program headless with scripted input and looks at what it leaves behind: its exit
// code, the frames it captured and "./option.ini".
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace e2e {
namespace {

class EndToEnd : public testing::Test {
 protected:
  // Every test starts from a fresh scratch copy of the data named after the test, with WinCount=1
  // in its option.ini.
  ScratchGame game_{KORVANE_DATA_DIR,
                    testing::UnitTest::GetInstance()->current_test_info()->name(), 1};
};

int CountPixels(const Image& image, int x1, int y1, int x2, int y2, bool (*test)(const uint8_t*)) {
  int count = 0;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) count += test(image.At(x, y));
  }
  return count;
}

bool IsBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
// Neutral grey: all three channels equal and between 120 and 136.
bool IsBarGrey(const uint8_t* p) {
  return p[0] >= 120 && p[0] <= 136 && p[1] == p[0] && p[2] == p[0];
}

TEST_F(EndToEnd, ShowsTheTitleMenu) {
  RunOptions options;
  // Frames 57 to 60 are captured and the program quits after tick 64; FrameNear(57) accepts the
  // first of those that exists.
  options.env = {"KORVANE_CAPTURE=" + game_.Dir().string(), "KORVANE_CAPTURE_FRAMES=57,58,59,60",
                 "KORVANE_QUIT_AFTER=64"};
  ASSERT_EQ(game_.Run(InputScript(), options).status, 0);
  Image frame;
  ASSERT_TRUE(game_.FrameNear(57, &frame));
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  // Six items: rows from y 144, 32 pixels each; the highlight bar on "VERSUS CPU" from x 110 to
  // 530.
  EXPECT_TRUE(IsBlack(frame.At(20, 20)));
  EXPECT_TRUE(IsBlack(frame.At(620, 460)));
  // Every pixel inside the bar's rectangle must be the bar grey, and the box below and beside the
  // items must be entirely black.
  EXPECT_EQ(CountPixels(frame, 112, 146, 200, 174, IsBarGrey), 88 * 28) << "highlight bar";
  EXPECT_EQ(CountPixels(frame, 102, 180, 200, 330, IsBlack), 98 * 150) << "box beside the items";
  // Anything neither black nor bar grey counts as drawn text.
  auto lit = [](const uint8_t* p) { return !IsBlack(p) && !IsBarGrey(p); };
  EXPECT_GT(CountPixels(frame, 220, 144, 420, 176, lit), 100) << "VERSUS CPU";
  EXPECT_GT(CountPixels(frame, 190, 80, 450, 112, lit), 100) << "the title";
  EXPECT_GT(CountPixels(frame, 250, 304, 390, 336, lit), 50) << "EXIT";
}

TEST_F(EndToEnd, OptionScreenSavesWinCount) {
  // Presses are held for two ticks: menus read input on every other tick.
  const InputScript script(
      "# title menu: down to OPTION\n"
      "60-61 J\n64-65 J\n68-69 J\n72-73 J\n76-77 Z\n"
      "# option screen: down to Win Count, one step right, A\n"
      "130-131 J\n134-135 J\n138-139 J\n142-143 K\n146-147 Z\n"
      "# title menu again, on OPTION: down to EXIT\n"
      "200-201 J\n204-205 Z\n");
  // WinCount starts at 1, so one step right gives 2; the other settings and kPadConfig must
  // survive the save unchanged.
  ASSERT_EQ(game_.Run(script).status, 0);
  std::string ini = game_.ReadFile("option.ini");
  EXPECT_NE(ini.find("WinCount=2"), std::string::npos) << ini;
  EXPECT_NE(ini.find("BGMvolume=0"), std::string::npos) << ini;
  EXPECT_NE(ini.find(kPadConfig), std::string::npos) << ini;
}

TEST_F(EndToEnd, ExitEndsTheProgram) {
  // Five downs reach EXIT from the first item; leaving that way saves nothing, so option.ini stays
  // exactly as ScratchGame wrote it.
  const InputScript script("60-61 J\n64-65 J\n68-69 J\n72-73 J\n76-77 J\n80-81 Z\n");
  std::string before = game_.ReadFile("option.ini");
  EXPECT_EQ(game_.Run(script).status, 0);
  EXPECT_EQ(game_.ReadFile("option.ini"), before);
}

TEST_F(EndToEnd, QuitAfterEndsTheProgram) {
  // A quit after only one tick must still end with status 0.
  for (const char* quit : {"KORVANE_QUIT_AFTER=30", "KORVANE_QUIT_AFTER=1"}) {
    RunOptions options;
    options.env = {quit};
    EXPECT_EQ(game_.Run(InputScript(), options).status, 0) << quit;
  }
}

}  // namespace
}  // namespace e2e
