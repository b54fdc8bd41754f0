// A battle-like frame through the compositor, and PNG loading of sprite-sized pictures.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "picture.h"
#include "surface.h"

namespace {

using kit::ImageHandle;

// A figure-like picture: an opaque body with soft edges inside a clear frame.
kit::picture::Picture MakeSprite(int width, int height, int seed) {
  kit::picture::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.opaque = false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The body's centre sits at half the width and 55% of the height. The divisors make r reach
      // 1 at 40% of the width and 45% of the height from it, so the body spans 80% by 90% of the
      // picture, and the sine term ripples its edge.
      const double dx = (x - width * 0.5) / (width * 0.4);
      const double dy = (y - height * 0.55) / (height * 0.45);
      const double r = dx * dx + dy * dy + 0.1 * std::sin((x + seed) * 0.3) * std::cos(y * 0.2);
      // Alpha is 255 where r is below 0.9 and falls linearly to 0 across 0.9..1.0; r 0.95 gives
      // 0.05 * 2550 = 127. Beyond 1.0 it is 0.
      const uint32_t alpha = r < 0.9 ? 255 : r < 1.0 ? uint32_t((1.0 - r) * 2550) : 0;
      // Blue is always 0x40..0x7F, so an opaque pixel is never pure black.
      const uint32_t rgb = uint32_t((x * 3 + seed) & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                           (uint32_t((x ^ y) & 0x3F) + 0x40);
      // Clear pixels also drop their colour, so every fully transparent pixel is the word 0.
      picture.pixels.push_back(alpha << 24 | (alpha ? rgb : 0));
    }
  }
  return picture;
}

// Every pixel has alpha 0xFF, with red and green following x and y and wrapping every 256 pixels.
kit::picture::Picture MakeOpaque(int width, int height) {
  kit::picture::Picture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.pixels.push_back(0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                               uint32_t((x + y) & 0xFF));
    }
  }
  return picture;
}

// Registers seven pictures when constructed and draws a fixed battle-like frame from them. The
// benchmarks create it right after DeleteAllImages and call it again at the end, so the handles do
// not pile up between runs.
struct BattleScene {
  ImageHandle stage, fighter[2], effect, glyph, gaugeFrame, lifeBar;

  BattleScene() {
    stage = kit::picture::Add(MakeOpaque(1120, 500));
    fighter[0] = kit::picture::Add(MakeSprite(200, 250, 1));
    fighter[1] = kit::picture::Add(MakeSprite(200, 250, 2));
    effect = kit::picture::Add(MakeSprite(96, 96, 3));
    glyph = kit::picture::Add(MakeSprite(20, 32, 4));
    gaugeFrame = kit::picture::Add(MakeSprite(320, 60, 5));
    lifeBar = kit::picture::Add(MakeOpaque(250, 14));
  }

  // Draws a half-alpha, darkened reflection, then the fighter unblended, then an optional flash.
  // The reflection is rotated by pi at y 545, which is 295 mirrored about the ground line at 420,
  // and it takes the opposite mirror flag. The fighter index doubles as that flag.
  void DrawFighter(int i, int x, bool flash) const {
    const int facing = i;
    kit::SetBrightness(0, 0, 0);
    kit::SetBlendMode(kit::kBlendAlpha, 128);
    kit::DrawImageRotatedPivot(x, 2 * 420 - 295, 100, 125, 1.0, M_PI, fighter[i], 1, 1 - facing);
    kit::SetBrightness(255, 255, 255);
    kit::SetBlendMode(kit::kBlendNone, 0);
    kit::DrawImageRotatedPivot(x, 295, 100, 125, 1.0, 0.0, fighter[i], 1, facing);
    if (flash) {
      kit::SetBlendMode(kit::kBlendAdd, 100);
      // The flash draws with depth testing on, after the whole screen and then the fighter's shape
      // have been written to depth, so the red rectangle is tested against what those writes left.
      // The test is switched off again afterwards, whatever it was before.
      kit::SetDepthTest(1);
      kit::DrawBoxToDepth(0, 0, 640, 480, 1, 0);
      kit::DrawImageRotatedToDepth(x, 295, 1.0, 0.0, fighter[i], 1, facing);
      kit::DrawRectangle(0, 0, 640, 480, kit::MakeColor(255, 0, 0), 1);
      kit::SetDepthTest(0);
    }
    kit::SetBlendMode(kit::kBlendNone, 0);
  }

