/*
 * Exercises the archive-aware file operations on one packed folder and on matching loose copies.
 * The tests cover handle numbering and the open-file limit, a failed allocation, read counts,
 * refusal of bad handles, names missing from a covering archive, kit's line reader through the
 * installed table, and the current directory. SetUp builds data/, packs it into data.pac and
 * writes identical loose/ copies. It also sends the layer's log text into gLog so tests can assert
 * on exact messages. TearDown removes the hook and turns forced allocation failure off before the
 * base fixture checks that nothing stayed open.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "disk_hooks.h"
#include "kit/files.h"
#include "layer_fixture.h"

namespace archive_test {
namespace {

// Every message the layer logged during the current test, in order; SetUp clears it so counts
// start at zero.
std::vector<std::string> gLog;
void CaptureLog(const char* text) { gLog.push_back(text); }

class FileOpsTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    WriteHostFile("data/ten.bin", std::string("0123456789"));
    // The lines are CRLF-ended, with an empty line and a 300-character run, longer than a 256-byte
    // buffer can hold. The file is 323 bytes in all: 7 + 8 + 2 + 300 + 6.
    WriteHostFile("data/lines.txt", std::string("first\r\nsecond\r\n\r\n") + std::string(300, 'L') + "\r\nlast");
    // Packing runs after both files exist, so data.pac holds them; anything written into data/
    // later is absent from the archive.
    PackFolder("data");
    WriteHostFile("loose/ten.bin", std::string("0123456789"));
    WriteHostFile("loose/lines.txt", ReadHostFile("data/lines.txt"));
    gLog.clear();
    kit::test::SetLogHook(CaptureLog);
  }
  void TearDown() override {
    kit::test::SetLogHook(nullptr);
    // Passing -1 switches forced allocation failure off, so a test that stops early cannot pass
    // the setting on to the next test.
    kit::test::FailAllocAfter(-1);
    LayerTest::TearDown();
  }
};

TEST_F(FileOpsTest, HandlesAreTaggedIndicesAndFreedIndicesAreReused) {
  std::vector<kit::FileHandle> open;
  // Archived and loose opens alternate yet share one numbering: the handle for slot i is
  // 0xF0000000 + i, filled from 0 upward.
  for (int i = 0; i < archive::kMaxOpenFiles; ++i) {
    open.push_back(archive::ArchiveAwareOpen(i % 2 ? "data/ten.bin" : "loose/ten.bin", 0, 1, 0));
    ASSERT_EQ(uint32_t(open.back()), 0xF0000000u + uint32_t(i));
  }
  // One open past kMaxOpenFiles returns 0 and logs exactly one message.
  EXPECT_EQ(archive::ArchiveAwareOpen("data/ten.bin", 0, 1, 0), 0);
  ASSERT_EQ(gLog.size(), 1u);
  EXPECT_EQ(gLog[0], "同時に開けるファイルの数が限界を超えました\n");
  // Closing slot 77 leaves it as the one free slot, so the next open must take index 77 again.
  ASSERT_EQ(archive::ArchiveAwareClose(open[77]), 0);
  open[77] = archive::ArchiveAwareOpen("loose/ten.bin", 0, 1, 0);
  EXPECT_EQ(uint32_t(open[77]), 0xF0000000u + 77);
  for (kit::FileHandle f : open) EXPECT_EQ(archive::ArchiveAwareClose(f), 0);
  // Half of the handles came from data.pac in slot 0, so closing all of them must bring its count
  // back to zero.
  EXPECT_EQ(archive::CurrentArchiveState().archiveSlots[0]->referenceCount, 0)
      << "every archived file gave its reference back";
}

TEST_F(FileOpsTest, NoMemoryForTheRecordIsLogged) {
  // From here every allocation fails; the message checked below is the one for the file record.
  kit::test::FailAllocAfter(0);
  EXPECT_EQ(archive::ArchiveAwareOpen("data/ten.bin", 0, 1, 0), 0);
  kit::test::FailAllocAfter(-1);
  ASSERT_EQ(gLog.size(), 1u);
  EXPECT_EQ(gLog[0], "ファイルの情報を格納するメモリの確保に失敗しました\n");
}

TEST_F(FileOpsTest, ReadCountsBytesInArchivesAndElementsOnDisk) {
  struct ReadCase {
    const char* path;
    size_t elementSize, count;
    int64_t result;
  };
  // Archived files report bytes read, while disk files report whole elements as fread does. On the
  // 10-byte file, 4x3 gives 10 from data.pac but 2 from loose/, and 10x1 gives 10 versus 1.
  const ReadCase cases[] = {{"data/ten.bin", 1, 10, 10},  {"data/ten.bin", 10, 1, 10},
                            {"loose/ten.bin", 1, 10, 10}, {"loose/ten.bin", 10, 1, 1},
                            {"data/ten.bin", 4, 3, 10},   {"loose/ten.bin", 4, 3, 2}};
  for (const ReadCase& c : cases) {
    kit::FileHandle f = archive::ArchiveAwareOpen(c.path, 0, 1, 0);
    ASSERT_NE(f, 0);
    char buffer[16];
    EXPECT_EQ(archive::ArchiveAwareRead(buffer, c.elementSize, c.count, f), c.result)
        << c.path << " " << c.elementSize << "x" << c.count;
    archive::ArchiveAwareClose(f);
  }
}

TEST_F(FileOpsTest, HandlesWithoutAFileAreRefused) {
  kit::FileHandle open = archive::ArchiveAwareOpen("data/ten.bin", 0, 1, 0);
  // The values are zero, a tagged index with no open file, an untagged value and a tagged index
  // far past kMaxOpenFiles; every operation must return -1 for each.
  const kit::FileHandle bad[] = {0, kit::FileHandle(0xF0000000u | 5), kit::FileHandle(0x12345678),
                                 kit::FileHandle(0xF0000000u | 0x0FFFFFFF)};
  char buffer[4];
  for (kit::FileHandle h : bad) {
    EXPECT_EQ(archive::ArchiveAwareClose(h), -1);
    EXPECT_EQ(archive::ArchiveAwareTell(h), -1);
    EXPECT_EQ(archive::ArchiveAwareSeek(h, 0, 0), -1);
    EXPECT_EQ(archive::ArchiveAwareRead(buffer, 1, 4, h), -1);
    EXPECT_EQ(archive::ArchiveAwareEof(h), -1);
    EXPECT_EQ(archive::ArchiveAwareIdleCheck(h), -1);
  }
  archive::ArchiveAwareClose(open);
  EXPECT_EQ(archive::ArchiveAwareClose(open), -1) << "a closed handle names no file";
  // A null path fails open with 0, and a null pattern fails the search with -1.
  EXPECT_EQ(archive::ArchiveAwareOpen(nullptr, 0, 1, 0), 0);
  kit::FileFindInfo info;
  EXPECT_EQ(archive::ArchiveAwareFindFirst(nullptr, &info), -1);
}

TEST_F(FileOpsTest, MissingNameInACoveringArchiveFailsAndReleasesItsReference) {
  WriteHostFile("data/later.txt", std::string("loose only"));
  // data/later.txt exists on disk but not in data.pac, which covers data/. The open fails without
  // a log line, and the reference taken for the lookup is given back.
  EXPECT_EQ(archive::ArchiveAwareOpen("data/later.txt", 0, 1, 0), 0);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(ReferencesOf(0), 0);
}

// The platform's line reader runs over the installed table in both kinds of file.
TEST_F(FileOpsTest, LineReaderWorksOnDiskAndInArchives) {
  // From here kit's own open, line-read and size calls go through the archive layer.
  kit::InstallFileAccessTable(archive::ArchiveFileAccessTable());
  for (const char* path : {"data/lines.txt", "loose/lines.txt"}) {
    SCOPED_TRACE(path);
    kit::FileHandle f = kit::FileOpenRead(path, 0);
    ASSERT_NE(f, 0);
    char line[256];
    std::vector<std::string> lines;
    while (kit::FileReadLine(line, sizeof line, f) != -1) lines.push_back(line);
    // A 256-byte buffer holds at most 255 characters, so the 300-character line comes back as 255
    // and then 45.
    std::vector<std::string> expected = {"first", "second", "", std::string(255, 'L'),
                                         std::string(45, 'L'), "last"};
    EXPECT_EQ(lines, expected);
    EXPECT_NE(kit::FileAtEnd(f), 0);
    kit::FileCloseRead(f);
    // The size is the raw byte count with the CRLFs included, in either kind of file.
    EXPECT_EQ(kit::FileQuerySize(path), 323);
  }
}

TEST_F(FileOpsTest, CurrentDirectoryIsThePlatformsOwn) {
  char dir[256];
  EXPECT_EQ(archive::ArchiveAwareGetDir(dir, sizeof dir), 0);
  // The platform reports a drive-lettered path.
  EXPECT_EQ(dir[1], ':');
  EXPECT_EQ(archive::ArchiveAwareSetDir("data"), 0);
  Bytes got;
  // data.pac is not beside the new current directory's contents: ten.bin is a loose file now.
  EXPECT_TRUE(ReadThroughLayer("ten.bin", &got));
  EXPECT_EQ(archive::ArchiveAwareSetDir(".."), 0);
  // A folder that does not exist still returns 0.
  EXPECT_EQ(archive::ArchiveAwareSetDir("no/such/folder"), 0);
}

}  // namespace
}  // namespace archive_test
