/*
 * Checks the archive layer's search in three parts. The first is the WildcardMatch rules used
 * inside archives. The second is SplitArchivePath's split of a search path into folder and
 * pattern. The third is the FindFirst, FindNext and FindClose sequence over a packed folder.
 * FindTest packs data/ with a subfolder and a file whose write time is set to kStamp. Tests then
 * compare the names Search collects, reported sizes and dates, and the references an open search
 * holds. They also check how the star rule differs on disk and inside an archive.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <string>
#include <vector>
#include "kit/disk.h"
#include "layer_fixture.h"

namespace archive_test {
namespace {

using Names = std::vector<std::string>;

TEST(WildcardMatch, ArchiveRules) {
  struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // The star consumes input only up to the first occurrence of the character after it, with no
  // backtracking. In 20240101_120000_01.REP it stops at the first underscore, leaving
  // _120000_01.REP to fail against _01.REP. A star after other text must match at least one
  // character, yet a lone star matches even an empty name.
  const MatchCase cases[] = {
      {"*", "ANY.TXT", true},       {"*", "", true},
      {"*.PNG", "IDLE.PNG", true},  {"*.PNG", "A.B.PNG", false},  // the star stops at the first dot
      {"ABC*", "ABC", false},       {"ABC*", "ABCD", true},
      {"A?C", "ABC", true},         {"A?C", "AC", false},
      {"???", "AB", false},         {"**.TXT", "A.TXT", true},
      {"*_01.REP", "20240101_120000_01.REP", false},
      {"*_01.REP", "20240101_01.REP", true},
      {"", "", true},               {"", "A", false},
      {"ABC", "ABC", true},         {"ABC", "ABD", false},
      {"A*", "A", false},           {"*Z", "", false},
      {"\x95\x5C*", "\x95\x5C" "X", true},  // a Shift-JIS pair compares as a pair
      {"A\x95", "A\x95", true},     // a lead byte at the end stands alone
      {"*\x95", "A\x95", true},     // the byte after a star compares as a single byte
      {"abc", "ABC", false},        // callers upper-case both sides
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(archive::WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(SplitArchivePath, LastSeparatorOutsideShiftJisPairs) {
  struct SplitCase {
    const char* path;
    const char* directory;
    const char* name;
  };
  const SplitCase cases[] = {
      {"A\\B\\*.PNG", "A\\B", "*.PNG"}, {"*.PNG", "", "*.PNG"}, {"A/B", "A", "B"},
      {"C:X", "C", "X"},                {"\\X", "", "X"},       {"A\\\x95\x5C", "A", "\x95\x5C"},
      {"A\\", "A", ""},
  };
  for (const SplitCase& c : cases) {
    char dir[archive::kPathSize], name[archive::kPathSize];
    ASSERT_TRUE(archive::SplitArchivePath(c.path, dir, name)) << c.path;
    EXPECT_STREQ(dir, c.directory) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
  char dir[archive::kPathSize], name[archive::kPathSize];
  // A 300-character directory part or name part is refused rather than split.
  EXPECT_FALSE(archive::SplitArchivePath((std::string(300, 'a') + "\\x").c_str(), dir, name));
  EXPECT_FALSE(archive::SplitArchivePath(("x\\" + std::string(300, 'a')).c_str(), dir, name));
}

class FindTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    WriteHostFile("data/Sub/b.png", std::string("b"));
    WriteHostFile("data/Sub/A.B.PNG", std::string("ab"));
    WriteHostFile("data/Sub/abc", std::string("abc"));
    WriteHostFile("data/Root.txt", TestBytes(1234, 1));
    // The stamp is set before packing so the archive records kStamp as the write time.
    SetTime("data/Root.txt");
    PackFolder("data");
  }

  static constexpr time_t kStamp = 1589718896;  // 2020-05-17 12:34:56 UTC

  static void SetTime(const char* path) {
    // Both access and modification times get kStamp.
    struct timespec times[2] = {{kStamp, 0}, {kStamp, 0}};
    utimensat(AT_FDCWD, path, times, 0);
  }
};

TEST_F(FindTest, StarListsDotsThenEntriesInTableOrder) {
  // Inside an archive "." comes first, ".." appears only below the root, and then entries follow
  // in stored order with stored case. Names are compared upper-cased, so *.png finds b.png and
  // DATA\SUB resolves to Sub. ABC* finds nothing because the star needs a fourth character.
  EXPECT_EQ(Search("data/Sub/*"), (Names{".", "..", "A.B.PNG", "abc", "b.png"}));
  EXPECT_EQ(Search("data/*"), (Names{".", "Root.txt", "Sub"})) << "no \"..\" in the root";
  EXPECT_EQ(Search("DATA\\SUB\\*.png"), (Names{"b.png"}));
  EXPECT_EQ(Search("data/sub/ABC*"), (Names{}));
  // ? takes the first character and the trailing star takes the rest after the first dot, so
  // A.B.PNG qualifies and abc, with no dot, does not.
  EXPECT_EQ(Search("data/Sub/?.*"), (Names{"A.B.PNG", "b.png"}));
  EXPECT_EQ(Search("data/s*"), (Names{"Sub"}));
}

TEST_F(FindTest, ReportsStoredNameSizeKindAndDates) {
  kit::FileFindInfo info;
  // The lookup ignores case, but the reported name is the stored one.
  kit::SearchHandle s = archive::ArchiveAwareFindFirst("data/root.TXT", &info);
  ASSERT_NE(s, -1);
  EXPECT_STREQ(info.name, "Root.txt");
  EXPECT_EQ(info.isDirectory, 0);
  EXPECT_EQ(info.sizeLow, 1234u);
  EXPECT_EQ(info.sizeHigh, 0u);
  struct tm local;
  time_t stamp = kStamp;
  localtime_r(&stamp, &local);
  // The stored stamp comes back in local time, field by field.
  EXPECT_EQ(info.lastWrite.year, local.tm_year + 1900);
  EXPECT_EQ(info.lastWrite.month, local.tm_mon + 1);
  EXPECT_EQ(info.lastWrite.day, local.tm_mday);
  EXPECT_EQ(info.lastWrite.hour, local.tm_hour);
  EXPECT_EQ(info.lastWrite.minute, local.tm_min);
  EXPECT_EQ(info.lastWrite.second, local.tm_sec);
  // A single match leaves nothing for FindNext, and calling it again still returns -1.
  EXPECT_EQ(archive::ArchiveAwareFindNext(s, &info), -1);
  EXPECT_EQ(archive::ArchiveAwareFindNext(s, &info), -1);
  EXPECT_EQ(archive::ArchiveAwareFindClose(s), 0);
  s = archive::ArchiveAwareFindFirst("data/S*", &info);
  ASSERT_NE(s, -1);
  EXPECT_EQ(info.isDirectory, 1);
  archive::ArchiveAwareFindClose(s);
}

TEST_F(FindTest, FailedSearchesHoldNothingAndLeaveTheCursorAtTheRoot) {
  kit::FileFindInfo info;
  // A missing folder, no matching name and a file used as a folder each fail. None of them leaves
  // a reference, and a later search and read still resolve from the archive root.
  EXPECT_EQ(archive::ArchiveAwareFindFirst("data/Nope/*", &info), -1);
  EXPECT_EQ(archive::ArchiveAwareFindFirst("data/*.zip", &info), -1);
  EXPECT_EQ(archive::ArchiveAwareFindFirst("data/Root.txt/*", &info), -1);
  EXPECT_EQ(ReferencesOf(0), 0);
  EXPECT_EQ(Search("data/*"), (Names{".", "Root.txt", "Sub"}));
  Bytes got;
  EXPECT_TRUE(ReadThroughLayer("data/Sub/abc", &got));
}

TEST_F(FindTest, SearchHoldsItsArchiveUntilClosed) {
  kit::FileFindInfo info;
  kit::SearchHandle s = archive::ArchiveAwareFindFirst("data/Sub/*", &info);
  ASSERT_NE(s, -1);
  // The open search holds one reference to slot 0, so ReleaseUnusedArchives must keep that archive
  // and FindNext still reads its entries.
  EXPECT_EQ(ReferencesOf(0), 1);
  archive::ReleaseUnusedArchives();
  EXPECT_EQ(archive::ArchiveAwareFindNext(s, &info), 0);
  EXPECT_STREQ(info.name, "..");
  archive::ArchiveAwareFindClose(s);
  EXPECT_EQ(ReferencesOf(0), 0);
  // -1, the value a failed FindFirst returns, is refused by both FindNext and FindClose.
  EXPECT_EQ(archive::ArchiveAwareFindNext(-1, &info), -1);
  EXPECT_EQ(archive::ArchiveAwareFindClose(-1), -1);
}

// On disk the platform's Windows rules apply; inside an archive the star takes the first match.
TEST_F(FindTest, ReplayPatternMatchesOnDiskButNotInsideAnArchive) {
  WriteHostFile("replay/20240101_120000_01.rep", std::string("r"));
  WriteHostFile("replay/20240101_120000_02.rep", std::string("r"));
  // On disk *_01.rep matches through the later underscore, and *.* lists "." and ".." as well.
  // After packing, the archive's star rule finds nothing for *_01.rep, and the root listing has no
  // "..".
  EXPECT_EQ(Search("./replay/*_01.rep"), (Names{"20240101_120000_01.rep"}));
  EXPECT_EQ(Search("./replay/*.*"), (Names{".", "..", "20240101_120000_01.rep", "20240101_120000_02.rep"}));
  PackFolder("replay");
  EXPECT_EQ(Search("./replay/*_01.rep"), (Names{}));
  EXPECT_EQ(Search("./replay/*"), (Names{".", "20240101_120000_01.rep", "20240101_120000_02.rep"}));
}

}  // namespace
}  // namespace archive_test
