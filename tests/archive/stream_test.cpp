/*
 * Tests reads of packed files through the layer's stdio-like calls (ArchiveAwareOpen, Read, Seek,
 * Tell, Eof, Close) for format versions 0 to 3, stored and compressed, then the archive-level
 * reader on entries whose fields or streams are overwritten. StreamTest packs one fixed folder in
 * SetUp for each Layout. DamagedEntryTest packs a plain archive, finds an entry's bytes through
 * OpenArchive and FindFileEntry, and patches data.pac on disk before reading it again. Every
 * record is zero-initialised before OpenArchive and closed afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include "layer_fixture.h"

namespace archive_test {
namespace {

// version goes to PackOptions.version and store to PackOptions.store.
struct Layout {
  int version;
  bool store;
};

// Every format version, with and without compression, through the layer's open/read/seek/close.
class StreamTest : public LayerTest, public testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // ten.bin holds one known byte per position for seek checks, "A" is a file whose name a lookup
    // case uses as a folder, and big.bin is larger than any single read step below.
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

  // A zero handle means the open failed.
  kit::FileHandle Open(const char* path) { return archive::ArchiveAwareOpen(path, 0, 1, 0); }
};

TEST_P(StreamTest, ReadsStopAtTheEndAndTheEndTestFollows) {
  kit::FileHandle f = Open("data/ten.bin");
  ASSERT_NE(f, 0);
  char buffer[8];
  // Four-byte reads of ten bytes return 4, 4, 2 and then 0; the end flag stays 0 through the short
  // read and becomes -1 only after a read that returns nothing.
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
  // Origins are 0 from the start, 1 from the current position and 2 from the end; every seek
  // returns 0 and the position is clamped to 0..10: -5 from the start gives 0, 5 from the end
  // gives 10, INT64_MAX from 7 gives 10 and INT64_MIN from the end gives 0. Origin 7 also succeeds
  // and lands at 4.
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
  // The end flag is clear right after opening, even for an empty file; only the first read sets
  // it.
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
  // Case and separator differences and "." and ".." components are expected to open; a directory,
  // a path that goes through a file, and a missing name or folder are not.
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
    // Steps of 1 to 3000 bytes come from a seeded generator, so a failure repeats; pieces has ten
    // bytes of slack past the file size.
    size_t step = 1 + rng() % 3000;
    int64_t got = archive::ArchiveAwareRead(pieces.data() + at, 1, step, f);
    ASSERT_GT(got, 0);
    at += size_t(got);
  }
  pieces.resize(at);
  EXPECT_TRUE(pieces == expected);
  // Jumping around reads the same bytes as reading in order.
  for (int i = 0; i < 50; ++i) {
    // The expected length is cut at the file end: offset 199800 with length 500 reads 200 bytes.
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
  // Loose files change after packing: the covered ten.bin still reads its packed bytes, and a
  // loose file under the archive's folder is not found.
  WriteHostFile("data/ten.bin", std::string("changed"));
  WriteHostFile("data/new.bin", std::string("only loose"));
  Bytes got;
  ASSERT_TRUE(ReadThroughLayer("data/ten.bin", &got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "0123456789");
  EXPECT_FALSE(ReadThroughLayer("data/new.bin", &got));
}

// Versions 0 and 1 run stored only, 2 compressed only and 3 both; names come out as, for example,
// "V3Compressed".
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
    // Ten thousand zero bytes compress well, and the text of repeated lines compresses below its
    // size, which the declared-size test asserts.
    WriteHostFile("data/zeros.bin", Bytes(10000, 0));
    std::mt19937 rng(9);
    Bytes noise(500);
    for (uint8_t& b : noise) b = uint8_t(rng());
    WriteHostFile("data/noise.bin", noise);  // nothing to compress: stored
    WriteHostFile("data/text.txt", Text());
    PackPlain();
  }

  static void PackPlain() {
    pac::PackOptions plain;
    // kPlain archives open with a null key, as FieldOffset and StreamOffset do.
    plain.keyMode = pac::KeyMode::kPlain;
    PackFolder("data", plain);
  }

  static std::string Text() {
    std::string text;
    std::mt19937 rng(3);
    for (int i = 0; i < 100; ++i) text += "frame " + std::to_string(rng() % 99999) + " hits\r\n";
    return text;
  }

  // Offset in the archive file of an entry field, found through the reader itself.
  size_t FieldOffset(const char* name, size_t field) {
    archive::ArchiveRecord r = {};
    EXPECT_EQ(archive::OpenArchive(&r, "data.pac", nullptr), 0);
    const uint8_t* entry = archive::FindFileEntry(&r, name);
    EXPECT_NE(entry, nullptr);
    // The entry pointer lies inside the record's in-memory header block, so its distance from the
    // block's start, plus the block's file offset and the field's offset, gives the position in
    // data.pac.
    size_t offset = r.header.headerBlockOffset + size_t(entry - r.headerBlock) + field;
    archive::CloseArchive(&r);
    return offset;
  }

  // Offset in the archive file of an entry's compressed stream.
  size_t StreamOffset(const char* name) {
    archive::ArchiveRecord r = {};
    EXPECT_EQ(archive::OpenArchive(&r, "data.pac", nullptr), 0);
    // The stream starts at the data area's offset plus the entry's data-offset field, read from
    // the file through FieldValue; the record here supplies only the header.
    size_t offset = r.header.dataAreaOffset + FieldValue(name, archive::kEntryDataOffset);
    archive::CloseArchive(&r);
    return offset;
  }

  void ExpectReadsAsZerosPastTheText(uint32_t declared) {
    const std::string text = Text();
    kit::FileHandle f = archive::ArchiveAwareOpen("data/text.txt", 0, 1, 0);
    ASSERT_NE(f, 0);
    EXPECT_EQ(archive::ArchiveAwareSeek(f, 0, 2), 0);
    EXPECT_EQ(archive::ArchiveAwareTell(f), int64_t(declared));
    struct ReadCase {
      int64_t at;
      size_t length;
      int64_t got;
    };
    const int64_t end = int64_t(text.size());
    // The cases read the whole text; 30 bytes from 10 before its end, giving 10 text bytes and 20
    // zeros; 64 zeros from its end; and 64 from 8 before the declared end, which returns 8. The
    // 0xCD fill shows any byte the read did not write.
    const ReadCase cases[] = {{0, text.size(), end}, {end - 10, 30, 30}, {end, 64, 64},
                              {int64_t(declared) - 8, 64, 8}};
    for (const ReadCase& c : cases) {
      Bytes got(c.length, 0xCD);
      ASSERT_EQ(archive::ArchiveAwareSeek(f, c.at, 0), 0);
      ASSERT_EQ(archive::ArchiveAwareRead(got.data(), 1, c.length, f), c.got) << c.at;
      Bytes expected(size_t(c.got), 0);
      for (int64_t i = c.at; i < end && i < c.at + c.got; ++i)
        expected[size_t(i - c.at)] = uint8_t(text[size_t(i)]);
      EXPECT_TRUE(Bytes(got.begin(), got.begin() + c.got) == expected) << c.at;
    }
    // The last case leaves the position at the declared end, so a one-byte read returns 0 and sets
    // the end flag.
    EXPECT_EQ(archive::ArchiveAwareRead(nullptr, 1, 1, f), 0);
    EXPECT_EQ(archive::ArchiveAwareEof(f), -1);
    archive::ArchiveAwareClose(f);
  }

  uint32_t FieldValue(const char* name, size_t field) {
    Bytes bytes = ReadHostFile("data.pac");
    return archive::LoadU32(bytes.data() + FieldOffset(name, field));
  }

  void Patch(size_t offset, uint32_t value) {
    Bytes bytes = ReadHostFile("data.pac");
    // Writes the value little-endian: 0x7FFFFFFF becomes FF FF FF 7F.
    for (size_t b = 0; b < 4; ++b) bytes[offset + b] = uint8_t(value >> (8 * b));
    WriteHostFile("data.pac", bytes);
  }
};

TEST_F(DamagedEntryTest, StoredDataBeyondTheArchiveFails) {
  // The packed-size field holds kStoredUncompressed for the stored noise entry; its data size is
  // then set past the end of the archive, and only that entry fails.
  ASSERT_EQ(FieldValue("noise.bin", archive::kEntryPackedSize), archive::kStoredUncompressed);
  Patch(FieldOffset("noise.bin", archive::kEntryDataSize), 0x7FFFFFFF);
  Bytes got;
  EXPECT_FALSE(ReadThroughLayer("data/noise.bin", &got));
  EXPECT_TRUE(ReadThroughLayer("data/zeros.bin", &got));
}

TEST_F(DamagedEntryTest, DamagedCompressedStreamFails) {
  Patch(StreamOffset("zeros.bin") + 4, 3);  // a stream size below its own header
  Bytes got;
  EXPECT_FALSE(ReadThroughLayer("data/zeros.bin", &got));
}

// An entry may declare far more than its stream produces: it keeps its declared size and the
// bytes past the stream's output read as zeros, but only the output is ever held in memory,
// whatever size the stream's own header claims.
TEST_F(DamagedEntryTest, DeclaredSizeBeyondTheStreamReadsAsZerosWithoutHoldingThem) {
  const std::string text = Text();
  // 0xFFFFFFF0 is 16 short of 2^32; for each of three header claims the stream buffer is expected
  // to hold only the text's bytes.
  const uint32_t declared = 0xFFFFFFF0;
  ASSERT_LT(FieldValue("text.txt", archive::kEntryPackedSize), text.size()) << "compressed";
  Patch(FieldOffset("text.txt", archive::kEntryDataSize), declared);
  struct HeaderCase {
    const char* what;
    uint32_t claim;
  };
  const HeaderCase headers[] = {{"the stream's header is right", uint32_t(text.size())},
                                {"it claims the declared size too", declared},
                                {"it claims less than the stream produces", 1}};
  for (const HeaderCase& h : headers) {
    SCOPED_TRACE(h.what);
    Patch(StreamOffset("text.txt"), h.claim);
    archive::ArchiveRecord r = {};
    ASSERT_EQ(archive::OpenArchive(&r, "data.pac", nullptr), 0);
    archive::ArchiveStream s;
    ASSERT_EQ(archive::OpenArchiveStream(&s, &r, "text.txt"), 0);
    EXPECT_EQ(s.unpackedBytes, text.size()) << "the buffer holds only what the stream produces";
    archive::CloseArchiveStream(&s);
    archive::CloseArchive(&r);
    ExpectReadsAsZerosPastTheText(declared);
    // The archive is released after each round so the layer opens the next patched data.pac
    // afresh.
    archive::ReleaseUnusedArchives();
  }
}

// The archive cut short after it was opened: fewer bytes than a stream header arrive, and the
// entry fails before anything is made of the header's size claim. (The bytes that did not arrive
// read as zeros, so this pins the path rather than showing a difference from outside.)
TEST_F(DamagedEntryTest, AStreamWhoseHeaderIsNotReadFails) {
  const size_t stream = StreamOffset("text.txt");
  // The stream's offset is taken once from the intact archive; each round repacks, opens the
  // record first so OpenArchive itself succeeds, then cuts the file to fewer than
  // kStreamHeaderSize bytes past the stream's start.
  for (size_t kept : {size_t{0}, size_t{2}, size_t{4}, archive::kStreamHeaderSize - 1}) {
    SCOPED_TRACE(kept);
    PackPlain();
    archive::ArchiveRecord r = {};
    ASSERT_EQ(archive::OpenArchive(&r, "data.pac", nullptr), 0);
    const bool cut = truncate("data.pac", off_t(stream + kept)) == 0;
    archive::ArchiveStream s;
    if (cut) {
      EXPECT_EQ(archive::OpenArchiveStream(&s, &r, "text.txt"), -1);
    }
    archive::CloseArchive(&r);
    // The assertion follows CloseArchive so the record is closed even when truncate fails.
    ASSERT_TRUE(cut);
  }
}

TEST_F(DamagedEntryTest, StreamOutputBeyondTheDeclaredSizeFails) {
  // Declaring one byte less than the text makes the stream produce more than the entry's size; the
  // other entry still reads.
  Patch(FieldOffset("text.txt", archive::kEntryDataSize), uint32_t(Text().size() - 1));
  Bytes got;
  EXPECT_FALSE(ReadThroughLayer("data/text.txt", &got));
  EXPECT_TRUE(ReadThroughLayer("data/zeros.bin", &got));
}

TEST_F(DamagedEntryTest, FindFileEntryWalksOnlyThroughDirectories) {
  WriteHostFile("more/Sub/Deep/f.txt", std::string("x"));
  WriteHostFile("more/A", std::string("a file"));
  PackFolder("more");
  archive::ArchiveRecord r = {};
  ASSERT_EQ(archive::OpenArchive(&r, "more.pac", "korvanefighter"), 0);
  // FindFileEntry ignores ASCII case and takes either separator and a leading one, but finds
  // nothing for a trailing separator, a directory, or a path through the file A; lookups leave
  // currentDirectory at the root, 0.
  EXPECT_NE(archive::FindFileEntry(&r, "sub\\deep\\F.TXT"), nullptr);
  EXPECT_NE(archive::FindFileEntry(&r, "\\Sub/Deep/f.txt"), nullptr);
  EXPECT_EQ(archive::FindFileEntry(&r, "Sub\\Deep\\"), nullptr);
  EXPECT_EQ(archive::FindFileEntry(&r, "Sub\\Deep"), nullptr);
  EXPECT_EQ(archive::FindFileEntry(&r, "A\\B"), nullptr);
  EXPECT_EQ(archive::FindFileEntry(&r, "Sub"), nullptr);
  EXPECT_EQ(r.currentDirectory, 0u);
  archive::SearchName last;
  // The walk fails at Nope after entering Sub, so ".." returns to the root; a trailing separator
  // is accepted and "/" goes back to the root.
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
