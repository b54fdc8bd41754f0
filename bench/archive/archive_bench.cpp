// Archive layer speed: our decoder against zlib's inflate on the same content, reading the sample
// data through archives against loose files, and descrambling.
#include <benchmark/benchmark.h>
#include <zlib.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "archive/archive.h"
#include "lz_encode.h"
#include "pack.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Benchmarks the archive layer three ways. It decodes the same files with archive::Decompress and
// with zlib's uncompress, scrambles buffers in place with XorWithKey at three sizes, and reads
// every sample file through the archive-aware file calls, from a loose tree and from one whose
// grp, data and sound folders are packed. Corpora and layouts are built once, on first use, in
// function statics, before the timed loops start. The benchmarks that need the sample folder under
// the build directory skip with an error when it is absent.
const std::string kSampleData = std::string(KORVANE_BINARY_DIR) + "/data";

// An unreadable file yields an empty buffer.
Bytes ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 64 MiB of 64 KiB blocks: text, small binary records, noise, runs, and repeats of earlier blocks.
Bytes MixedData() {
  constexpr size_t kBlock = 64 << 10, kTotal = 64 << 20;
  static const char* kWords[] = {"frame", "motion", "hit", "guard", "stun", "gauge", "Nerevi",
                                 "Velka", "Qoru", "System", "jump", "crouch", "=", "\r\n", ",", " "};
  // The fixed seed builds the same 64 MiB on every run.
  std::mt19937 rng(2026);
  Bytes out;
  out.reserve(kTotal);
  while (out.size() < kTotal) {
    size_t start = out.size();
    switch (rng() % 5) {
      case 0:
        // Words and 16-byte records overshoot the block; the resize after the switch trims each
        // block back to exactly 64 KiB.
        while (out.size() - start < kBlock) {
          const char* w = kWords[rng() % 16];
          out.insert(out.end(), w, w + strlen(w));
        }
        break;
      case 1:
        while (out.size() - start < kBlock) {
          uint32_t record[4] = {uint32_t(rng() % 100), uint32_t(rng() % 640), 420000, uint32_t(rng() % 20)};
          out.insert(out.end(), reinterpret_cast<uint8_t*>(record), reinterpret_cast<uint8_t*>(record + 4));
        }
        break;
      case 2:
        for (size_t i = 0; i < kBlock; ++i) out.push_back(uint8_t(rng()));
        break;
      case 3:
        // In each 12 KiB span, the first 4 KiB is a byte ramp and the next 8 KiB are zeros.
        for (size_t i = 0; i < kBlock; ++i) out.push_back(uint8_t(i / 4096 % 3 ? 0 : i));
        break;
      default: {
        // Copies one of the start / kBlock whole blocks already written; the very first block,
        // with nothing before it, is a ramp instead.
        size_t from = start >= kBlock ? (rng() % (start / kBlock)) * kBlock : 0;
        for (size_t i = 0; i < kBlock; ++i) out.push_back(start ? out[from + i] : uint8_t(i));
      }
    }
    out.resize(std::min(out.size(), start + kBlock));
  }
  out.resize(kTotal);
  return out;
}

// Every regular file under the sample folder, found recursively; empty when the folder is absent.
std::vector<Bytes> SampleFiles() {
  std::vector<Bytes> files;
  if (!fs::is_directory(kSampleData)) return files;
  for (const auto& e : fs::recursive_directory_iterator(kSampleData))
    if (e.is_regular_file()) files.push_back(ReadHostFile(e.path()));
  return files;
}

// plain, ours and zlib hold each file and its two compressed forms at the same index; total is the
// plain byte count.
struct Corpus {
  std::vector<Bytes> plain, ours, zlib;
  size_t total = 0;
};

// Each file is compressed with zlib at its default level and with pac::CompressStream, then moved
// into plain.
Corpus Prepare(std::vector<Bytes> files) {
  Corpus c;
  for (Bytes& f : files) {
    uLongf zsize = compressBound(uLong(f.size()));
    Bytes z(zsize);
    compress2(z.data(), &zsize, f.data(), uLong(f.size()), Z_DEFAULT_COMPRESSION);
    z.resize(zsize);
    c.ours.push_back(pac::CompressStream(f.data(), f.size()));
    c.zlib.push_back(std::move(z));
    c.total += f.size();
    c.plain.push_back(std::move(f));
  }
  return c;
}

const Corpus& SampleCorpus() {
  static Corpus c = Prepare(SampleFiles());
  return c;
}
const Corpus& MixedCorpus() {
  static Corpus c = Prepare({MixedData()});
  return c;
}

// Throughput counts plain bytes for both decoders, so their numbers compare directly. ratio is
// packed over plain, with an empty corpus divided by 1.
void Report(benchmark::State& state, const Corpus& c, bool ours) {
  size_t packed = 0;
  for (const Bytes& b : ours ? c.ours : c.zlib) packed += b.size();
  state.SetBytesProcessed(int64_t(state.iterations() * c.total));
  state.counters["ratio"] = double(packed) / double(c.total ? c.total : 1);
}

// The output buffer is resized per file and reused, so after the first pass the loop times
// decoding rather than allocation.
void DecodeOurs(benchmark::State& state, const Corpus& c) {
  if (c.plain.empty()) return state.SkipWithError("no sample data in the build");
  Bytes out;
  for (auto _ : state) {
    for (size_t i = 0; i < c.plain.size(); ++i) {
      out.resize(c.plain[i].size());
      benchmark::DoNotOptimize(archive::Decompress(c.ours[i].data(), c.ours[i].size(), out.data(), out.size()));
    }
  }
  Report(state, c, true);
}

