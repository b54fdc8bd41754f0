/*
 * Implements the shared fixture: host-file helpers, packing with the test key, and LayerTest.
 * LayerTest makes a fresh temporary folder the current directory and starts the archive layer
 * there with the pac extension and the test key. On teardown it ends the archives and expects no
 * archive or file left counted. ReadThroughLayer and Search drive the layer's own open/read/close
 * and find calls, and ReferencesOf reads one archive slot's count.
 */
#include "layer_fixture.h"
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace archive_test {

Bytes TestBytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes v(size);
  // Half structured, half noise, so both stored and compressed entries come out of packing.
  for (size_t i = 0; i < size; ++i) v[i] = i % 64 < 32 ? uint8_t(i / 64 + seed) : uint8_t(rng());
  return v;
}

Bytes ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const std::string& path, const Bytes& bytes) {
  fs::path parent = fs::path(path).parent_path();
  // Parents are created so one call can write nested paths such as data/Sub/b.png; truncation
  // replaces earlier contents.
  if (!parent.empty()) fs::create_directories(parent);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteHostFile(const std::string& path, const std::string& text) {
  WriteHostFile(path, Bytes(text.begin(), text.end()));
}

pac::PackOptions TestKey() {
  pac::PackOptions o;
  o.keyString = "korvanefighter";
  return o;
}

void PackFolder(const std::string& folder, const pac::PackOptions& options,
                const std::string& archivePath) {
  std::string error;
  // By default the archive sits beside its folder, so data packs into data.pac.
  std::string target = archivePath.empty() ? folder + ".pac" : archivePath;
  // An ASSERT in a void helper returns only from the helper; the calling test keeps running after
  // a failed pack.
  ASSERT_TRUE(pac::PackFolder(folder, target, options, &error)) << error;
}

void LayerTest::SetUp() {
  // mkdtemp fills in the X's in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/kvarcXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  savedDir_ = fs::current_path().string();
  // From here every relative path in a test resolves inside the temporary root.
  fs::current_path(root_);
  archive::InitArchiveState();
  archive::SetArchiveExtension("pac");
  archive::SetArchiveKey("korvanefighter");
}

void LayerTest::TearDown() {
  archive::EndArchives();
  EXPECT_EQ(archive::CurrentArchiveState().archiveCount, 0) << "an archive reference was kept";
  EXPECT_EQ(archive::CurrentArchiveState().fileCount, 0) << "a file was left open";
  // The old directory is restored before the root is deleted.
  fs::current_path(savedDir_);
  fs::remove_all(root_);
}

bool LayerTest::ReadThroughLayer(const std::string& path, Bytes* out) {
  kit::FileHandle file = archive::ArchiveAwareOpen(path.c_str(), 0, 1, 0);
  if (!file) return false;
  out->clear();
  uint8_t buffer[7000];
  int64_t got;
  // Reads come in 7000-byte chunks until the layer returns 0 or -1, so a read error ends the loop
  // like end of file and the function still returns true.
  while ((got = archive::ArchiveAwareRead(buffer, 1, sizeof buffer, file)) > 0)
    out->insert(out->end(), buffer, buffer + got);
  archive::ArchiveAwareClose(file);
  return true;
}

std::vector<std::string> LayerTest::Search(const std::string& pattern) {
  std::vector<std::string> names;
  kit::FileFindInfo info;
  kit::SearchHandle search = archive::ArchiveAwareFindFirst(pattern.c_str(), &info);
  if (search == -1) return names;
  do {
    names.push_back(info.name);
  } while (archive::ArchiveAwareFindNext(search, &info) == 0);
  archive::ArchiveAwareFindClose(search);
  return names;
}

int LayerTest::ReferencesOf(int slot) const {
  const archive::OpenArchiveSlot* s = archive::CurrentArchiveState().archiveSlots[slot];
  // -1 marks an empty slot, so a missing archive is told apart from one with a count of zero.
  return s ? s->referenceCount : -1;
}

}  // namespace archive_test