  // Draws two gauge frames (one mirrored), four stretched life bars, 40 glyphs in two rows of 20
  // and a translucent yellow strip. Glyph i = 25 lands at x 130, y 440.
  void DrawHud() const {
    kit::DrawImage(0, 0, gaugeFrame, 1);
    kit::DrawImageMirrored(320, 0, gaugeFrame, 1);
    // The left-side bars list their corners from the anchor leftward, so they extend 180 and 120
    // px to the left of x 300 and 224.
    kit::DrawImageQuad(300, 20, 300 - 180, 20, 300 - 180, 34, 300, 34, lifeBar, 1);
    kit::DrawImageQuad(340, 20, 340 + 200, 20, 340 + 200, 34, 340, 34, lifeBar, 1);
    kit::DrawImageQuad(224, 450, 224 - 120, 450, 224 - 120, 464, 224, 464, lifeBar, 1);
    kit::DrawImageQuad(416, 450, 416 + 90, 450, 416 + 90, 464, 416, 464, lifeBar, 1);
    for (int i = 0; i < 40; ++i) {
      kit::DrawImageRotated(20 + (i % 20) * 20 + 10, 60 + (i / 20) * 380, 1.0, 0.0, glyph, 1, 0);
    }
    kit::SetBlendMode(kit::kBlendAlpha, 160);
    kit::DrawRectangle(100, 440, 540, 446, kit::MakeColor(255, 255, 0), 1);
    kit::SetBlendMode(kit::kBlendNone, 0);
  }

  void DrawFrame(int frame) const {
    kit::surface::Clear();
    // The stage shifts by frame % 7 px, so consecutive frames differ.
    kit::DrawImage(-240 + frame % 7, -20, stage, 0);
    kit::DrawLineSegment(0, 420, 640, 420, 0);
    DrawHud();
    DrawFighter(0, 220, false);
    DrawFighter(1, 420, true);
    kit::SetBlendMode(kit::kBlendAdd, 200);
    for (int i = 0; i < 10; ++i) {
      // Ten effects are drawn at scales 0.6..1.0, with the angle advancing by one radian per frame
      // and every other effect flipped.
      kit::DrawImageRotated(80 + i * 50, 150 + (i % 3) * 60, 0.6 + 0.1 * (i % 5), 0.3 * i + frame,
                            effect, 1, i & 1);
    }
    kit::SetBlendMode(kit::kBlendNone, 0);
  }
};

