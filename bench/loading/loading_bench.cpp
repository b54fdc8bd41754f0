// Loading both fighters and "System" as the select hands them over: command lists, motion sets
// with every frame picture behind the loading screen (its presents do not wait for the vertical
// blank), rules. Reads the data root KORVANE_BENCH_DATA (default: the generated sample data);
// when that root holds no fighter sets, stand-in sets of the same shape are written and used.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/fighter_load.h"
#include "game/objects.h"
#include "kit/kit.h"

namespace {

namespace fs = std::filesystem;

const char* const kSetNames[] = {"Nerevi", "Velka", "System"};

struct StandInShape {
  int pictures;
  int palettes;
  int width, height;
};

// A fighter's frames and the effect pictures of the system set, as large as the sample art.
constexpr StandInShape kFighterShape = {240, 2, 200, 240};
constexpr StandInShape kSystemShape = {60, 1, 160, 160};

fs::path DataRoot() {
  const char* env = std::getenv("KORVANE_BENCH_DATA");
  return env != nullptr ? fs::path(env) : fs::path(KORVANE_DATA_DIR);
}

// Through the platform's file layer, so sets inside "data.pac" count as well.
bool HasSets() {
  for (const char* name : kSetNames) {
    char path[64];
    std::snprintf(path, sizeof path, "./data/%s/%s.ha1", name, name);
    if (kit::FileQuerySize(path) <= 0) return false;
  }
  return true;
}

// A soft disc with a few bands, so the picture compresses like drawn art and not like a flat fill.
void WriteSprite(const fs::path& path, int width, int height, int seed) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      int dx = x - width / 2, dy = y - height / 2;
      bool inside = dx * dx * 4 + dy * dy * 3 < width * height;
      p[0] = static_cast<uint8_t>(x * 3 + seed * 17);
      p[1] = static_cast<uint8_t>((y / 8) * 40 + seed);
      p[2] = static_cast<uint8_t>((x ^ y) + seed * 5);
      p[3] = inside ? 255 : 0;
    }
  }
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
}

// 100 motions of 2..10 frames naming the pictures in turn, so each is shared by a few frames.
void WriteStandInSet(const fs::path& data, const char* name, const StandInShape& shape) {
  fs::path folder = data / name;
  auto set = std::make_unique<MotionSet>();
  std::memset(static_cast<void*>(set.get()), 0, sizeof *set);
  std::snprintf(set->name, sizeof set->name, "%s", name);
  int next = 0;
  for (int m = 0; m < kMotionsPerSet; ++m) {
    for (int f = 0; f < 2 + m % 9; ++f) {
      MotionFrame& frame = set->motions[m].frames[f];
      frame.duration = 4;
      std::snprintf(frame.sprite.file, sizeof frame.sprite.file, "f%03d", next++ % shape.pictures);
    }
  }
  for (int palette = 0; palette < shape.palettes; ++palette) {
    fs::create_directories(folder / std::to_string(palette));
    for (int i = 0; i < shape.pictures; ++i) {
      char stem[16];
      std::snprintf(stem, sizeof stem, "f%03d.png", i);
      WriteSprite(folder / std::to_string(palette) / stem, shape.width, shape.height, i + palette);
    }
  }
  std::ofstream(folder / (std::string(name) + ".ha1"), std::ios::binary)
      .write(reinterpret_cast<const char*>(set.get()), sizeof *set);
}

// A scratch folder that sees everything of the data root (folders or archives) and, when the root
// has no fighter sets, stand-ins in their place.
fs::path PrepareWorkspace(bool* standIns) {
  fs::path root = fs::absolute(DataRoot());
  fs::path work = fs::temp_directory_path() / ("korvane-loading-bench-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  if (fs::exists(root)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
      fs::create_symlink(entry.path(), work / entry.path().filename());
    }
  }
  fs::current_path(work);
  *standIns = !HasSets();
  if (*standIns) {
    fs::remove(work / "data");
    WriteStandInSet(work / "data", "Nerevi", kFighterShape);
    WriteStandInSet(work / "data", "Velka", kFighterShape);
    WriteStandInSet(work / "data", "System", kSystemShape);
  }
  return work;
}

int FramesWithPictures(const MotionSet& set) {
  int count = 0;
  for (const Motion& motion : set.motions) {
    for (const MotionFrame& frame : motion.frames) count += frame.sprite.image > 0;
  }
  return count;
}

long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

void BM_SetupFighters(benchmark::State& state) {
  SelectCursor p1 = {}, p2 = {};
  p1.chosenSlot = 0;
  p2.chosenSlot = 1;
  for (auto _ : state) SetupFighters(p1, p2);
  state.counters["p1_frames_with_pictures"] = FramesWithPictures(P1MotionSet);
  state.counters["p2_frames_with_pictures"] = FramesWithPictures(P2MotionSet);
  state.counters["system_frames_with_pictures"] = FramesWithPictures(SystemMotionSet);
  state.counters["peak_rss_MiB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
}

// The loading screen's own share: both sides' 200 frames with no set to read.
void BM_LoadingScreenAlone(benchmark::State& state) {
  auto set = std::make_unique<MotionSet>();
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      std::memset(static_cast<void*>(set.get()), 0, sizeof *set);
      LoadMotionSet(*set, 0, 1);
    }
  }
}

BENCHMARK(BM_SetupFighters)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoadingScreenAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("KORVANE_VIDEO", "headless", 0);
  setenv("KORVANE_LOCK", "off", 0);
  if (kit::KitInit() != 0 || kit::SetDrawTarget(kit::kBackBuffer) != 0) return 1;
  kit::SetArchiveExtension("pac");
  kit::SetArchiveKey(KORVANE_ARCHIVE_KEY);
  kit::SetDefaultFontSize(30);
  kit::SetDefaultFontWeight(3);
  kit::SetDefaultFontStyle(3);
  kit::SetDepthTest(1);
  kit::SetDepthWrite(1);
  bool standIns = false;
  fs::path work = PrepareWorkspace(&standIns);
  std::printf("fighter sets: %s\n", standIns ? "stand-ins" : DataRoot().c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kit::KitShutdown();
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(work);
  return 0;
}
