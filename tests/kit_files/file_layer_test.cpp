// The game-level file layer over the plain disk table, and over a scripted table where the order
// of calls matters.
#include <unistd.h>

#include <string>
#include <vector>

#include "file_read.h"
#include "files_disk_table.h"
#include "kit/files.h"
#include "temp_dir.h"

namespace {

using FileLayerTest = TempDirTest;

// Reads every line through the kit layer until FileAtEnd reports nonzero, with `size` as the
// buffer given to FileReadLine, so a line holds at most size - 1 characters (255 for the default
// of 256). It also checks the contract around each call: the returned length equals the terminated
// string's length, and the call after the last line returns -1.
std::vector<std::string> ReadAllLines(const char* path, int size = 256) {
  std::vector<std::string> lines;
  const kit::FileHandle file = kit::FileOpenRead(path, 0);
  EXPECT_NE(file, 0);
  std::vector<char> buffer(static_cast<size_t>(size));
  // The guard caps the loop at 1000 lines, so a reader that never reports the end fails the
  // comparison instead of hanging the test.
  for (int guard = 0; guard < 1000 && kit::FileAtEnd(file) == 0; ++guard) {
    const int length = kit::FileReadLine(buffer.data(), size, file);
    if (length < 0) break;
    // The count must equal strlen, so it covers only the line's characters: no CR, LF or
    // terminating NUL.
    EXPECT_EQ(static_cast<size_t>(length), std::string(buffer.data()).size());
    lines.emplace_back(buffer.data());
  }
  // Once at the end, a further read returns -1 rather than an empty line, which is how an empty
  // file yields no lines at all.
  EXPECT_EQ(kit::FileReadLine(buffer.data(), size, file), -1);
  kit::FileCloseRead(file);
  return lines;
}

TEST_F(FileLayerTest, ReadLineSplitsOnLineEnds) {
  // The 300-character line with a 256 buffer comes back as 255 then 45. The 255-character line
  // fills the buffer exactly, so its CRLF is only reached by the next read and gives an empty
  // line.
  const std::string long300(300, 'x');
  const std::string long255(255, 'y');
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"lf only", "ab\ncd\n", {"ab", "cd"}},
      {"last line without newline", "ab\r\ncd", {"ab", "cd"}},
      {"empty lines kept", "\r\n\nx\n", {"", "", "x"}},
      {"lone cr stays inside a line", "a\rb\n", {"a\rb"}},
      {"long line split at 255", long300 + "\r\nz\r\n",
       {std::string(255, 'x'), std::string(45, 'x'), "z"}},
      {"line of exactly 255 leaves an empty rest", long255 + "\r\nz\n", {long255, "", "z"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("lines.txt", c.text);
    EXPECT_EQ(ReadAllLines("./lines.txt"), c.lines);
  }
}

// A buffer of 4 holds three characters plus the NUL, so "abcdefg" comes back as "abc", "def", "g".
TEST_F(FileLayerTest, ReadLineHonoursSmallBuffers) {
  Write("lines.txt", "abcdefg\nxy\n");
  EXPECT_EQ(ReadAllLines("./lines.txt", 4), (std::vector<std::string>{"abc", "def", "g", "xy"}));
}

// Reading exactly the 10 bytes there are leaves the end flag clear. Only the next read, which gets
// 0 of 1, sets it. A seek through the table clears it again, and a 16-byte request then returns
// just the 8 bytes left after offset 2.
TEST_F(FileLayerTest, AtEndOnlyAfterAReadHitTheEnd) {
  Write("a.bin", "0123456789");
  const kit::FileHandle file = kit::FileOpenRead("a.bin", 0);
  ASSERT_NE(file, 0);
  char buffer[16] = {};
  EXPECT_EQ(kit::FileReadBytes(buffer, 10, file), 10);
  EXPECT_EQ(kit::FileAtEnd(file), 0);
  EXPECT_EQ(kit::FileReadBytes(buffer, 1, file), 0);
  EXPECT_NE(kit::FileAtEnd(file), 0);
  const kit::FileAccessTable& t = kit::CurrentFileAccessTable();
  EXPECT_EQ(t.seek(file, 2, 0), 0);
  EXPECT_EQ(kit::FileAtEnd(file), 0);
  EXPECT_EQ(kit::FileReadBytes(buffer, 16, file), 8);
  EXPECT_EQ(std::string(buffer, 8), "23456789");
  EXPECT_EQ(kit::FileCloseRead(file), 0);
}

// Names match whatever their case: "./DATA/TEN.BIN" finds data/ten.bin. A folder gives -1 just
// like a missing file.
TEST_F(FileLayerTest, QuerySize) {
  Write("data/ten.bin", "0123456789");
  Write("empty.bin", "");
  EXPECT_EQ(kit::FileQuerySize("./data/ten.bin"), 10);
  EXPECT_EQ(kit::FileQuerySize("./DATA/TEN.BIN"), 10);
  EXPECT_EQ(kit::FileQuerySize("empty.bin"), 0);
  EXPECT_EQ(kit::FileQuerySize("./missing.bin"), -1);
  EXPECT_EQ(kit::FileQuerySize("./data"), -1);
}

TEST_F(FileLayerTest, ReadWholeFile) {
  const std::string bytes("\x00\x01\xFFpng", 6);
  Write("grp/Pic.png", bytes);
  Write("empty.bin", "");
  std::vector<uint8_t> out{1, 2, 3};
  // The name differs in case from grp/Pic.png, and the old contents {1, 2, 3} are replaced, not
  // appended to.
  ASSERT_TRUE(kit::ReadWholeFile("./grp/pic.png", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
  ASSERT_TRUE(kit::ReadWholeFile("empty.bin", out));
  EXPECT_TRUE(out.empty());
  out = {1};
  // A failed read still empties `out`, so a caller never sees stale bytes.
  EXPECT_FALSE(kit::ReadWholeFile("./grp/none.png", out));
  EXPECT_TRUE(out.empty());
}

// A whole-file read trusts no claimed size: a file above 64 MiB is refused before any of it is
// allocated, one at the bound is read.
TEST_F(FileLayerTest, ReadWholeFileRefusesFilesAboveItsBound) {
  // 64 << 20 is 67108864 bytes. truncate grows the empty file to each size without writing data,
  // and Write returns the full path that truncate needs.
  constexpr off_t kBound = off_t{64} << 20;
  for (const off_t size : {kBound, kBound + 1}) {
    ASSERT_EQ(truncate(Write("big.bin", "").c_str(), size), 0);
    std::vector<uint8_t> out;
    EXPECT_EQ(kit::ReadWholeFile("big.bin", out), size == kBound) << size;
    EXPECT_EQ(out.size(), size == kBound ? size_t(kBound) : 0u);
  }
}

// A handle is 0xF0000000 plus its slot index. Closing frees the slot, so the next open takes the
// lowest free one again. A second close of the same handle returns -1, and a failed open returns
// 0.
TEST_F(FileLayerTest, HandlesTakeTheLowestFreeIndex) {
  Write("a.txt", "a");
  const kit::FileHandle first = kit::FileOpenRead("a.txt", 0);
  const kit::FileHandle second = kit::FileOpenRead("a.txt", 0);
  EXPECT_EQ(static_cast<uint32_t>(first), 0xF0000000u);
  EXPECT_EQ(static_cast<uint32_t>(second), 0xF0000001u);
  EXPECT_EQ(kit::FileCloseRead(first), 0);
  EXPECT_EQ(kit::FileCloseRead(first), -1);
  EXPECT_EQ(kit::FileOpenRead("a.txt", 0), first);
  EXPECT_EQ(kit::FileOpenRead("missing.txt", 0), 0);
}

TEST_F(FileLayerTest, OperationsOnDeadHandlesFail) {
  char buffer[8];
  const kit::FileAccessTable& t = kit::CurrentFileAccessTable();
  // 0 and 5 lack the 0xF0000000 base. 0xF0000007 is a slot no one opened. 0xF0001000 is index
  // 4096, far past the 512 slots the next test fills.
  for (kit::FileHandle dead : {0, 5, static_cast<kit::FileHandle>(0xF0000007u),
                               static_cast<kit::FileHandle>(0xF0001000u)}) {
    SCOPED_TRACE(dead);
    EXPECT_EQ(t.close(dead), -1);
    EXPECT_EQ(t.tell(dead), -1);
    EXPECT_EQ(t.seek(dead, 0, 0), -1);
    EXPECT_EQ(t.read(buffer, 1, 8, dead), -1);
    EXPECT_EQ(t.eof(dead), -1);
    EXPECT_EQ(t.idle(dead), -1);
    EXPECT_EQ(kit::FileReadLine(buffer, 8, dead), -1);
  }
}

// Exactly 512 opens succeed. Freeing slot 100 makes the next open return that very handle.
TEST_F(FileLayerTest, The513thOpenFails) {
  Write("a.txt", "a");
  std::vector<kit::FileHandle> open;
  for (int i = 0; i < 512; ++i) open.push_back(kit::FileOpenRead("a.txt", 0));
  for (kit::FileHandle h : open) ASSERT_NE(h, 0);
  EXPECT_EQ(kit::FileOpenRead("a.txt", 0), 0);
  kit::FileCloseRead(open[100]);
  EXPECT_EQ(kit::FileOpenRead("a.txt", 0), open[100]);
}

// read returns whole elements. 4 x 3 over 10 bytes gives 2, yet tell shows all 10 bytes consumed.
// Origin 2 seeks from the end (10 - 3 = 7). Origin 1 seeks from the current position, and 7 - 8
// would land before the start, so it fails with -1 and leaves the position at 7.
TEST_F(FileLayerTest, DiskReadCountsWholeElements) {
  Write("ten.bin", "0123456789");
  const kit::FileAccessTable& t = kit::CurrentFileAccessTable();
  const kit::FileHandle file = t.open("ten.bin", 0, 1, 0);
  char buffer[32];
  EXPECT_EQ(t.read(buffer, 1, 10, file), 10);
  t.seek(file, 0, 0);
  EXPECT_EQ(t.read(buffer, 10, 1, file), 1);
  t.seek(file, 0, 0);
  EXPECT_EQ(t.read(buffer, 4, 3, file), 2);
  EXPECT_EQ(t.tell(file), 10);
  EXPECT_EQ(t.seek(file, -3, 2), 0);
  EXPECT_EQ(t.tell(file), 7);
  EXPECT_EQ(t.seek(file, -8, 1), -1);
  EXPECT_EQ(t.tell(file), 7);
  t.close(file);
}

// A table whose reads stay pending for a few polls, to see the line reader's call order.
struct ScriptedFile {
  std::string text;
  // Read offset into `text`; set by seek and advanced by read.
  int64_t position = 0;
  // What eof reports: -1 after a short read, 0 after a seek.
  int atEnd = 0;
  // Counts down the idle polls that still report the read as pending.
  int pendingPolls = 0;
  // Log of every table call in order, compared as a whole by the test.
  std::vector<std::string> calls;
};
ScriptedFile gScripted;

// Starts from the disk table, so any member not replaced here stays the disk one. Every replaced
// member ignores its handle and acts on gScripted.
kit::FileAccessTable ScriptedTable() {
  kit::FileAccessTable t = kit::DiskFileAccessTable();
  t.eof = [](kit::FileHandle) {
    gScripted.calls.push_back("eof");
    return gScripted.atEnd;
  };
  t.tell = [](kit::FileHandle) -> int64_t {
    gScripted.calls.push_back("tell");
    return gScripted.position;
  };
  t.read = [](void* buffer, size_t element, size_t count, kit::FileHandle) -> int64_t {
    gScripted.calls.push_back("read " + std::to_string(element) + "x" + std::to_string(count));
    // Assumes position never passes the end of `text`, which holds because reads advance by at
    // most what is left.
    const size_t left = gScripted.text.size() - static_cast<size_t>(gScripted.position);
    const size_t n = std::min(left, element * count);
    gScripted.text.copy(static_cast<char*>(buffer), n, static_cast<size_t>(gScripted.position));
    gScripted.position += static_cast<int64_t>(n);
    // A short read marks the end, the way the disk table's eof behaves after a short read.
    if (n < element * count) gScripted.atEnd = -1;
    // After each read the next two idle polls report pending (0) and the third reports done (1).
    gScripted.pendingPolls = 2;
    return static_cast<int64_t>(n);
  };
  t.idle = [](kit::FileHandle) {
    gScripted.calls.push_back("idle");
    // Post-decrement: with pendingPolls at 2 the polls return 0, 0, then 1.
    return gScripted.pendingPolls-- > 0 ? 0 : 1;
  };
  t.seek = [](kit::FileHandle, int64_t offset, int origin) {
    gScripted.calls.push_back("seek " + std::to_string(offset) + "," + std::to_string(origin));
    gScripted.position = offset;
    gScripted.atEnd = 0;
    return 0;
  };
  return t;
}

// Trace of the first call: eof is 0, tell gives 0, and one read asks for 1x15 (buffer 16 less the
// NUL). Idle is polled until it gives 1 (three polls). The 12 bytes hold "hello" then CRLF at
// indexes 5 and 6, so the reader seeks back to absolute offset 7 (origin 0), just past the line
// end.
TEST_F(FileLayerTest, ReadLineFollowsTheTableProtocol) {
  gScripted = ScriptedFile{};
  gScripted.text = "hello\r\nworld";
  kit::InstallFileAccessTable(ScriptedTable());
  char buffer[16];
  EXPECT_EQ(kit::FileReadLine(buffer, 16, 1), 5);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(gScripted.calls, (std::vector<std::string>{"eof", "tell", "read 1x15", "idle", "idle",
                                                       "idle", "seek 7,0"}));
  // The short first read set atEnd, but the seek cleared it, so this call reads "world" from
  // offset 7.
  EXPECT_EQ(kit::FileReadLine(buffer, 16, 1), 5);
  EXPECT_STREQ(buffer, "world");
  gScripted.atEnd = -1;
  gScripted.calls.clear();
  // With the end flag set, the reader asks eof only and returns -1 without reading.
  EXPECT_EQ(kit::FileReadLine(buffer, 16, 1), -1);
  EXPECT_EQ(gScripted.calls, std::vector<std::string>{"eof"});
  // Puts the disk table back so no later call lands on gScripted.
  kit::InstallFileAccessTable(kit::DiskFileAccessTable());
}

}  // namespace