// Argument 0: the usual battle state, depth test off outside flashes. Argument 1: the test still
// on from start-up (nothing has flashed yet), so every draw is tested and writes depth.
void BM_BattleFrame(benchmark::State& state) {
  // Depth writing stays on for the whole run. The test flag is set again each iteration because
  // the flash inside DrawFrame leaves it off.
  kit::DeleteAllImages();
  const BattleScene scene;
  kit::SetDepthWrite(1);
  int frame = 0;
  for (auto _ : state) {
    kit::SetDepthTest(int(state.range(0)));
    scene.DrawFrame(frame++);
    // Reading one pixel of the colour surface keeps the drawing from being optimized away.
    benchmark::DoNotOptimize(kit::surface::Colour()[320 * 240]);
  }
  kit::DeleteAllImages();
}
BENCHMARK(BM_BattleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A flashing afterimage trail: 25 snapshots, each a picture plus its own full-screen flash.
void BM_FlashTrailFrame(benchmark::State& state) {
  kit::DeleteAllImages();
  const BattleScene scene;
  kit::SetDepthWrite(1);
  for (auto _ : state) {
    kit::surface::Clear();
    // The 25 snapshots step 12 px right from x 150, the last at 438. Each one repeats the whole
    // depth-and-flash sequence, so a frame costs 25 full-screen rectangles and 25 full-screen
    // depth writes.
    for (int i = 0; i < 25; ++i) {
      kit::SetBlendMode(kit::kBlendAlpha, 128);
      kit::DrawImageRotatedPivot(150 + i * 12, 295, 100, 125, 1.0, 0.0, scene.fighter[0], 1, 0);
      kit::SetBlendMode(kit::kBlendAdd, 100);
      kit::SetDepthTest(1);
      kit::DrawBoxToDepth(0, 0, 640, 480, 1, 0);
      kit::DrawImageRotatedToDepth(150 + i * 12, 295, 1.0, 0.0, scene.fighter[0], 1, 0);
      kit::DrawRectangle(0, 0, 640, 480, kit::MakeColor(255, 255, 0), 1);
      kit::SetDepthTest(0);
    }
    kit::SetBlendMode(kit::kBlendNone, 0);
    benchmark::DoNotOptimize(kit::surface::Colour()[320 * 240]);
  }
  kit::DeleteAllImages();
}
BENCHMARK(BM_FlashTrailFrame)->Unit(benchmark::kMillisecond);

// libpng write callback: appends each chunk to the vector that EncodeSprite registered as the io
// pointer.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Nothing to flush, since the output is already in memory.
void NoFlush(png_structp) {}

std::vector<uint8_t> EncodeSprite(int seed) {
  const kit::picture::Picture sprite = MakeSprite(200, 250, seed);
  std::vector<uint8_t> rgba;
  // Repacks the ARGB words into the RGBA byte order that libpng expects for PNG_COLOR_TYPE_RGBA.
  for (uint32_t p : sprite.pixels) {
    rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
  }
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, 200, 250, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Each row is 200 * 4 = 800 bytes, so row y starts at byte y * 800.
  for (int y = 0; y < 250; ++y) png_write_row(png, rgba.data() + y * 200 * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

const std::vector<std::vector<uint8_t>>& SpriteFiles() {
  // The hundred sprites, with seeds 0, 17, ... 1683, are encoded once on the first call and shared
  // by both decode benchmarks. Both call this before their timed loops, so encoding is never
  // timed.
  static const std::vector<std::vector<uint8_t>> files = [] {
    std::vector<std::vector<uint8_t>> made;
    for (int i = 0; i < 100; ++i) made.push_back(EncodeSprite(i * 17));
    return made;
  }();
  return files;
}

// One picture per iteration, cycling through the hundred: the time shown is per picture.
void BM_DecodeSpriteFromMemory(benchmark::State& state) {
  const auto& files = SpriteFiles();
  size_t next = 0;
  for (auto _ : state) {
    // Cycles through the hundred files so that consecutive decodes see different data. Deleting
    // each image right away keeps the table from filling across iterations.
    const auto& file = files[next++ % files.size()];
    const ImageHandle image = kit::picture::LoadFromMemory(file.data(), file.size());
    benchmark::DoNotOptimize(image);
    kit::DeleteImage(image);
  }
}
BENCHMARK(BM_DecodeSpriteFromMemory)->Unit(benchmark::kMillisecond);

// Files read with plain stdio here (the layer's own reader goes through the file table), then
// decoded; one picture per iteration.
void BM_LoadSpriteFiles(benchmark::State& state) {
  // All hundred files are written before timing and the folder is removed at the end. Reusing the
  // same folder name means leftovers from an earlier run are overwritten.
  const auto folder = std::filesystem::temp_directory_path() / "kit_draw_bench_sprites";
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  for (size_t i = 0; i < SpriteFiles().size(); ++i) {
    paths.push_back((folder / ("sprite" + std::to_string(i) + ".png")).string());
    FILE* file = std::fopen(paths.back().c_str(), "wb");
    std::fwrite(SpriteFiles()[i].data(), 1, SpriteFiles()[i].size(), file);
    std::fclose(file);
  }
  std::vector<uint8_t> bytes;
  size_t next = 0;
  for (auto _ : state) {
    FILE* file = std::fopen(paths[next++ % paths.size()].c_str(), "rb");
    // The size comes from seeking to the end. bytes is reused between iterations, so it only
    // grows.
    std::fseek(file, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    const ImageHandle image = kit::picture::LoadFromMemory(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(image);
    kit::DeleteImage(image);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadSpriteFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
