// The disk layer: path forms, case-insensitive names, searches, dates and the failure hooks.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "disk_find.h"
#include "disk_hooks.h"
#include "disk_path.h"
#include "kit/disk.h"
#include "kit/files.h"
#include "kit/win32.h"
#include "temp_dir.h"

namespace {

using DiskTest = TempDirTest;

// Turns an absolute Linux path into drive form by prefixing "Z:" and flipping slashes, so /tmp/a
// becomes Z:\tmp\a.
std::string WindowsForm(const std::filesystem::path& linuxPath) {
  std::string form = "Z:" + linuxPath.string();
  for (char& c : form) {
    if (c == '/') c = '\\';
  }
  return form;
}

std::string ReadThrough(const std::string& path) {
  kit::DiskFile* file = kit::DiskFileOpen(path.c_str(), 0, 1, 0);
  if (!file) return "<none>";
  char buffer[64] = {};
  const int64_t n = kit::DiskFileRead(buffer, 1, sizeof buffer, file);
  kit::DiskFileClose(file);
  return std::string(buffer, static_cast<size_t>(n));
}

TEST_F(DiskTest, PathForms) {
  Write("Data/Kyo/Kyo_c.txt", "kyo");
  Write("grp/battle/guage.png", "guage");
  Write("exact/Name.txt", "upper");
  Write("exact/name.txt", "lower");
  const std::string z = WindowsForm(root_);
  // Relative, backslash, dotted, drive-relative ("Z:GRP...", resolved against the current
  // directory) and absolute forms all reach the same file in any case. When two names differ only
  // in case, the exact spelling wins and NAME.TXT resolves to Name.txt. Directories, paths through
  // a file, other drive letters, UNC shares and the empty string open nothing.
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {"./Data/Kyo/Kyo_c.txt", "kyo"},
      {"./data/kyo/kyo_c.txt", "kyo"},
      {".\\DATA\\KYO\\KYO_C.TXT", "kyo"},
      {"data/./x/../kyo//KYO_C.txt", "kyo"},
      {z + "\\DATA\\KYO\\KYO_C.TXT", "kyo"},
      {"z:" + z.substr(2) + "/grp/BATTLE/Guage.png", "guage"},
      {(root_ / "GRP/battle/guage.png").string(), "guage"},
      {"Z:GRP\\BATTLE\\GUAGE.PNG", "guage"},
      {"./exact/Name.txt", "upper"},
      {"./exact/name.txt", "lower"},
      {"./exact/NAME.TXT", "upper"},
      {"./data/kyo/missing.txt", "<none>"},
      {"./nothere/kyo_c.txt", "<none>"},
      {"./data/kyo", "<none>"},
      {"./Data/Kyo/Kyo_c.txt/x", "<none>"},
      {"C:" + z.substr(2) + "\\DATA\\KYO\\KYO_C.TXT", "<none>"},
      {"\\\\server\\share\\x.txt", "<none>"},
      {"", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ReadThrough(c.path), c.expected);
  }
  // A null path gives null rather than a crash.
  EXPECT_EQ(kit::DiskFileOpen(nullptr, 0, 1, 0), nullptr);
}

// A FIFO in place of a data file (a modder's mistake or a prank) must not hold the game: only
// regular files open, and the open does not wait for a writer.
TEST_F(DiskTest, OnlyRegularFilesOpen) {
  MakeDir("data/Velka");
  const std::filesystem::path fifo = root_ / "data/Velka/Velka.ai";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  kit::DiskFile* disk = nullptr;
  kit::FileHandle layer = -1;
  // Both opens run inside EndsByItself with the FIFO, so the test can tell whether they returned.
  ASSERT_TRUE(EndsByItself(fifo, [&] {
    disk = kit::DiskFileOpen("./data/Velka/Velka.ai", 0, 1, 0);
    layer = kit::FileOpenRead("./data/velka/velka.ai", 0);
  }));
  EXPECT_EQ(disk, nullptr);
  // The file layer signals failure with 0, where DiskFileOpen gives null; a directory and a device
  // file do not open either.
  EXPECT_EQ(layer, 0);
  EXPECT_EQ(kit::DiskFileOpen("./data/Velka", 0, 1, 0), nullptr);
  EXPECT_EQ(kit::DiskFileOpen("/dev/null", 0, 1, 0), nullptr);
}

