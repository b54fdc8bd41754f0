// Path splitting and the Shift-JIS helpers.
#include <gtest/gtest.h>

#include <string>

#include "kit/disk.h"
#include "kit/win32.h"

namespace {

// The drive is the first two characters when the second is ':'. The folder runs through the last
// slash of either kind. The extension starts at the last dot of the final part, so ".profile" is
// all extension and a trailing dot gives ".".
TEST(SplitPathTest, LikeTheCRuntime) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  } cases[] = {
      {"./replay/20240101_120000_01.rep", "", "./replay/", "20240101_120000_01", ".rep"},
      {"20240101_120000_01.rep", "", "", "20240101_120000_01", ".rep"},
      {"C:\\dir\\sub\\file.tar.gz", "C:", "\\dir\\sub\\", "file.tar", ".gz"},
      {"c:file", "c:", "", "file", ""},
      {"dir.d/noext", "", "dir.d/", "noext", ""},
      {"mixed\\slash/x.y", "", "mixed\\slash/", "x", ".y"},
      {".profile", "", "", "", ".profile"},
      {"dir/", "", "dir/", "", ""},
      {"name.", "", "", "name", "."},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // drive holds two characters and the NUL.
    char drive[3], dir[256], fname[256], ext[256];
    kit::SplitPath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
  }
}

// A null output is skipped. A part longer than 255 characters is cut to 255 so it fits a 256-byte
// buffer.
TEST(SplitPathTest, NullOutputsAndLongParts) {
  char fname[256];
  kit::SplitPath("a/b/c.d", nullptr, nullptr, fname, nullptr);
  EXPECT_STREQ(fname, "c");
  const std::string longName(400, 'n');
  char dir[256];
  kit::SplitPath((longName + "/" + longName + ".e").c_str(), nullptr, dir, fname, nullptr);
  EXPECT_EQ(std::string(dir), longName.substr(0, 255));
  EXPECT_EQ(std::string(fname), longName.substr(0, 255));
}

TEST(SjisTest, FindCharStepsOverPairs) {
  // 0x95 0x5C is one character whose second byte looks like "\".
  const char text[] = "ab\x95\\cd\\ef/g\x81";
  struct Case {
    int ch;
    int offset;  // -1: not found
  } cases[] = {{'\\', 6}, {'/', 9}, {'c', 4}, {'a', 0}, {'z', -1}, {'\0', 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ch);
    const char* found = kit::SjisFindChar(text, c.ch);
    if (c.offset < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(found, text + c.offset);
    }
  }
  // The backslash here is the second byte of the pair 0x81 0x5C, so it is not found.
  EXPECT_EQ(kit::SjisFindChar("\x81\\", '\\'), nullptr);
  EXPECT_EQ(kit::SjisFindChar(nullptr, '\\'), nullptr);
}

TEST(SjisTest, UpperCaseLeavesPairsAlone) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"./data/kyo/Kyo_c.txt", "./DATA/KYO/KYO_C.TXT"},
      {"a\x82" "a" "b", "A\x82" "a" "B"},
      {"\xE0z\xFCyq", "\xE0z\xFCyQ"},
      {"\xA0x", "\xA0X"},
      {"end\x9F", "END\x9F"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text = c.in;
    kit::SjisUpperCase(text.data());
    EXPECT_EQ(text, c.out);
  }
  // A null pointer is ignored.
  kit::SjisUpperCase(nullptr);
}

}  // namespace
