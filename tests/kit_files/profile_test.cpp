// The profile reader and writer behind "option.ini".
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/win32.h"
#include "temp_dir.h"

namespace {

class ProfileTest : public TempDirTest {
 protected:
  std::string Get(const char* section, const char* key, const char* fallback = "def",
                  int size = 255) {
    char out[300];
    std::memset(out, '#', sizeof out);
    const int n = kit::GetPrivateProfileStringA(section, key, fallback, out, size, "./option.ini");
    EXPECT_EQ(out[size], '#') << "wrote past the given size";
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(out));
    return out;
  }
  std::string FileText() {
    std::ifstream in(root_ / "option.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(ProfileTest, ReadsValuesLikeWindows) {
  Write("option.ini",
        "top=orphan\n"
        "[Option]\r\n"
        "BGMvolume=3\r\n"
        "  SEvolume  =   2   \r\n"
        "quoted=\"  spaced  \"\r\n"
        "single='x'\r\n"
        "half=\"open\r\n"
        "novalue\r\n"
        "empty=\r\n"
        "dup=first\r\n"
        "dup=second\r\n"
        "eq=a=b\r\n"
        "; comment=1\r\n"
        "[broken\r\n"
        "after=broken header\r\n"
        "[ Config ]\n"
        "Pad_A=5\n"
        "[option]\n"
        "late=second section\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Option", "BGMvolume", "3"},
      {"OPTION", "bgmVOLUME", "3"},
      {"Option", "SEvolume", "2"},
      {"Option", "quoted", "  spaced  "},
      {"Option", "single", "x"},
      {"Option", "half", "\"open"},
      {"Option", "novalue", ""},
      {"Option", "empty", ""},
      {"Option", "dup", "first"},
      {"Option", "eq", "a=b"},
      {"Option", "; comment", "def"},
      {"Option", "after", "broken header"},
      {"Config", "Pad_A", "5"},
      {"Option", "late", "def"},
      {"Option", "top", "def"},
      {"Option", "missing", "def"},
      {"Missing", "BGMvolume", "def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(Get(c.section, c.key), c.expected);
  }
}

TEST_F(ProfileTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(Get("Option", "WinCount", "1"), "1");
  EXPECT_EQ(Get("Option", "WinCount", "7  "), "7");
  EXPECT_EQ(Get("Option", "WinCount", nullptr), "");
}

TEST_F(ProfileTest, ValuesAreCutToTheBuffer) {
  Write("option.ini", "[Option]\nlong=abcdefgh\n");
  EXPECT_EQ(Get("Option", "long", "", 4), "abc");
  EXPECT_EQ(Get("Option", "long", "", 1), "");
  EXPECT_EQ(Get("Option", "none", "defaultvalue", 5), "defa");
}

TEST_F(ProfileTest, ListsSectionsAndKeys) {
  Write("option.ini", "[Option]\na=1\nb=2\n[Config]\nc=3\n");
  char out[64];
  int n = kit::GetPrivateProfileStringA(nullptr, nullptr, "", out, sizeof out, "option.ini");
  EXPECT_EQ(std::string(out, static_cast<size_t>(n) + 1), std::string("Option\0Config\0\0", 15));
  n = kit::GetPrivateProfileStringA("Option", nullptr, "", out, sizeof out, "option.ini");
  EXPECT_EQ(std::string(out, static_cast<size_t>(n) + 1), std::string("a\0b\0\0", 5));
  n = kit::GetPrivateProfileStringA(nullptr, nullptr, "", out, 5, "option.ini");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::string(out, 5), std::string("Opt\0\0", 5));
}

TEST_F(ProfileTest, WritingCreatesTheFile) {
  EXPECT_NE(kit::WritePrivateProfileStringA("Option", "BGMvolume", "2", "./option.ini"), 0);
  EXPECT_NE(kit::WritePrivateProfileStringA("Option", "SEvolume", "4", "./option.ini"), 0);
  EXPECT_EQ(FileText(), "[Option]\r\nBGMvolume=2\r\nSEvolume=4\r\n");
  EXPECT_EQ(Get("Option", "SEvolume"), "4");
}

TEST_F(ProfileTest, WritingKeepsEveryOtherLine) {
  Write("option.ini",
        "; made by hand\n"
        "[Config]\n"
        "Pad_Down=0\n"
        "Pad_A=4\n"
        "\n"
        "[option]\n"
        "bgmvolume = 1 \n"
        "WinCount=2\n"
        "\n"
        "[Extra]\n"
        "x=y\n");
  ASSERT_NE(kit::WritePrivateProfileStringA("Option", "BGMvolume", "3", "./option.ini"), 0);
  ASSERT_NE(kit::WritePrivateProfileStringA("Option", "SEvolume", "0", "./option.ini"), 0);
  ASSERT_NE(kit::WritePrivateProfileStringA("Option", "WinCount", "1", "./option.ini"), 0);
  ASSERT_NE(kit::WritePrivateProfileStringA("More", "k", "v", "./option.ini"), 0);
  EXPECT_EQ(FileText(),
            "; made by hand\r\n"
            "[Config]\r\n"
            "Pad_Down=0\r\n"
            "Pad_A=4\r\n"
            "\r\n"
            "[option]\r\n"
            "bgmvolume=3\r\n"
            "WinCount=1\r\n"
            "SEvolume=0\r\n"
            "\r\n"
            "[Extra]\r\n"
            "x=y\r\n"
            "\r\n"
            "[More]\r\n"
            "k=v\r\n");
  EXPECT_EQ(Get("Config", "Pad_A"), "4");
}

TEST_F(ProfileTest, WritingNullDeletes) {
  Write("option.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n");
  ASSERT_NE(kit::WritePrivateProfileStringA("a", "X", nullptr, "option.ini"), 0);
  EXPECT_EQ(FileText(), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n");
  ASSERT_NE(kit::WritePrivateProfileStringA("A", nullptr, nullptr, "option.ini"), 0);
  EXPECT_EQ(FileText(), "[B]\r\nz=3\r\n");
}

TEST_F(ProfileTest, WritingFindsTheFileWhateverItsCase) {
  Write("Option.INI", "[Option]\nWinCount=0\n");
  ASSERT_NE(kit::WritePrivateProfileStringA("Option", "WinCount", "3", "./option.ini"), 0);
  EXPECT_FALSE(std::filesystem::exists(root_ / "option.ini"));
  EXPECT_EQ(Get("Option", "WinCount"), "3");
}

TEST_F(ProfileTest, WritingIntoAMissingFolderFails) {
  EXPECT_EQ(kit::WritePrivateProfileStringA("Option", "a", "1", "./nofolder/option.ini"), 0);
}

}  // namespace
