// The profile reader and writer behind "option.ini".
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/win32.h"
#include "process_limits.h"
#include "temp_dir.h"

namespace {

class ProfileTest : public TempDirTest {
 protected:
  // Fills `out` with '#' so the check at out[size] proves the call wrote at most `size` bytes. The
  // return value must equal the string's length, and "def" as fallback marks a miss.
  std::string Get(const char* section, const char* key, const char* fallback = "def",
                  int size = 255) {
    char out[300];
    std::memset(out, '#', sizeof out);
    const int n = kit::GetPrivateProfileStringA(section, key, fallback, out, size, "./option.ini");
    EXPECT_EQ(out[size], '#') << "wrote past the given size";
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(out));
    return out;
  }
  std::string FileText(const char* name = "option.ini") {
    std::ifstream in(root_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// Every name in a folder, sorted: what a write leaves behind.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps permission bits including setuid, setgid and sticky, dropping the file type.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st{};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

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

// A fallback has trailing spaces trimmed, and a null fallback gives "".
TEST_F(ProfileTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(Get("Option", "WinCount", "1"), "1");
  EXPECT_EQ(Get("Option", "WinCount", "7  "), "7");
  EXPECT_EQ(Get("Option", "WinCount", nullptr), "");
}

// Size 4 leaves three characters plus NUL, and size 1 leaves only the NUL. The fallback is cut the
// same way: 5 gives "defa".
TEST_F(ProfileTest, ValuesAreCutToTheBuffer) {
  Write("option.ini", "[Option]\nlong=abcdefgh\n");
  EXPECT_EQ(Get("Option", "long", "", 4), "abc");
  EXPECT_EQ(Get("Option", "long", "", 1), "");
  EXPECT_EQ(Get("Option", "none", "defaultvalue", 5), "defa");
}

// A null section lists section names, a null key lists the section's keys. Each name ends in NUL,
// the list ends in one more, and n excludes that last NUL. With size 5 the list is cut to "Opt"
// and still ends "\0\0", with n = 3.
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

// The first write creates the file and its section header, with CRLF line ends.
TEST_F(ProfileTest, WritingCreatesTheFile) {
  EXPECT_NE(kit::WritePrivateProfileStringA("Option", "BGMvolume", "2", "./option.ini"), 0);
  EXPECT_NE(kit::WritePrivateProfileStringA("Option", "SEvolume", "4", "./option.ini"), 0);
  EXPECT_EQ(FileText(), "[Option]\r\nBGMvolume=2\r\nSEvolume=4\r\n");
  EXPECT_EQ(Get("Option", "SEvolume"), "4");
}

// Every line is kept but rewritten with CRLF. Sections and keys match ignoring case, and an
// existing key keeps its spelling ("bgmvolume") but loses its spaces. A new key goes after the
// section's last key, before the blank line. A new section is appended after a blank line.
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

// A null value deletes one key, and a null key deletes the whole section with its header.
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

// Everything that can stand where option.ini is read: what the test can see of it afterwards.
struct Entry {
  mode_t type;
  ino_t inode;
  off_t size;
  timespec changed;
};

// lstat describes a link itself, not its target.
Entry Look(const std::filesystem::path& path) {
  struct stat st{};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return {st.st_mode & S_IFMT, st.st_ino, st.st_size, st.st_mtim};
}

// bind leaves a socket file at `path` after the socket is closed. The path must fit sun_path with
// its NUL.
void MakeSocket(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(s);
}

// Something exists under the name but its settings cannot be read: it reads like a missing file
// and a write fails and leaves it alone, since replacing it would drop what could not be read.
// Each of these stops root too, for whom a mode of 000 stops nothing.
TEST_F(ProfileTest, AFileThatCannotBeReadIsNeitherReadNorReplaced) {
  const std::filesystem::path file = root_ / "option.ini";
  // 4 << 20 is 4194304 bytes.
  constexpr off_t kBound = off_t{4} << 20;
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a socket, which no one can open", [&] { MakeSocket(file); }},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
      {"a folder", [&] { MakeDir("option.ini"); }},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
      {"a file whose read fails: the first page of this process, never mapped",
       [&] { std::filesystem::create_symlink("/proc/self/mem", file); }},
      {"a file over the size bound",
       [&] {
         Write("option.ini", "[Option]\r\nBGMvolume=3\r\n");
         ASSERT_EQ(truncate(file.c_str(), kBound + 1), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.make());
    const Entry before = Look(file);
    std::string value;
    int written = -1;
    // EndsByItself keeps a FIFO case from hanging the test if opening it blocks.
    ASSERT_TRUE(EndsByItself(file, [&] {
      value = Get("Option", "BGMvolume");
      written = kit::WritePrivateProfileStringA("Option", "BGMvolume", "4", "./option.ini");
    }));
    EXPECT_EQ(value, "def");
    EXPECT_EQ(written, 0);
    const Entry after = Look(file);
    // Same type, inode, size and modification time: the entry was neither replaced nor written.
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.changed.tv_sec, before.changed.tv_sec);
    EXPECT_EQ(after.changed.tv_nsec, before.changed.tv_nsec);
    // No temporary file is left beside it.
    EXPECT_EQ(NamesIn(root_), std::vector<std::string>{"option.ini"});
    // remove_all removes a link, not its target.
    std::filesystem::remove_all(file);
  }
  // At the bound itself the file is still a settings file.
  Write("option.ini", "[Option]\r\nBGMvolume=3\r\n");
  // truncate pads the text with zero bytes up to exactly 4 MiB, and such a file is still read.
  ASSERT_EQ(truncate(file.c_str(), kBound), 0);
  EXPECT_EQ(Get("Option", "BGMvolume"), "3");
}

// Settings kept in a synced folder and linked in: the write lands in the target and the link
// stays a link, also through a chain of links and a relative one.
TEST_F(ProfileTest, WritingThroughALinkWritesItsTarget) {
  // option.ini links by absolute path to middle.ini, which links relatively to
  // synced/settings.ini. The relative link resolves against the link's own folder.
  Write("synced/settings.ini", "[Config]\r\nPad_A=4\r\n");
  std::filesystem::create_symlink("synced/settings.ini", root_ / "middle.ini");
  std::filesystem::create_symlink(root_ / "middle.ini", root_ / "option.ini");
  ASSERT_NE(kit::WritePrivateProfileStringA("Option", "WinCount", "2", "./option.ini"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / "option.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / "middle.ini"));
  // FileText reads through both links, so this is the target's text.
  EXPECT_EQ(FileText(), "[Config]\r\nPad_A=4\r\n\r\n[Option]\r\nWinCount=2\r\n");
  EXPECT_EQ(NamesIn(root_ / "synced"), std::vector<std::string>{"settings.ini"});
  // A link whose target does not exist yet: the first write creates the target.
  std::filesystem::create_symlink("synced/new.ini", root_ / "fresh.ini");
  ASSERT_NE(kit::WritePrivateProfileStringA("Option", "SEvolume", "1", "./fresh.ini"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / "fresh.ini"));
  EXPECT_TRUE(std::filesystem::is_regular_file(root_ / "synced/new.ini"));
  // A loop of links is no file at all.
  std::filesystem::create_symlink("loop.ini", root_ / "loop.ini");
  // A link to itself cannot be resolved, so the write returns 0 and the link stays.
  EXPECT_EQ(kit::WritePrivateProfileStringA("Option", "SEvolume", "1", "./loop.ini"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / "loop.ini"));
}

TEST_F(ProfileTest, WritingIntoAMissingFolderFails) {
  EXPECT_EQ(kit::WritePrivateProfileStringA("Option", "a", "1", "./nofolder/option.ini"), 0);
}

// The writer once wrote to "option.ini.tmp" whatever stood there: a link planted under that name
// had the settings written into its target and then took option.ini's place, and a FIFO held the
// game for ever. Nothing already in the folder is used now.
TEST_F(ProfileTest, NothingAlreadyInTheFolderIsFollowedOrWaitedOn) {
  const std::filesystem::path planted = root_ / "option.ini.tmp";
  struct Case {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a link to another file", [&] { std::filesystem::create_symlink("victim.txt", planted); }},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("option.ini", "[Option]\r\nBGMvolume=3\r\n");
    Write("victim.txt", "untouched");
    ASSERT_NO_FATAL_FAILURE(c.plant());
    const Entry before = Look(planted);
    int written = 0;
    ASSERT_TRUE(EndsByItself(planted, [&] {
      written = kit::WritePrivateProfileStringA("Option", "BGMvolume", "4", "./option.ini");
    }));
    // The write succeeds, option.ini stays a plain file with the new text, the link's target is
    // untouched, and the planted entry keeps its inode.
    EXPECT_EQ(written, 1);
    EXPECT_FALSE(std::filesystem::is_symlink(root_ / "option.ini"));
    EXPECT_EQ(FileText(), "[Option]\r\nBGMvolume=4\r\n");
    EXPECT_EQ(FileText("victim.txt"), "untouched");
    EXPECT_EQ(Look(planted).inode, before.inode);
    // Only the planted name remains beyond the two files written, so the writer left no temporary
    // file of its own.
    EXPECT_EQ(NamesIn(root_), (std::vector<std::string>{"option.ini", "option.ini.tmp", "victim.txt"}));
    for (const std::string& name : NamesIn(root_)) std::filesystem::remove(root_ / name);
  }
}

// Players who keep their settings private keep them so: the new file gets the old one's
// permissions, and a first write gets what the umask leaves of read and write for everyone.
TEST_F(ProfileTest, WritingKeepsTheFilesPermissions) {
  const std::filesystem::path file = root_ / "option.ini";
  for (mode_t mode : {0600, 0640, 0604, 0666}) {
    SCOPED_TRACE(mode);
    Write("option.ini", "[Option]\r\nBGMvolume=3\r\n");
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    ASSERT_EQ(kit::WritePrivateProfileStringA("Option", "BGMvolume", "4", "./option.ini"), 1);
    // Each mode survives the rewrite exactly, including 0604, where others may read but the group
    // may not.
    EXPECT_EQ(ModeOf(file), mode);
  }
  std::filesystem::remove(file);
  const mode_t mask = umask(027);
  const int written = kit::WritePrivateProfileStringA("Option", "BGMvolume", "4", "./option.ini");
  umask(mask);
  ASSERT_EQ(written, 1);
  // A umask of 027 strips group write and all access for others from 0666, leaving 0640.
  EXPECT_EQ(ModeOf(file), 0640u);
}

// A write that fails at any point leaves the old settings whole and nothing of its own behind.
TEST_F(ProfileTest, AFailedWriteLeavesTheOldFileAndNothingElse) {
  const std::string old = "[Option]\r\nBGMvolume=3\r\n";
  // Both limits are below the 23 bytes the new text needs, so the write fails partway. The limit
  // is lifted at the end of the inner block, before the checks read the file.
  for (rlim_t most : {rlim_t{0}, rlim_t{10}}) {
    SCOPED_TRACE(most);
    Write("option.ini", old);
    int written = -1;
    {
      FileSizeLimit limit(most);
      written = kit::WritePrivateProfileStringA("Option", "BGMvolume", "4", "./option.ini");
    }
    EXPECT_EQ(written, 0);
    EXPECT_EQ(FileText(), old);
    EXPECT_EQ(NamesIn(root_), std::vector<std::string>{"option.ini"});
  }
}

}  // namespace
