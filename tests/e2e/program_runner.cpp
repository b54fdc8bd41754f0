/*
 * Drives the real game as a child process inside a scratch copy of its data. Run writes the input
 * script, forks and execs the program with environment variables naming the input and trace files,
 * and tails the trace while it runs. TraceTail and ParseTraceRow turn trace lines into TraceRows,
 * which an onRow callback may use to kill the program early. After Run returns, FrameNear,
 * ReadFile and ReplayFiles read the frames, option.ini and replays the program left in the
 * directory that ScratchGame owns.
 */
#include "program_runner.h"

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

const std::vector<Layout>& Layouts() {
  // The same data as loose files and as packed archives; the list is built on the first call.
  static const std::vector<Layout> layouts = {{"loose", KORVANE_BINARY_DIR "/data"},
                                              {"packed", KORVANE_BINARY_DIR "/data-pac"}};
  return layouts;
}

// A row is 29 space-separated integers: the tick, eight match fields, then ten per fighter.
// Headers and truncated lines give fewer fields and so return false.
bool ParseTraceRow(const std::string& line, TraceRow* row) {
  long long tick = 0;
  FighterRow& a = row->p1;
  FighterRow& b = row->p2;
  const int fields = std::sscanf(
      line.c_str(),
      "%lld %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d",
      &tick, &row->frameCounter, &row->phase, &row->nextPhase, &row->fightRunning, &row->round,
      &row->roundWinsP1, &row->roundWinsP2, &row->cameraX, &a.motion, &a.frame, &a.x, &a.y,
      &a.life, &a.gauge, &a.facing, &a.hitStop, &a.ko, &a.objects, &b.motion, &b.frame, &b.x, &b.y,
      &b.life, &b.gauge, &b.facing, &b.hitStop, &b.ko, &b.objects);
  row->tick = tick;
  return fields == 29;
}

InputScript& InputScript::Hold(int64_t from, int64_t to, const std::string& tokens) {
  text_ += std::to_string(from) + "-" + std::to_string(to) + " " + tokens + "\n";
  return *this;
}

// Holds the bits for ticks ticks inclusive: at 100 for 2 ticks writes "100-101 pad1=0x..." with
// the bits in hex.
InputScript& InputScript::Pad(int player, int64_t at, unsigned bits, int64_t ticks) {
  char tokens[32];
  std::snprintf(tokens, sizeof tokens, "pad%d=0x%x", player, bits);
  return Hold(at, at + ticks - 1, tokens);
}

bool ReadPng(const fs::path& path, Image* out) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set after the header is read, so libpng converts any source to packed 3-byte
  // RGB; PNG_IMAGE_SIZE is then width*height*3.
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

// The bar is white at half opacity over a box that halves a background dimmed to at most 115, so
// its rows are far brighter than the others; the strip left of the texts shows it on any screen.
int HighlightedRow(const Image& frame, int count) {
  // A menu of count rows is centered vertically: 6 rows give top = (15-6)*16 = 144. Each row is 32
  // pixels tall, and its inner 24 lines over x 114 to 189 are averaged.
  const int top = (15 - count) * 16;
  std::vector<double> brightness;
  for (int row = 0; row < count; ++row) {
    double sum = 0;
    int pixels = 0;
    for (int y = top + 32 * row + 4; y < top + 32 * row + 28; ++y) {
      for (int x = 114; x < 190; ++x, ++pixels) {
        const uint8_t* p = frame.At(x, y);
        sum += p[0] + p[1] + p[2];
      }
    }
    brightness.push_back(sum / (3.0 * pixels));
  }
  int best = 0;
  for (int row = 1; row < count; ++row) best = brightness[row] > brightness[best] ? row : best;
  for (int row = 0; row < count; ++row) {
    // Unless the brightest row beats every other by at least 50 levels, no row counts as
    // highlighted and the result is -1.
    if (row != best && brightness[best] - brightness[row] < 50) return -1;
  }
  return best;
}

