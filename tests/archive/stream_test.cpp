#include <gtest/gtest.h>
#include <random>
#include "layer_fixture.h"

namespace archive_test {
namespace {

struct Layout {
  int version;
  bool store;
};

// Every format version, with and without compression, through the layer's open/read/seek/close.
class StreamTest : public LayerTest, public testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    WriteHostFile("data/ten.bin", std::string("0123456789"));
    WriteHostFile("data/empty.bin", Bytes());
    WriteHostFile("data/A", std::string("file named A"));
    WriteHostFile("data/Sub/Deep/Idle.PNG", TestBytes(50000, 3));
    WriteHostFile("data/big.bin", TestBytes(200000, 4));
    pac::PackOptions o;
    o.keyString = "korvanefighter";
    o.version = GetParam().version;
    o.store = GetParam().store;
    PackFolder("data", o);
  }

  kit::FileHandle Open(const char* path) { return archive::ArchiveAwareOpen(path, 0, 1, 0); }
};

TEST_P(StreamTest, ReadsStopAtTheEndAndTheEndTestFollows) {
  kit::FileHandle f = Open("data/ten.bin");
  ASSERT_NE(f, 0);
  char buffer[8];
  const int64_t expected[] = {4, 4, 2, 0};
  const int eofAfter[] = {0, 0, 0, -1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(archive::ArchiveAwareRead(buffer, 1, 4, f), expected[i]) << i;
    EXPECT_EQ(archive::ArchiveAwareEof(f), eofAfter[i]) << i;
  }
  EXPECT_EQ(archive::ArchiveAwareRead(buffer, 1, 4, f), 0);
  EXPECT_EQ(archive::ArchiveAwareSeek(f, 0, 2), 0);
  EXPECT_EQ(archive::ArchiveAwareEof(f), 0) << "a seek, even to the end, clears the end flag";
  EXPECT_EQ(archive::ArchiveAwareIdleCheck(f), 1);
  archive::ArchiveAwareClose(f);
}

TEST_P(StreamTest, SeeksAreClamped) {
  kit::FileHandle f = Open("data/ten.bin");
  ASSERT_NE(f, 0);
  struct SeekCase {
    int64_t offset;
    int origin;
    int64_t position;
  };
  const SeekCase cases[] = {{-5, 0, 0}, {5, 2, 10}, {-3, 2, 7}, {2, 1, 9}, {-100, 1, 0},
                            {4, 7, 4},  {3, 1, 7},  {INT64_MAX, 1, 10}, {INT64_MIN, 2, 0}};
  for (const SeekCase& c : cases) {
    EXPECT_EQ(archive::ArchiveAwareSeek(f, c.offset, c.origin), 0);
    EXPECT_EQ(archive::ArchiveAwareTell(f), c.position) << c.offset << " from " << c.origin;
  }
  char byte;
  archive::ArchiveAwareSeek(f, 6, 0);
  EXPECT_EQ(archive::ArchiveAwareRead(&byte, 1, 1, f), 1);
  EXPECT_EQ(byte, '6');
  archive::ArchiveAwareClose(f);
}

TEST_P(StreamTest, EmptyFileEndsAtTheFirstRead) {
  kit::FileHandle f = Open("data/empty.bin");
  ASSERT_NE(f, 0);
  char byte;
  EXPECT_EQ(archive::ArchiveAwareEof(f), 0);
  EXPECT_EQ(archive::ArchiveAwareRead(&byte, 1, 1, f), 0);
  EXPECT_EQ(archive::ArchiveAwareEof(f), -1);
  archive::ArchiveAwareClose(f);
}

TEST_P(StreamTest, LookupIgnoresAsciiCaseAndRejectsDirectories) {
  struct PathCase {
    const char* path;
    bool opens;
  };
  const PathCase cases[] = {
      {"data/ten.bin", true},          {"DATA/TEN.BIN", true},
      {"data\\sub\\DEEP\\idle.png", true}, {"./data/Sub/../Sub/Deep/Idle.PNG", true},
      {"data/Sub", false},             {"data/Sub/Deep", false},
      {"data/A/B", false},             {"data/nothing.bin", false},
      {"data/Sub/Nope/Idle.PNG", false}, {"data/Sub/Deep/Idle.PNG/x", false},
  };
  for (const PathCase& c : cases) {
    kit::FileHandle f = Open(c.path);
    EXPECT_EQ(f != 0, c.opens) << c.path;
    if (f) archive::ArchiveAwareClose(f);
  }
}

TEST_P(StreamTest, ReadsOfAnySizesGiveTheWholeFile) {
  Bytes expected = TestBytes(200000, 4), whole;
  ASSERT_TRUE(ReadThroughLayer("data/big.bin", &whole));
  EXPECT_TRUE(whole == expected);
  std::mt19937 rng(5);
  kit::FileHandle f = Open("data/big.bin");
  ASSERT_NE(f, 0);
  Bytes pieces(expected.size() + 10);
  size_t at = 0;
  while (at < expected.size()) {
    size_t step = 1 + rng() % 3000;
    int64_t got = archive::ArchiveAwareRead(pieces.data() + at, 1, step, f);
    ASSERT_GT(got, 0);
    at += size_t(got);
  }
  pieces.resize(at);
  EXPECT_TRUE(pieces == expected);
  // Jumping around reads the same bytes as reading in order.
  for (int i = 0; i < 50; ++i) {
    size_t offset = rng() % expected.size(), length = 1 + rng() % 700;
    archive::ArchiveAwareSeek(f, int64_t(offset), 0);
    Bytes part(length);
    int64_t got = archive::ArchiveAwareRead(part.data(), 1, length, f);
    ASSERT_EQ(size_t(got), std::min(length, expected.size() - offset));
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + got, expected.begin() + long(offset)));
  }
  archive::ArchiveAwareClose(f);
}