// ".." above the drive root stays at "/", so Z:\..\..\tmp resolves to /tmp.
TEST_F(DiskTest, DotDotStopsAtTheRoot) {
  std::string resolved;
  ASSERT_TRUE(kit::ResolveDiskPath("Z:\\..\\..\\tmp", resolved, kit::LastComponent::MustExist));
  EXPECT_EQ(resolved, "/tmp");
  ASSERT_TRUE(kit::ResolveDiskPath("Z:\\", resolved, kit::LastComponent::MustExist));
  EXPECT_EQ(resolved, "/");
}

// The case-insensitive lookup must see files created or removed after an earlier lookup in the
// same directory.
TEST_F(DiskTest, NewFilesAreFoundAfterTheListingWasCached) {
  Write("dir/a.txt", "a");
  EXPECT_EQ(ReadThrough("./DIR/A.TXT"), "a");
  EXPECT_EQ(ReadThrough("./DIR/B.TXT"), "<none>");
  Write("dir/b.txt", "b");
  EXPECT_EQ(ReadThrough("./DIR/B.TXT"), "b");
  std::filesystem::remove(root_ / "dir/a.txt");
  EXPECT_EQ(ReadThrough("./DIR/A.TXT"), "<none>");
}

// MayBeMissing keeps a missing last component as written (New.rep) under the matched directory
// (Replay); MustExist rejects it, and a missing directory fails under either mode.
TEST_F(DiskTest, MissingLastComponentKeptForCreation) {
  MakeDir("Replay");
  std::string resolved;
  ASSERT_TRUE(kit::ResolveDiskPath("./replay/New.rep", resolved, kit::LastComponent::MayBeMissing));
  EXPECT_EQ(resolved, (root_ / "Replay/New.rep").string());
  EXPECT_FALSE(kit::ResolveDiskPath("./replay/New.rep", resolved, kit::LastComponent::MustExist));
  EXPECT_FALSE(
      kit::ResolveDiskPath("./nodir/New.rep", resolved, kit::LastComponent::MayBeMissing));
}

TEST_F(DiskTest, EndFlagSetByShortReadClearedBySeek) {
  Write("f.bin", "abc");
  kit::DiskFile* file = kit::DiskFileOpen("f.bin", 1, 1, 1);
  ASSERT_NE(file, nullptr);
  char buffer[8];
  EXPECT_EQ(kit::DiskFileIdle(file), 1);
  EXPECT_EQ(kit::DiskFileRead(buffer, 1, 3, file), 3);
  EXPECT_EQ(kit::DiskFileAtEnd(file), 0);
  // Asking for 2 bytes when none remain returns 0 items and sets the end flag to -1.
  EXPECT_EQ(kit::DiskFileRead(buffer, 2, 1, file), 0);
  EXPECT_EQ(kit::DiskFileAtEnd(file), -1);
  // Seeking past the end succeeds and clears the flag; a read there returns 0, and origin 7 is
  // rejected with -1.
  EXPECT_EQ(kit::DiskFileSeek(file, 10, 0), 0);
  EXPECT_EQ(kit::DiskFileAtEnd(file), 0);
  EXPECT_EQ(kit::DiskFileTell(file), 10);
  EXPECT_EQ(kit::DiskFileRead(buffer, 1, 1, file), 0);
  EXPECT_EQ(kit::DiskFileSeek(file, 0, 7), -1);
  EXPECT_EQ(kit::DiskFileClose(file), 0);
  // Every query on a null file returns -1.
  EXPECT_EQ(kit::DiskFileAtEnd(nullptr), -1);
  EXPECT_EQ(kit::DiskFileIdle(nullptr), -1);
  EXPECT_EQ(kit::DiskFileTell(nullptr), -1);
}

