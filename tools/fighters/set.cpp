// A set folder compiled as a whole, and its files written only once everything has compiled.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "motions_source.h"

namespace fs = std::filesystem;

namespace fighters {
namespace {

// Overwrites bytes of a compiled image from [[patch]] tables, each an offset and a list of byte
// values. Patches apply in file order, so where two overlap the later one wins; a file without a
// patch key is left as it is.
void ApplyPatches(const std::string& file, const toml::table& doc, std::vector<uint8_t>& bytes) {
  const toml::node* p = doc.get("patch");
  if (!p) return;
  const toml::array* list = p->as_array();
  if (!list) throw SourceError(file, LineOf(p), "patch", "expected [[patch]] tables");
  for (const toml::node& n : *list) {
    const toml::table* t = n.as_table();
    if (!t) throw SourceError(file, LineOf(&n), "patch", "expected a table");
    Fields f(file, *t, "patch", {"offset", "bytes"});
    // For a 100-byte image, offset 98 with three bytes passes this range check but fails the end
    // check below, since 98 + 3 > 100.
    int64_t offset = f.NeedInt("offset", 0, int64_t(bytes.size()) - 1);
    const toml::array* b = f.Array("bytes");
    // Fail never returns, so b is not null below.
    if (!b) f.Fail("bytes", "is missing");
    if (offset + int64_t(b->size()) > int64_t(bytes.size())) f.Fail("bytes", "run past the end of the file");
    for (size_t i = 0; i < b->size(); ++i) {
      // value_exact rejects floats and booleans as well as out-of-range numbers.
      auto v = (*b)[i].value_exact<int64_t>();
      if (!v || *v < 0 || *v > 255) f.Fail("bytes", "expected bytes 0..255");
      bytes[size_t(offset) + i] = uint8_t(*v);
    }
  }
}

}  // namespace

// Reads fighter.toml and motions.toml, plus commands.toml and ai.toml when they exist, into
// memory; nothing is written to disk here, so any error leaves the output folder untouched until
// WriteSet runs.
CompiledSet CompileSet(const std::string& dir) {
  CompiledSet out;
  std::string fighterFile = dir + "/fighter.toml";
  toml::table fighter = ParseToml(fighterFile);
  Fields ff(fighterFile, fighter, "", {"name", "palettes", "sprite_offset"});
  out.name = ff.Str("name", "");
  // The name becomes a folder and file names in WriteSet, so only letters, digits and '_' pass.
  if (out.name.empty() || out.name.size() > 31) ff.Fail("name", "the set name is 1 to 31 characters");
  for (char c : out.name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') ff.Fail("name", "the set name is a folder name: letters, digits, '_'");
  // palettes defaults to 2 and may be 1 or 2; MissingPictures expects one picture folder per
  // palette.
  out.palettes = int(ff.Int("palettes", 1, 2, 2));
  MotionDefaults defaults;
  if (ff.Has("sprite_offset")) {
    // Pair already limits both values to -32768..32767, so the int casts keep them exactly.
    auto [x, y] = ff.Pair("sprite_offset");
    defaults.offsetX = int(x);
    defaults.offsetY = int(y);
  }

  out.motions = std::make_unique<MotionSet>();
  // The image is written byte for byte with sizeof(MotionSet), so every field the readers leave
  // unset must already be zero.
  std::memset(out.motions.get(), 0, sizeof(MotionSet));
  std::memcpy(out.motions->name, out.name.data(), out.name.size());
  std::string motionsFile = dir + "/motions.toml";
  toml::table motions = ParseToml(motionsFile);
  // A temporary Fields object only checks that the top level holds nothing but shape and motion
  // tables.
  Fields(motionsFile, motions, "", {"shape", "motion"});
  // The returned motion names let the command reader refer to motions by name.
  auto names = ReadMotions(motionsFile, motions, defaults, *out.motions, out.stems);

  std::string commandsFile = dir + "/commands.toml";
  // The hasCommands and hasAi flags tell WriteSet which optional outputs exist.
  if (fs::exists(commandsFile)) {
    out.hasCommands = true;
    out.commandText = ReadCommands(commandsFile, ParseToml(commandsFile), out.name, names, *out.motions);
  }
  std::string aiFile = dir + "/ai.toml";
  if (fs::exists(aiFile)) {
    out.hasAi = true;
    out.ai = std::make_unique<AiData>();
    std::memset(out.ai.get(), 0, sizeof(AiData));
    // CompileDumpText passes true to the same reader.
    ReadAi(aiFile, ParseToml(aiFile), *out.ai, false);
  }
  return out;
}

std::vector<uint8_t> CompileDump(const std::string& path) {
  std::vector<uint8_t> raw = ReadFile(path);
  return CompileDumpText(std::string(raw.begin(), raw.end()), path);
}

// Rebuilds a raw binary image from a dump: format picks a MotionSet ("ha1") or AiData ("ai")
// image, which starts zero-filled, is filled by the same readers the set compiler uses, and then
// takes any patches on top. The allowed top-level keys cover both formats.
std::vector<uint8_t> CompileDumpText(const std::string& text, const std::string& path) {
  toml::table doc = ParseTomlText(text, path);
  Fields top(path, doc, "", {"format", "name", "guard_rate", "motion", "rule", "patch"});
  std::string format = top.Str("format", "");
  std::vector<uint8_t> bytes;
  if (format == "ha1") {
    auto set = std::make_unique<MotionSet>();
    std::memset(set.get(), 0, sizeof(MotionSet));
    std::string name = top.Str("name", "");
    if (name.size() > 32) top.Fail("name", "longer than 32 bytes");
    std::memcpy(set->name, name.data(), name.size());
    std::vector<StemUse> stems;
    // With no motion tables the motion data stays all zero apart from the name.
    if (top.Has("motion")) ReadMotions(path, doc, MotionDefaults{}, *set, stems);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(set.get());
    bytes.assign(p, p + sizeof(MotionSet));
  } else if (format == "ai") {
    auto ai = std::make_unique<AiData>();
    std::memset(ai.get(), 0, sizeof(AiData));
    ReadAi(path, doc, *ai, true);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(ai.get());
    bytes.assign(p, p + sizeof(AiData));
  } else {
    // Fail throws, so an unknown format never reaches the patch step with an empty image.
    top.Fail("format", "expected \"ha1\" or \"ai\"");
  }
  ApplyPatches(path, doc, bytes);
  return bytes;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes to path.tmp and renames it over path, so a failed write leaves any earlier file at path
// in place.
void WriteFileWhole(const std::string& path, const void* data, size_t size) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // The inner scope closes the stream before the rename.
    if (!out.flush()) throw std::runtime_error(tmp + ": cannot be written");
  }
  fs::rename(tmp, path);
}

void WriteStandInPicture(const std::string& path, const std::string& stem, int palette) {
  constexpr int kW = 96, kH = 240;
  uint32_t hash = 2166136261u;
  for (char c : stem) hash = (hash ^ uint8_t(c)) * 16777619u;
  // Each channel is 80 plus a value below 160, so it lies in 80..239, never black or white.
  uint8_t r = uint8_t(80 + hash % 160), g = uint8_t(80 + (hash >> 8) % 160), b = uint8_t(80 + (hash >> 16) % 160);
  // Swapping red and blue makes the palette 1 picture differ from the palette 0 one.
  if (palette == 1) std::swap(r, b);
  std::vector<uint8_t> pixels(size_t(kW) * kH * 4, 0);
  for (int y = 40; y < kH - 4; ++y)
    for (int x = 20; x < kW - 20; ++x) {
      bool edge = y < 42 || y > kH - 7 || x < 22 || x > kW - 23;
      uint8_t* px = &pixels[(size_t(y) * kW + size_t(x)) * 4];
      px[0] = edge ? 0 : r;
      px[1] = edge ? 0 : g;
      px[2] = edge ? 0 : b;
      px[3] = 255;
    }
  std::string tmp = path + ".tmp";
  FILE* fp = std::fopen(tmp.c_str(), "wb");
  if (!fp) throw std::runtime_error(tmp + ": cannot be written");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any error in the png calls below; the handler frees libpng state,
  // closes the file and throws.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    throw std::runtime_error(tmp + ": cannot be written");
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kH; ++y) png_write_row(png, &pixels[size_t(y) * kW * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(fp);
  fs::rename(tmp, path);
}

namespace {

// Lists one entry per stem use and palette folder (0 up to palettes - 1) whose PNG does not exist.
// The pointers refer into set.stems, so they are valid only while set is.
std::vector<std::pair<const StemUse*, int>> MissingPictures(const CompiledSet& set, const std::string& dir) {
  std::vector<std::pair<const StemUse*, int>> missing;
  for (const StemUse& use : set.stems)
    for (int p = 0; p < set.palettes; ++p)
      if (!fs::exists(dir + "/" + std::to_string(p) + "/" + use.stem + ".png")) missing.push_back({&use, p});
  return missing;
}

}  // namespace

void CheckPictures(const CompiledSet& set, const std::string& outRoot) {
  std::string dir = outRoot + "/" + set.name;
  auto missing = MissingPictures(set, dir);
  if (missing.empty()) return;
  // Only the first gap is reported, at the source line that used the stem, with the total count
  // appended.
  const StemUse& use = *missing.front().first;
  throw SourceError(use.file, use.line, use.field,
                    "picture " + dir + "/" + std::to_string(missing.front().second) + "/" + use.stem + ".png is missing (" +
                        std::to_string(missing.size()) + " missing in all)");
}

void WriteSet(const CompiledSet& set, const std::string& outRoot, bool standIn) {
  std::string dir = outRoot + "/" + set.name;
  // The check runs before any folder is created, so a missing picture leaves the disk unchanged;
  // with standIn, missing pictures are generated and existing ones are kept.
  if (!standIn) CheckPictures(set, outRoot);
  fs::create_directories(dir);
  for (auto [use, p] : MissingPictures(set, dir)) {
    fs::create_directories(dir + "/" + std::to_string(p));
    WriteStandInPicture(dir + "/" + std::to_string(p) + "/" + use->stem + ".png", use->stem, p);
  }
  // The motion image is always written; the command text and AI image only when their sources
  // existed.
  WriteFileWhole(dir + "/" + set.name + ".ha1", set.motions.get(), sizeof(MotionSet));
  if (set.hasCommands) WriteFileWhole(dir + "/" + set.name + "_c.txt", set.commandText.data(), set.commandText.size());
  if (set.hasAi) WriteFileWhole(dir + "/" + set.name + ".ai", set.ai.get(), sizeof(AiData));
}

}  // namespace fighters