TEST_P(StreamTest, CoveredPathsNeverFallBackToLooseFiles) {
  WriteHostFile("data/ten.bin", std::string("changed"));
  WriteHostFile("data/new.bin", std::string("only loose"));
  Bytes got;
  ASSERT_TRUE(ReadThroughLayer("data/ten.bin", &got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "0123456789");
  EXPECT_FALSE(ReadThroughLayer("data/new.bin", &got));
}

INSTANTIATE_TEST_SUITE_P(Versions, StreamTest,
                         testing::Values(Layout{0, true}, Layout{1, true}, Layout{2, false},
                                         Layout{3, false}, Layout{3, true}),
                         [](const testing::TestParamInfo<Layout>& info) {
                           return "V" + std::to_string(info.param.version) +
                                  (info.param.store ? "Stored" : "Compressed");
                         });

// Entries whose data points outside the archive, or whose stream is damaged, fail to open.
class DamagedEntryTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    WriteHostFile("data/zeros.bin", Bytes(10000, 0));
    WriteHostFile("data/noise.bin", TestBytes(500, 9));
    pac::PackOptions plain;
    plain.keyMode = pac::KeyMode::kPlain;
    PackFolder("data", plain);
  }

  // Offset in the archive file of an entry field, found through the reader itself.
  size_t FieldOffset(const char* name, size_t field) {
    archive::ArchiveRecord r = {};
    EXPECT_EQ(archive::OpenArchive(&r, "data.pac", nullptr), 0);
    const uint8_t* entry = archive::FindFileEntry(&r, name);
    EXPECT_NE(entry, nullptr);
    size_t offset = r.header.headerBlockOffset + size_t(entry - r.headerBlock) + field;
    archive::CloseArchive(&r);
    return offset;
  }

  void Patch(size_t offset, uint32_t value) {
    Bytes bytes = ReadHostFile("data.pac");
    for (size_t b = 0; b < 4; ++b) bytes[offset + b] = uint8_t(value >> (8 * b));
    WriteHostFile("data.pac", bytes);
  }
};

TEST_F(DamagedEntryTest, StoredDataBeyondTheArchiveFails) {
  Patch(FieldOffset("noise.bin", archive::kEntryDataSize), 0x7FFFFFFF);
  Bytes got;
  EXPECT_FALSE(ReadThroughLayer("data/noise.bin", &got));
  EXPECT_TRUE(ReadThroughLayer("data/zeros.bin", &got));
}

TEST_F(DamagedEntryTest, DamagedCompressedStreamFails) {
  size_t dataOffsetField = FieldOffset("zeros.bin", archive::kEntryDataOffset);
  Bytes bytes = ReadHostFile("data.pac");
  size_t stream = archive::kArchiveHeaderSize + archive::LoadU32(bytes.data() + dataOffsetField);
  Patch(stream + 4, 3);  // a stream size below its own header
  Bytes got;
  EXPECT_FALSE(ReadThroughLayer("data/zeros.bin", &got));
}

TEST_F(DamagedEntryTest, UnpackedSizeBeyondWhatTheStreamCanHoldFails) {
  Patch(FieldOffset("zeros.bin", archive::kEntryDataSize), 0xFFFFFFF0);
  Bytes got;
  EXPECT_FALSE(ReadThroughLayer("data/zeros.bin", &got));
}

TEST_F(DamagedEntryTest, FindFileEntryWalksOnlyThroughDirectories) {
  WriteHostFile("more/Sub/Deep/f.txt", std::string("x"));
  WriteHostFile("more/A", std::string("a file"));
  PackFolder("more");
  archive::ArchiveRecord r = {};
  ASSERT_EQ(archive::OpenArchive(&r, "more.pac", "korvanefighter"), 0);
  EXPECT_NE(archive::FindFileEntry(&r, "sub\\deep\\F.TXT"), nullptr);
  EXPECT_NE(archive::FindFileEntry(&r, "\\Sub/Deep/f.txt"), nullptr);
  EXPECT_EQ(archive::FindFileEntry(&r, "Sub\\Deep\\"), nullptr);
  EXPECT_EQ(archive::FindFileEntry(&r, "Sub\\Deep"), nullptr);
  EXPECT_EQ(archive::FindFileEntry(&r, "A\\B"), nullptr);
  EXPECT_EQ(archive::FindFileEntry(&r, "Sub"), nullptr);
  EXPECT_EQ(r.currentDirectory, 0u);
  archive::SearchName last;
  EXPECT_EQ(archive::ChangeArchiveDirectory(&r, "Sub\\Nope\\x", &last), -1);
  EXPECT_NE(r.currentDirectory, 0u) << "a failed walk stays at the last directory reached";
  EXPECT_EQ(archive::ChangeArchiveDirectory(&r, "..", &last), 0);
  EXPECT_EQ(r.currentDirectory, 0u);
  EXPECT_EQ(archive::ChangeArchiveDirectory(&r, "..", &last), -1) << "the root has no parent";
  EXPECT_EQ(archive::ChangeArchiveDirectory(&r, "Sub/Deep/", &last), 0);
  EXPECT_EQ(archive::ChangeArchiveDirectory(&r, "/", &last), 0);
  EXPECT_EQ(r.currentDirectory, 0u);
  archive::CloseArchive(&r);
}

}  // namespace
}  // namespace archive_test
