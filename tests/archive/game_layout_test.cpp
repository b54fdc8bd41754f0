/*
 * Runs the built game headless twice, once over the loose sample data and once over its packed
 * copy, and requires the three captured frames to be byte-identical. Each run works in its own
 * scratch copy under the fixture's temporary root. The test is compiled only when the executable
 * path is defined at build time.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "layer_fixture.h"

namespace fs = std::filesystem;

namespace archive_test {
namespace {

#ifdef KORVANE_EXE
// Runs the game headless in a copy of one layout, choosing the first item of the title menu, and
// returns the captured frames' bytes.
std::vector<Bytes> RunGame(const std::string& layout, const std::string& scratch) {
  // Copying first keeps the game's capture output and input file inside the scratch folder, not in
  // the build's data.
  fs::copy(layout, scratch, fs::copy_options::recursive);
  WriteHostFile(scratch + "/input.txt", std::string("76-77 Z\n"));
  pid_t child = fork();
  if (child == 0) {
    // The child moves into the scratch copy so the game resolves its relative data paths there;
    // exit code 127 marks a failed chdir or exec.
    if (chdir(scratch.c_str()) != 0) _exit(127);
    setenv("KORVANE_CAPTURE", scratch.c_str(), 1);
    setenv("KORVANE_CAPTURE_FRAMES", "60,101,301", 1);
    // Quitting at 310 comes after the last capture frame, 301, so all three captures are written
    // before exit.
    setenv("KORVANE_QUIT_AFTER", "310", 1);
    setenv("KORVANE_INPUT", "input.txt", 1);
    execl(KORVANE_EXE, "korvane", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The run must end with a normal exit and status 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << layout;
  std::vector<Bytes> frames;
  for (const char* frame : {"/frame-000060.png", "/frame-000101.png", "/frame-000301.png"})
    frames.push_back(ReadHostFile(scratch + frame));
  return frames;
}

class GameLayoutTest : public LayerTest {};

TEST_F(GameLayoutTest, PackedSampleDataShowsTheSameFramesAsLooseFiles) {
  const std::string build = KORVANE_BINARY_DIR;
  std::vector<Bytes> loose = RunGame(build + "/data", root_ + "/loose");
  std::vector<Bytes> packed = RunGame(build + "/data-pac", root_ + "/packed");
  for (size_t i = 0; i < loose.size(); ++i) {
    // An empty loose frame means no capture happened; without this check, two missing frames would
    // compare equal.
    ASSERT_FALSE(loose[i].empty()) << "frame " << i;
    EXPECT_TRUE(loose[i] == packed[i]) << "frame " << i;
  }
}
#endif

}  // namespace
}  // namespace archive_test