ScratchGame::ScratchGame(const fs::path& root, const std::string& name, int winCount) {
  // The process id keeps parallel test runs apart; a directory left from an earlier run is removed
  // first.
  dir_ = fs::temp_directory_path() / ("korvane-e2e-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir_);
  fs::copy(root, dir_, fs::copy_options::recursive);
  // option.ini gets CRLF line ends, with kPadConfig appended after WinCount.
  std::ofstream(dir_ / "option.ini", std::ios::binary)
      << "[Option]\r\nBGMvolume=0\r\nSEvolume=0\r\nWindowSizeRate=0\r\nWinCount=" << winCount
      << "\r\n"
      << kPadConfig;
}

ScratchGame::~ScratchGame() {
  // After a failure the directory stays, so its frames and trace can be inspected.
  if (!testing::Test::HasFailure()) fs::remove_all(dir_);
}

std::string ScratchGame::ReadFile(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// Reads the complete lines a running program has added to its trace so far.
class TraceTail {
 public:
  explicit TraceTail(fs::path path) : path_(std::move(path)) {}
  template <typename Each>
  void Poll(Each each) {
    // The program may not have created the trace yet, so the open is retried on every poll.
    if (!in_.is_open()) {
      in_.open(path_, std::ios::binary);
      if (!in_.is_open()) return;
    }
    // Clears the end-of-file state from the previous poll so reading resumes from where the
    // program has since appended.
    in_.clear();
    char buffer[4096];
    while (in_.read(buffer, sizeof buffer) || in_.gcount() > 0) {
      pending_.append(buffer, static_cast<size_t>(in_.gcount()));
    }
    // Only lines ended by '\n' are passed on; a partial last line stays in pending_ until the rest
    // arrives.
    size_t start = 0;
    for (size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
      each(pending_.substr(start, end - start));
    }
    pending_.erase(0, start);
  }

 private:
  fs::path path_;
  std::ifstream in_;
  std::string pending_;
};

}  // namespace

RunResult ScratchGame::Run(const InputScript& script, const RunOptions& options) {
  std::ofstream(dir_ / "input.txt") << script.Text();
  // Removing the old trace keeps rows from a previous run out of this result.
  fs::remove(dir_ / "trace.tsv");
  std::vector<std::string> env = {"KORVANE_INPUT=input.txt", "KORVANE_TRACE=trace.tsv"};
  env.insert(env.end(), options.env.begin(), options.env.end());
  const pid_t child = fork();
  if (child == 0) {
    // The child runs in the scratch directory so input.txt and trace.tsv resolve there; exit code
    // 127 means chdir or exec failed.
    if (chdir(dir_.c_str()) != 0) _exit(127);
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    execl(KORVANE_EXE, "korvane", static_cast<char*>(nullptr));
    _exit(127);
  }
  RunResult result;
  TraceTail tail(dir_ / "trace.tsv");
  auto collect = [&](const std::string& line) {
    TraceRow row{};
    // Once stopped, later lines are ignored; lines that do not parse are skipped.
    if (result.stopped || !ParseTraceRow(line, &row)) return;
    result.trace.push_back(row);
    // When onRow returns true the program is killed at once, so the trace ends with that row.
    if (options.onRow && options.onRow(row, child)) {
      result.stopped = true;
      kill(child, SIGKILL);
    }
  };
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.hangGuardSeconds);
  int status = 0;
  // Polls the trace every 10 ms until the child exits; past the hang guard it is killed, a failure
  // is recorded and status becomes -1000.
  while (waitpid(child, &status, WNOHANG) == 0) {
    tail.Poll(collect);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the program was still running after " << options.hangGuardSeconds
                    << " s, the hang guard; last traced tick "
                    << (result.trace.empty() ? -1 : result.trace.back().tick);
      result.status = -1000;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A last poll picks up rows written just before exit, but not after an early stop.
  if (!result.stopped) tail.Poll(collect);
  // A normal exit gives its exit code and death by a signal its negated number, so an early stop
  // by SIGKILL reports -9.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return result;
}

bool ScratchGame::FrameNear(int64_t at, Image* out) const {
  // Takes the first captured frame from at to at+3, matching the four ticks CaptureTicks requests;
  // tick 57 is frame-000057.png.
  for (int64_t tick = at; tick < at + 4; ++tick) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(tick));
    if (fs::exists(dir_ / name)) return ReadPng(dir_ / name, out);
  }
  return false;
}

std::vector<std::string> ScratchGame::ReplayFiles() const {
  std::vector<std::string> names;
  // The replay directory must exist, since directory_iterator throws otherwise; sorting puts the
  // rounds of one match in order.
  for (const auto& entry : fs::directory_iterator(dir_ / "replay")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each tick expands to four consecutive ticks: {57} gives "57,58,59,60", and {10,20} gives
// "10,11,12,13,20,21,22,23".
std::string CaptureTicks(const std::vector<int64_t>& ticks) {
  std::string list;
  for (int64_t tick : ticks) {
    for (int64_t t = tick; t < tick + 4; ++t) {
      if (!list.empty()) list += ',';
      list += std::to_string(t);
    }
  }
  return list;
}

}  // namespace e2e
