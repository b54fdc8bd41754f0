// Runs the real program headless in a scratch copy of a data root: scripted input, its battle
// trace, captured frames and its exit status. Shared by the end-to-end cases and the soak run.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// The sample option.ini's buttons: directions on bits 0..3, A B C on 4..6, Start on 13.
enum PadBit : unsigned {
  kDown = 0x1,
  kLeft = 0x2,
  kRight = 0x4,
  kUp = 0x8,
  kA = 0x10,
  kB = 0x20,
  kC = 0x40,
  kStart = 0x2000,
};

// The "Config" section every scratch option.ini carries.
constexpr const char kPadConfig[] =
    "[Config]\r\nPad_Down=0\r\nPad_Left=1\r\nPad_Right=2\r\nPad_Up=3\r\nPad_A=4\r\nPad_B=5\r\n"
    "Pad_C=6\r\nPad_Start=13\r\n";

struct Layout {
  const char* name;
  const char* root;
};
inline void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }
// The loose and the packed data root the build writes.
const std::vector<Layout>& Layouts();

struct FighterRow {
  int motion, frame, x, y, life, gauge, facing, hitStop, ko, objects;
};
// One line of KORVANE_TRACE: one battle frame.
struct TraceRow {
  int64_t tick;
  int frameCounter, phase, nextPhase, fightRunning, round, roundWinsP1, roundWinsP2, cameraX;
  FighterRow p1, p2;
};
bool ParseTraceRow(const std::string& line, TraceRow* row);

// KORVANE_INPUT text. Presses last four ticks: two frames of a menu, which reads every other tick.
class InputScript {
 public:
  InputScript() = default;
  explicit InputScript(std::string text) : text_(std::move(text)) {}
  InputScript& Hold(int64_t from, int64_t to, const std::string& tokens);
  InputScript& Pad1(int64_t at, unsigned bits) { return Pad(1, at, bits); }
  InputScript& Pad2(int64_t at, unsigned bits) { return Pad(2, at, bits); }
  InputScript& Pad(int player, int64_t at, unsigned bits, int64_t ticks = 4);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
bool ReadPng(const fs::path& path, Image* out);

// The highlighted row of a list menu of `count` items on screen, or -1 when no row stands out.
int HighlightedRow(const Image& frame, int count);

// A hang guard, never a measure: the longest run of a case takes well under a minute on a quiet
// machine, so this leaves room for one many times slower and busy, while three runs of a case
// still end inside their test's limit of 1500 s (tests/e2e/CMakeLists.txt).
constexpr int kHangGuardSeconds = 480;

struct RunOptions {
  std::vector<std::string> env;  // extra NAME=VALUE entries
  int hangGuardSeconds = kHangGuardSeconds;
  // Called for every trace row as it is written; returning true kills the program (a probe).
  std::function<bool(const TraceRow&, pid_t)> onRow;
};
struct RunResult {
  int status = 0;  // exit code; -signal when killed by one; -1000 when the hang guard ended it
  bool stopped = false;  // onRow asked to stop
  std::vector<TraceRow> trace;
};

// A scratch copy of one data root with an option.ini of the test's own (kOptionIni with the
// given WinCount); removed unless the case failed.
class ScratchGame {
 public:
  ScratchGame(const fs::path& root, const std::string& name, int winCount);
  ~ScratchGame();
  ScratchGame(const ScratchGame&) = delete;
  ScratchGame& operator=(const ScratchGame&) = delete;

  RunResult Run(const InputScript& script, const RunOptions& options = {});
  // The captured frame of the first presented tick in at..at+3 (menus present every other tick).
  bool FrameNear(int64_t at, Image* out) const;
  std::vector<std::string> ReplayFiles() const;
  const fs::path& Dir() const { return dir_; }
  std::string ReadFile(const std::string& name) const;

 private:
  fs::path dir_;
};

// Capture list for KORVANE_CAPTURE_FRAMES: each tick and the three after it.
std::string CaptureTicks(const std::vector<int64_t>& ticks);

// The winner screen's prompt opens in the frame whose wait passes 85 of its 200 ticks.
constexpr int64_t kPromptAfterWinnerStart = 171;

}  // namespace e2e
