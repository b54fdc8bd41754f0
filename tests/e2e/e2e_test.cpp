// Runs the real program headless with scripted input and looks at what it leaves behind: its exit
// code, the frames it captured and "./option.ini".
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char kConfig[] =
    "[Config]\r\nPad_Down=0\r\nPad_Left=1\r\nPad_Right=2\r\nPad_Up=3\r\nPad_A=4\r\nPad_B=5\r\n"
    "Pad_C=6\r\nPad_Start=11\r\n";

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool ReadPng(const fs::path& path, Image* out) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch copy of the sample data with an "./option.ini" of the test's own.
class EndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("korvane-e2e-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::copy(KORVANE_DATA_DIR, dir_, fs::copy_options::recursive);
    std::ofstream(dir_ / "option.ini", std::ios::binary)
        << "[Option]\r\nBGMvolume=0\r\nSEvolume=0\r\nWindowSizeRate=0\r\nWinCount=1\r\n"
        << kConfig;
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  void WriteInput(const std::string& script) { std::ofstream(dir_ / "input.txt") << script; }

  // Runs the program in the scratch folder; -1000 when it had to be killed.
  int Run(const std::vector<std::string>& env, int timeoutSeconds = 60) {
    pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
      execl(KORVANE_EXE, "korvane", static_cast<char*>(nullptr));
      _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1000;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  fs::path dir_;
};

int CountPixels(const Image& image, int x1, int y1, int x2, int y2, bool (*test)(const uint8_t*)) {
  int count = 0;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) count += test(image.At(x, y));
  }
  return count;
}

bool IsBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
bool IsBarGrey(const uint8_t* p) {
  return p[0] >= 120 && p[0] <= 136 && p[1] == p[0] && p[2] == p[0];
}

TEST_F(EndToEnd, ShowsTheTitleMenu) {
  ASSERT_EQ(Run({"KORVANE_CAPTURE=" + dir_.string(), "KORVANE_CAPTURE_FRAMES=57,58,59,60",
                 "KORVANE_QUIT_AFTER=64"}),
            0);
  Image frame;
  ASSERT_TRUE(ReadPng(dir_ / "frame-000060.png", &frame) ||
              ReadPng(dir_ / "frame-000059.png", &frame));
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  // Six items: rows from y 144, 32 pixels each; the highlight bar on "VERSUS CPU" from x 110 to
  // 530.
  EXPECT_TRUE(IsBlack(frame.At(20, 20)));
  EXPECT_TRUE(IsBlack(frame.At(620, 460)));
  EXPECT_EQ(CountPixels(frame, 112, 146, 200, 174, IsBarGrey), 88 * 28) << "highlight bar";
  EXPECT_EQ(CountPixels(frame, 102, 180, 200, 330, IsBlack), 98 * 150) << "box beside the items";
  auto lit = [](const uint8_t* p) { return !IsBlack(p) && !IsBarGrey(p); };
  EXPECT_GT(CountPixels(frame, 220, 144, 420, 176, lit), 100) << "VERSUS CPU";
  EXPECT_GT(CountPixels(frame, 190, 80, 450, 112, lit), 100) << "the title";
  EXPECT_GT(CountPixels(frame, 250, 304, 390, 336, lit), 50) << "EXIT";
}

TEST_F(EndToEnd, OptionScreenSavesWinCount) {
  // Presses are held for two ticks: menus read input on every other tick.
  WriteInput(
      "# title menu: down to OPTION\n"
      "60-61 J\n64-65 J\n68-69 J\n72-73 J\n76-77 Z\n"
      "# option screen: down to Win Count, one step right, A\n"
      "130-131 J\n134-135 J\n138-139 J\n142-143 K\n146-147 Z\n"
      "# title menu again, on OPTION: down to EXIT\n"
      "200-201 J\n204-205 Z\n");
  ASSERT_EQ(Run({"KORVANE_INPUT=" + (dir_ / "input.txt").string()}), 0);
  std::string ini = ReadText(dir_ / "option.ini");
  EXPECT_NE(ini.find("WinCount=2"), std::string::npos) << ini;
  EXPECT_NE(ini.find("BGMvolume=0"), std::string::npos) << ini;
  EXPECT_NE(ini.find(kConfig), std::string::npos) << ini;
}

TEST_F(EndToEnd, ExitEndsTheProgram) {
  WriteInput("60-61 J\n64-65 J\n68-69 J\n72-73 J\n76-77 J\n80-81 Z\n");
  std::string before = ReadText(dir_ / "option.ini");
  EXPECT_EQ(Run({"KORVANE_INPUT=" + (dir_ / "input.txt").string()}, 30), 0);
  EXPECT_EQ(ReadText(dir_ / "option.ini"), before);
}

TEST_F(EndToEnd, QuitAfterEndsTheProgram) {
  EXPECT_EQ(Run({"KORVANE_QUIT_AFTER=30"}, 30), 0);
  EXPECT_EQ(Run({"KORVANE_QUIT_AFTER=1"}, 30), 0);
}

}  // namespace
