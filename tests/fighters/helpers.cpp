/*
 * Gives the fighter data tests throwaway folders and a small fighter source. ScratchDir creates a
 * folder under the system temporary folder, named with a random number. Write places files in it
 * and makes any subfolders a name needs. The destructor deletes the whole tree. ContentDir builds
 * paths into the real content folder under the source tree.
 */
#include "helpers.h"

#include <fstream>
#include <random>

namespace fighters_test {

ScratchDir::ScratchDir() {
  std::random_device rd;
  path_ = (std::filesystem::temp_directory_path() / ("korvane-fighters-" + std::to_string(rd()))).string();
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() { std::filesystem::remove_all(path_); }

void ScratchDir::Write(const std::string& name, const std::string& text) const {
  std::filesystem::create_directories(std::filesystem::path(path_ + "/" + name).parent_path());
  // Opened in binary mode so the text lands byte for byte, and an existing file of that name is
  // replaced.
  std::ofstream(path_ + "/" + name, std::ios::binary) << text;
}

std::string ContentDir(const std::string& name) { return std::string(KORVANE_SOURCE_DIR) + "/content/" + name; }

const char* kFighterToml = "name = \"Tester\"\npalettes = 2\nsprite_offset = [0, -140]\n";

// The second stand frame jumps back to the frame named loop, so standing repeats; the jab's last
// frame returns to motion stand.
const char* kMotionsToml = R"(
[shape.stand]
body = [-28, -220, 28, 0]
hurt = [[-30, -240, 30, 0]]

[[motion]]
number = 0
name = "stand"
  [[motion.frame]]
  name = "loop"
  shape = "stand"
  sprite = "stand0"
  duration = 10
  free = true
  vel_x = 0
  [[motion.frame]]
  shape = "stand"
  sprite = "stand1"
  duration = 10
  free = true
  next = "frame"
  to = "loop"

[[motion]]
number = 50
name = "jab"
  [motion.attack]
  damage = 300
  [[motion.frame]]
  shape = "stand"
  sprite = "jab0"
  duration = 3
  [[motion.frame]]
  shape = "stand"
  sprite = "jab1"
  duration = 3
  attack_hits = 1
  hit = [[20, -200, 90, -170]]
  [[motion.frame]]
  shape = "stand"
  sprite = "jab0"
  duration = 6
  next = "motion"
  to = "stand"
)";

const char* kCommandsToml = R"(
[[command]]
input = "A"
motion = "jab"
flags = ["stand"]
)";

const char* kAiToml = R"(
guard_rate = 10
[[rule]]
name = "jab"
dx = [0, 100]
weight = 10
steps = [{ dir = 0, button = "A" }, { dir = 0, hold = 20, end = true }]
)";

}  // namespace fighters_test