TEST(WildcardTest, WindowsRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "anything.txt", true},
      {"*", ".", true},
      {"*.*", "noextension", true},
      {"*.*", "..", true},
      {"*_01.rep", "20240101_120000_01.rep", true},
      {"*_01.REP", "20240101_120000_01.rep", true},
      {"*_01.rep", "20240101_120000_02.rep", false},
      {"*_01.rep", "x_01.rep.bak", false},
      {"*.png", "A.B.PNG", true},
      {"ABC*", "abc", true},
      {"a*c", "abbbc", true},
      {"a*c", "abcd", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"file?.txt", "file.txt", true},
      {"file?.txt", "file12.txt", false},
      {"ab??", "ab", true},
      {"ab?", "ab.c", false},
      {"*.", "noext", true},
      {"*.", "has.ext", false},
      {"*.", "trailing.", true},
      {"*.", "*.", true},
      {"*.", "a.b.", false},
      {"abc.", "abc", true},
      {"abc.*", "abc", true},
      {"abc.*", "abc.def", true},
      {"abc", "abcd", false},
      {"abc", "ab", false},
      {"", "", true},
      {"", "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " vs " + c.name);
    EXPECT_EQ(kit::WindowsWildcardMatch(c.pattern, c.name), c.match);
  }
  // Without remembering failed positions this would take longer than the universe has.
  std::string stars;
  for (int i = 0; i < 40; ++i) stars += "*a";
  EXPECT_FALSE(kit::WindowsWildcardMatch((stars + "*b").c_str(), std::string(255, 'a').c_str()));
  // The same star pattern with a final "*" matches 255 uppercase A's, so the letters compare
  // without case here too.
  EXPECT_TRUE(kit::WindowsWildcardMatch((stars + "*").c_str(), std::string(255, 'A').c_str()));
}

// Collects every name the search returns, in order; a -1 handle from FileFindFirst means no match
// and gives an empty list. Once the names run out, FileFindNext must keep returning -1, and the
// close must succeed.
std::vector<std::string> FindAll(const char* pattern) {
  std::vector<std::string> names;
  kit::FileFindInfo info{};
  const kit::SearchHandle search = kit::FileFindFirst(pattern, &info);
  if (search == -1) return names;
  do {
    names.emplace_back(info.name);
  } while (kit::FileFindNext(search, &info) == 0);
  EXPECT_EQ(kit::FileFindNext(search, &info), -1);
  EXPECT_EQ(kit::FileFindClose(search), 0);
  return names;
}

// "\x83\x5C" is one Shift-JIS character whose second byte is "\": it belongs to the name and
// never separates, in any path form. A folder named in UTF-8 seen through the drive form may end
// in a byte that looks like a lead byte; such a path is still found.
TEST_F(DiskTest, ShiftJisNamesReachTheDiskByteForByte) {
  const std::string soft = "\x83\x5C\x83\x74\x83\x67";
  const std::string table = "\x95\x5C";
  const std::string igor = "\xD0\x98\xD0\xB3\xD0\xBE\xD1\x80\xD1\x8C";  // UTF-8, ends in 0x8C
  Write(soft + "/x.bin", "soft");
  Write(table + "/" + table + ".txt", "table");
  Write(igor + "/x.bin", "utf-8");
  const std::string z = WindowsForm(root_);
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {"./" + soft + "/x.bin", "soft"},
      {".\\" + soft + "\\X.BIN", "soft"},
      {z + "\\" + soft + "\\x.bin", "soft"},
      {"./" + table + "/" + table + ".txt", "table"},
      {table + "\\" + table + ".TXT", "table"},
      {"./" + soft, "<none>"},
      {z + "\\" + igor + "\\x.bin", "utf-8"},
      {"./" + igor + "/x.bin", "utf-8"},
  };
  // Each name is reached through relative, backslash and drive forms, while naming the directory
  // itself opens nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ReadThrough(c.path), c.expected);
  }
  // The file layer resolves the backslash form too and returns a nonzero handle.
  const kit::FileHandle file = kit::FileOpenRead((".\\" + soft + "\\x.bin").c_str(), 0);
  EXPECT_NE(file, 0);
  kit::FileCloseRead(file);
  EXPECT_EQ(FindAll(("./" + soft + "/*.bin").c_str()), std::vector<std::string>{"x.bin"});
  // A full listing of such a directory gives "." and ".." before the file.
  EXPECT_EQ(FindAll((".\\" + table + "\\*").c_str()),
            (std::vector<std::string>{".", "..", table + ".txt"}));
}

