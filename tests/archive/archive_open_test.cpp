/*
 * Tests OpenArchive and CloseArchive on archives that the fixture packs from a folder of two
 * files. They check which key strings open each key mode, that every header version up to three
 * opens, and that damaged, truncated or missing files fail. A failed open and a close must both
 * leave the record all zero, which IsZero checks byte by byte. Closing a record that was never
 * opened must leave its fields untouched.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "layer_fixture.h"

namespace archive_test {
namespace {

class ArchiveOpenTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    WriteHostFile("src/a.txt", std::string("alpha"));
    // The file in a subfolder gives the packed archive a directory besides the root.
    WriteHostFile("src/Sub/b.bin", TestBytes(3000, 2));
  }

  // Packs src unscrambled, so header bytes can be changed in place.
  void PackPlainAndPatch(size_t offset, uint32_t value, size_t width) {
    pac::PackOptions plain;
    plain.keyMode = pac::KeyMode::kPlain;
    PackFolder("src", plain, "test.pac");
    Bytes bytes = ReadHostFile("test.pac");
    // The value is stored little-endian over width bytes: value 4 with width 2 writes 04 then 00
    // at offset and offset + 1.
    for (size_t b = 0; b < width; ++b) bytes[offset + b] = uint8_t(value >> (8 * b));
    WriteHostFile("test.pac", bytes);
  }

  static bool IsZero(const archive::ArchiveRecord& r) {
    static const archive::ArchiveRecord zero = {};
    // Comparing every byte catches any field still set after a failed open or a close.
    return memcmp(&r, &zero, sizeof r) == 0;
  }
};

TEST_F(ArchiveOpenTest, OpensOnlyWithItsOwnKey) {
  PackFolder("src", {pac::KeyMode::kKeyString, "korvanefighter"}, "test.pac");
  archive::ArchiveRecord r = {};
  // The shorter string passed here still opens the archive, and the record then holds the key made
  // from the full packing string, compared over 12 bytes.
  ASSERT_EQ(archive::OpenArchive(&r, "test.pac", "korvanefight"), 0);
  EXPECT_EQ(memcmp(r.key.bytes, archive::MakeArchiveKey("korvanefighter").bytes, 12), 0);
  EXPECT_EQ(r.header.version, 3);
  // Reopening fails while the record is open, so CloseArchive has to come first.
  EXPECT_EQ(archive::OpenArchive(&r, "test.pac", "korvanefight"), -1) << "record already open";
  EXPECT_EQ(archive::CloseArchive(&r), 0);
  EXPECT_TRUE(IsZero(r));
  // After the close, an unrelated key and a null key both fail and leave the record zeroed.
  EXPECT_EQ(archive::OpenArchive(&r, "test.pac", "otherkey"), -1);
  EXPECT_EQ(archive::OpenArchive(&r, "test.pac", nullptr), -1);
  EXPECT_TRUE(IsZero(r));
}

TEST_F(ArchiveOpenTest, UnscrambledArchiveOpensUnderAnyKeyWithTheFallbackKey) {
  PackFolder("src", {pac::KeyMode::kPlain, ""}, "test.pac");
  for (const char* key : {"korvanefighter", "x", static_cast<const char*>(nullptr)}) {
    archive::ArchiveRecord r = {};
    ASSERT_EQ(archive::OpenArchive(&r, "test.pac", key), 0);
    // Whatever key is passed, including null, the record ends up holding FallbackArchiveKey.
    EXPECT_EQ(memcmp(r.key.bytes, archive::FallbackArchiveKey().bytes, 12), 0);
    archive::CloseArchive(&r);
  }
}

TEST_F(ArchiveOpenTest, ArchiveWithoutKeyStringOpensWithNoneOrAnEmptyOne) {
  PackFolder("src", {pac::KeyMode::kNoKey, ""}, "test.pac");
  for (const char* key : {"", static_cast<const char*>(nullptr)}) {
    archive::ArchiveRecord r = {};
    EXPECT_EQ(archive::OpenArchive(&r, "test.pac", key), 0);
    archive::CloseArchive(&r);
  }
}

TEST_F(ArchiveOpenTest, EveryVersionUpToThreeOpens) {
  for (int version = 0; version <= 3; ++version) {
    pac::PackOptions o;
    o.keyString = "korvanefighter";
    o.version = version;
    PackFolder("src", o, "test.pac");
    archive::ArchiveRecord r = {};
    ASSERT_EQ(archive::OpenArchive(&r, "test.pac", "korvanefighter"), 0) << version;
    EXPECT_EQ(r.header.version, version);
    archive::CloseArchive(&r);
  }
}

TEST_F(ArchiveOpenTest, DamagedHeadersFailAndHoldNothing) {
  struct Damage {
    const char* what;
    size_t offset;
    uint32_t value;
    size_t width;
  };
  // Each case repacks from scratch and then overwrites one header field, so only that field is
  // damaged.
  const Damage cases[] = {
      {"magic", 0, 0x5845, 2},
      {"version 4", 2, 4, 2},
      {"version 0xFFFF", 2, 0xFFFF, 2},
      {"block beyond the end of the file", 12, 0x7FFFFFF0, 4},
      {"block size beyond the end of the file", 4, 0xFFFFFF00, 4},
      {"file table beyond the block", 16, 0x00FFFFFF, 4},
      {"directory table leaves no room for the root", 20, 0x00FFFFFF, 4},
  };
  for (const Damage& d : cases) {
    PackPlainAndPatch(d.offset, d.value, d.width);
    archive::ArchiveRecord r = {};
    EXPECT_EQ(archive::OpenArchive(&r, "test.pac", nullptr), -1) << d.what;
    EXPECT_TRUE(IsZero(r)) << d.what;
  }
}

TEST_F(ArchiveOpenTest, MissingOrTruncatedFilesFail) {
  archive::ArchiveRecord r = {};
  EXPECT_EQ(archive::OpenArchive(&r, "nothing.pac", nullptr), -1);
  // A file of only four bytes must fail as truncated and leave the record zeroed.
  WriteHostFile("short.pac", Bytes{0x44, 0x58, 0, 0});
  EXPECT_EQ(archive::OpenArchive(&r, "short.pac", nullptr), -1);
  EXPECT_TRUE(IsZero(r));
}

TEST_F(ArchiveOpenTest, ClosingAClosedRecordLeavesItAlone) {
  archive::ArchiveRecord r = {};
  // A nonzero field on a record that was never opened shows that CloseArchive leaves such a record
  // as it is.
  r.fileSize = 99;
  EXPECT_EQ(archive::CloseArchive(&r), 0);
  EXPECT_EQ(r.fileSize, 99u);
}

}  // namespace
}  // namespace archive_test