void DecodeZlib(benchmark::State& state, const Corpus& c) {
  if (c.plain.empty()) return state.SkipWithError("no sample data in the build");
  Bytes out;
  for (auto _ : state) {
    for (size_t i = 0; i < c.plain.size(); ++i) {
      out.resize(c.plain[i].size());
      uLongf size = uLongf(out.size());
      benchmark::DoNotOptimize(uncompress(out.data(), &size, c.zlib[i].data(), uLong(c.zlib[i].size())));
    }
  }
  Report(state, c, false);
}

void BM_DecompressSample(benchmark::State& s) { DecodeOurs(s, SampleCorpus()); }
void BM_InflateSample(benchmark::State& s) { DecodeZlib(s, SampleCorpus()); }
void BM_DecompressMixed64M(benchmark::State& s) { DecodeOurs(s, MixedCorpus()); }
void BM_InflateMixed64M(benchmark::State& s) { DecodeZlib(s, MixedCorpus()); }
BENCHMARK(BM_DecompressSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressMixed64M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateMixed64M)->Unit(benchmark::kMillisecond);

// Scrambles the same buffer in place each pass, with ClobberMemory keeping the writes from being
// dropped; it runs at 64 KiB, 1 MiB and 64 MiB.
void BM_XorWithKey(benchmark::State& state) {
  Bytes buffer(size_t(state.range(0)), 0x5A);
  archive::ArchiveKey key = archive::MakeArchiveKey("korvanefighter");
  for (auto _ : state) {
    archive::XorWithKey(buffer.data(), buffer.size(), 7, key);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_XorWithKey)->Arg(64 << 10)->Arg(1 << 20)->Arg(64 << 20);

// The sample data's grp, data and sound folders, loose in one root and packed in another.
struct Layouts {
  std::string loose, packed;
  std::vector<std::string> paths;
  size_t bytes = 0;
};

// The packed root is deleted and rebuilt: each of the three folders becomes a name.pac beside
// copies of everything else. Every path is relative with a leading ./, so the same string opens
// the loose file or routes into an archive. bytes is the loose total.
const Layouts& SampleLayouts() {
  static Layouts l = [] {
    Layouts l;
    if (!fs::is_directory(kSampleData)) return l;
    std::string root = std::string(KORVANE_BINARY_DIR) + "/bench-archive-packed";
    fs::remove_all(root);
    l.loose = kSampleData;
    l.packed = root;
    fs::create_directories(root);
    pac::PackOptions o;
    o.keyString = "korvanefighter";
    std::string error;
    for (const auto& e : fs::directory_iterator(kSampleData)) {
      std::string name = e.path().filename().string();
      if (e.is_directory() && (name == "grp" || name == "data" || name == "sound"))
        pac::PackFolder(e.path().string(), root + "/" + name + ".pac", o, &error);
      else
        fs::copy(e.path(), root + "/" + name, fs::copy_options::recursive);
    }
    for (const auto& e : fs::recursive_directory_iterator(kSampleData)) {
      if (!e.is_regular_file()) continue;
      l.paths.push_back("./" + fs::relative(e.path(), kSampleData).string());
      l.bytes += size_t(e.file_size());
    }
    return l;
  }();
  return l;
}

// Runs from inside the chosen root, because the paths are relative and routing resolves them
// against the current directory. The layer is reset to the pac extension and the packing key. Each
// file is sized by seeking to its end, read whole into a buffer that only grows, and closed.
// EndArchives then closes archives left without references, and the old directory is restored.
void ReadEveryFile(benchmark::State& state, bool packed) {
  const Layouts& l = SampleLayouts();
  if (l.paths.empty()) return state.SkipWithError("no sample data in the build");
  fs::path saved = fs::current_path();
  fs::current_path(packed ? l.packed : l.loose);
  archive::InitArchiveState();
  archive::SetArchiveExtension("pac");
  archive::SetArchiveKey("korvanefighter");
  Bytes buffer(1 << 20);
  for (auto _ : state) {
    for (const std::string& path : l.paths) {
      kit::FileHandle f = archive::ArchiveAwareOpen(path.c_str(), 0, 1, 0);
      if (!f) return state.SkipWithError(("cannot open " + path).c_str());
      archive::ArchiveAwareSeek(f, 0, 2);
      size_t size = size_t(archive::ArchiveAwareTell(f));
      archive::ArchiveAwareSeek(f, 0, 0);
      if (buffer.size() < size) buffer.resize(size);
      benchmark::DoNotOptimize(archive::ArchiveAwareRead(buffer.data(), 1, size, f));
      archive::ArchiveAwareClose(f);
    }
  }
  archive::EndArchives();
  fs::current_path(saved);
  state.SetBytesProcessed(int64_t(state.iterations() * l.bytes));
  state.counters["files"] = double(l.paths.size());
}

void BM_ReadSampleLoose(benchmark::State& s) { ReadEveryFile(s, false); }
void BM_ReadSamplePacked(benchmark::State& s) { ReadEveryFile(s, true); }
BENCHMARK(BM_ReadSampleLoose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSamplePacked)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