// Names come back sorted: the 2023 file sorts first despite its uppercase .REP, and "A.txt"
// precedes "b.txt". "*.*" lists 9 entries (".", "..", six files and sub). A bare name returns the
// entry itself, while a trailing slash, a missing directory or an empty pattern finds nothing.
TEST_F(DiskTest, FindSortsByName) {
  Write("replay/20240102_090000_01.rep", "");
  Write("replay/20240101_120000_01.rep", "");
  Write("replay/20240101_120000_02.rep", "");
  Write("replay/20231231_235959_01.REP", "");
  Write("replay/b.txt", "");
  Write("replay/A.txt", "");
  MakeDir("replay/sub");
  EXPECT_EQ(FindAll("./replay/*_01.rep"),
            (std::vector<std::string>{"20231231_235959_01.REP", "20240101_120000_01.rep",
                                      "20240102_090000_01.rep"}));
  EXPECT_EQ(FindAll("./REPLAY/*.txt"), (std::vector<std::string>{"A.txt", "b.txt"}));
  EXPECT_EQ(FindAll(".\\Replay\\*.*").size(), 9u);
  EXPECT_EQ(FindAll("./replay/*").front(), ".");
  EXPECT_EQ(FindAll("replay"), std::vector<std::string>{"replay"});
  EXPECT_TRUE(FindAll("./replay/*.none").empty());
  EXPECT_TRUE(FindAll("./missing/*").empty());
  EXPECT_TRUE(FindAll("./replay/").empty());
  EXPECT_TRUE(FindAll("").empty());
}

TEST_F(DiskTest, FindFillsTheRecord) {
  Write("d/file.bin", std::string(1234, 'x'));
  MakeDir("d/Sub");
  // The access time is left alone (UTIME_OMIT) and the modification time is set to 1700000000
  // seconds after 1970.
  const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ / "d/file.bin").c_str(), times, 0), 0);
  kit::FileFindInfo info{};
  kit::SearchHandle search = kit::DiskFindFirst("./d/FILE.*", &info);
  ASSERT_NE(search, -1);
  EXPECT_STREQ(info.name, "file.bin");
  EXPECT_EQ(info.isDirectory, 0);
  EXPECT_EQ(info.sizeLow, 1234u);
  EXPECT_EQ(info.sizeHigh, 0u);
  kit::DateTimeRecord expected{};
  // File-time units are 100 ns counted from a point 11644473600 seconds before 1970, matching the
  // 116444736000000000 that FileTimeTest maps to 1970-01-01; lastWrite must equal this conversion
  // byte for byte.
  kit::FileTimeToDate((1700000000ULL + 11644473600ULL) * 10000000ULL, &expected);
  EXPECT_EQ(std::memcmp(&info.lastWrite, &expected, sizeof expected), 0);
  // The creation time is not set by the test, so only its year is checked.
  EXPECT_GE(info.created.year, 1970);
  EXPECT_EQ(kit::DiskFindClose(search), 0);

  // A search without wildcards for "sub" finds "Sub" with its stored spelling, flagged as a
  // directory with size 0.
  search = kit::DiskFindFirst("./d/sub", &info);
  ASSERT_NE(search, -1);
  EXPECT_STREQ(info.name, "Sub");
  EXPECT_EQ(info.isDirectory, 1);
  EXPECT_EQ(info.sizeLow, 0u);
  EXPECT_EQ(kit::DiskFindClose(search), 0);
  // A second close of the same handle fails, as does a next on a closed handle or on -1.
  EXPECT_EQ(kit::DiskFindClose(search), -1);
  EXPECT_EQ(kit::DiskFindNext(search, &info), -1);
  EXPECT_EQ(kit::DiskFindNext(-1, &info), -1);
}

// At the filesystem root there is no parent, so neither "." nor ".." is listed.
TEST(DiskRootTest, RootSearchHasNoDotEntries) {
  kit::FileFindInfo info{};
  const kit::SearchHandle search = kit::DiskFindFirst("Z:\\*", &info);
  ASSERT_NE(search, -1);
  do {
    EXPECT_STRNE(info.name, ".");
    EXPECT_STRNE(info.name, "..");
  } while (kit::DiskFindNext(search, &info) == 0);
  kit::DiskFindClose(search);
}

TEST(FileTimeTest, ConvertsToLocalTime) {
  // With TZ set to UTC, local time equals UTC; TZ is unset again at the end.
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    uint64_t fileTime;
    kit::DateTimeRecord expected;
  } cases[] = {
      {116444736000000000ULL, {1970, 1, 1, 0, 0, 0}},
      {0, {1601, 1, 1, 0, 0, 0}},
      {133485408000000000ULL + 9999999ULL, {2024, 1, 1, 0, 0, 0}},
      {133485408000000000ULL + 45296ULL * 10000000ULL, {2024, 1, 1, 12, 34, 56}},
      {133543296000000000ULL, {2024, 3, 8, 0, 0, 0}},
  };
  // 9999999 units is 0.9999999 s and truncates to midnight. 45296 s is 12:34:56. The last case is
  // 67 days after 2024-01-01 (31 January days plus 29 February days plus 7), giving March 8, so
  // the leap day is counted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileTime);
    kit::DateTimeRecord out{};
    ASSERT_EQ(kit::FileTimeToDate(c.fileTime, &out), 0);
    EXPECT_EQ(std::memcmp(&out, &c.expected, sizeof out), 0)
        << out.year << "-" << out.month << "-" << out.day << " " << out.hour << ":" << out.minute
        << ":" << out.second;
  }
  kit::DateTimeRecord out{};
  // A value with the top bit set is rejected with -1, as is a null output record.
  EXPECT_EQ(kit::FileTimeToDate(0x8000000000000000ULL, &out), -1);
  EXPECT_EQ(kit::FileTimeToDate(0, nullptr), -1);
  // Under POSIX TZ rules "JST-9" is nine hours ahead of UTC, so 1970 midnight UTC becomes 09:00.
  setenv("TZ", "JST-9", 1);
  tzset();
  ASSERT_EQ(kit::FileTimeToDate(116444736000000000ULL, &out), 0);
  EXPECT_EQ(out.hour, 9);
  unsetenv("TZ");
  tzset();
}

TEST(AllocTest, FailsAfterTheGivenCount) {
  // Exactly two allocations succeed (a size of 0 still gives non-null) and every later one fails
  // until -1 switches the limit off; KitFree accepts null.
  kit::test::FailAllocAfter(2);
  void* a = kit::KitAlloc(16);
  void* b = kit::KitAlloc(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(kit::KitAlloc(16), nullptr);
  EXPECT_EQ(kit::KitAlloc(1), nullptr);
  kit::test::FailAllocAfter(-1);
  void* c = kit::KitAlloc(16);
  EXPECT_NE(c, nullptr);
  kit::KitFree(a);
  kit::KitFree(b);
  kit::KitFree(c);
  kit::KitFree(nullptr);
}

// Global because the hook is a captureless lambda, which converts to a plain function pointer.
std::vector<std::string> gLogged;

TEST(LogTest, HookSeesEveryLine) {
  gLogged.clear();
  kit::test::SetLogHook([](const char* text) { gLogged.emplace_back(text); });
  kit::LogLine("first\n");
  // A null line reaches the hook as nothing; after the hook is cleared, no line is seen.
  kit::LogLine(nullptr);
  kit::test::SetLogHook(nullptr);
  kit::LogLine("unseen\n");
  EXPECT_EQ(gLogged, std::vector<std::string>{"first\n"});
}

TEST_F(DiskTest, CurrentDirectoryInDriveForm) {
  const std::string expected = WindowsForm(root_);
  char buffer[1024];
  // When the buffer fits, the call returns the length without the terminator.
  EXPECT_EQ(kit::GetCurrentDirectoryA(sizeof buffer, buffer), static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(buffer), expected);
  char small[4] = {'x', 'x', 'x', 'x'};
  // When the buffer is too small, it returns the needed size including the terminator and leaves
  // an empty string.
  EXPECT_EQ(kit::GetCurrentDirectoryA(sizeof small, small), static_cast<int>(expected.size()) + 1);
  EXPECT_EQ(small[0], '\0');

  MakeDir("Sub/Deeper");
  // SetCurrentDirectoryA resolves relative paths in any case and returns nonzero on success; "Z:\"
  // maps to "/", and a missing directory returns 0.
  EXPECT_NE(kit::SetCurrentDirectoryA("SUB\\deeper"), 0);
  EXPECT_EQ(std::filesystem::current_path(), root_ / "Sub/Deeper");
  EXPECT_NE(kit::SetCurrentDirectoryA("Z:\\"), 0);
  kit::GetCurrentDirectoryA(sizeof buffer, buffer);
  EXPECT_STREQ(buffer, "Z:\\");
  EXPECT_EQ(kit::SetCurrentDirectoryA((expected + "\\none").c_str()), 0);
  EXPECT_NE(kit::SetCurrentDirectoryA(expected.c_str()), 0);
  EXPECT_EQ(std::filesystem::current_path(), root_);
}

}  // namespace
