/*
 * Tests the korvane-pac command-line tool by running it in the current directory through popen and
 * checking its exit status and standard output. Pac discards standard error, so the captured
 * output can be compared with file bytes. The fixture's src tree has a 20000-byte file, a nested
 * picture and an empty file; status 0 means success, 1 a path or archive that cannot be read, and
 * 2 a usage error.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include "layer_fixture.h"

namespace fs = std::filesystem;

namespace archive_test {
namespace {

struct ToolRun {
  int status;
  std::string out;
};

// Runs korvane-pac in the current directory with the given arguments.
ToolRun Pac(const std::string& arguments) {
  std::string command = std::string(KORVANE_PAC) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ToolRun r{-1, ""};
  if (!pipe) return r;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, got);
  int status = pclose(pipe);
  // Status is -1 when popen fails or the child did not exit normally.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class ToolTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    WriteHostFile("src/Hit00.ogg", TestBytes(20000, 1));
    WriteHostFile("src/battle/guage.png", TestBytes(7000, 2));
    WriteHostFile("src/battle/empty", Bytes());
  }
};

TEST_F(ToolTest, UsageErrorsExitWithTwo) {
  // The cases cover a missing or unknown command, missing operands, version 4, a --key without its
  // value and options a command does not take.
  for (const char* args : {"", "frobnicate", "pack src", "pack --version 4 src out.pac",
                           "pack --key", "unpack --plain a.pac out", "cat", "ls", "ls a b",
                           "cat --store x"})
    EXPECT_EQ(Pac(args).status, 2) << args;
}

TEST_F(ToolTest, PackedFilesReadBackWithCatLsAndUnpack) {
  ASSERT_EQ(Pac("pack src grp.pac").status, 0);
  // With src renamed away, cat can only read from grp.pac; two paths print one after the other in
  // argument order, and ls of a folder lists "." and ".." before the entries.
  fs::rename("src", "loose");
  ToolRun cat = Pac("cat grp/hit00.OGG ./grp/battle/guage.png");
  EXPECT_EQ(cat.status, 0);
  Bytes expected = TestBytes(20000, 1), second = TestBytes(7000, 2);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_TRUE(Bytes(cat.out.begin(), cat.out.end()) == expected);
  EXPECT_EQ(Pac("cat grp/battle/missing.png").status, 1);
  EXPECT_EQ(Pac("ls grp/battle/*").out, ".\n..\nempty\nguage.png\n");
  EXPECT_EQ(Pac("--key other ls grp/*").status, 2) << "options follow the command";
  EXPECT_EQ(Pac("ls --key other grp/*").out, "") << "another key does not open the archive";
  ASSERT_EQ(Pac("unpack grp.pac out").status, 0);
  EXPECT_TRUE(ReadHostFile("out/Hit00.ogg") == TestBytes(20000, 1));
  EXPECT_TRUE(ReadHostFile("out/battle/guage.png") == TestBytes(7000, 2));
  EXPECT_TRUE(fs::is_regular_file("out/battle/empty"));
  EXPECT_EQ(Pac("unpack --key other grp.pac out2").status, 1);
}

TEST_F(ToolTest, KeyModesAndExtensions) {
  // A plain archive named .dat opens with --ext dat but not under the default extension; one
  // packed with --key abc needs that key, and one packed with --no-key reads with --no-key.
  ASSERT_EQ(Pac("pack --plain --version 1 src grp.dat").status, 0);
  EXPECT_EQ(Pac("cat --ext dat grp/Hit00.ogg").status, 0) << "an unscrambled archive opens under any key";
  EXPECT_EQ(Pac("cat grp/Hit00.ogg").status, 1) << "grp.dat is no archive under the default extension";
  ASSERT_EQ(Pac("pack --key abc --store src snd.pac").status, 0);
  EXPECT_EQ(Pac("cat --key abc snd/Hit00.ogg").out.size(), 20000u);
  EXPECT_EQ(Pac("cat snd/Hit00.ogg").status, 1);
  ASSERT_EQ(Pac("pack --no-key src nk.pac").status, 0);
  EXPECT_EQ(Pac("cat --no-key nk/battle/guage.png").out.size(), 7000u);
}

// A folder named in Shift-JIS whose first character's second byte is "\": from disk its name
// reaches the disk whole, and once packed, routing finds "<name>.pac" in its place.
TEST_F(ToolTest, ShiftJisFolderNamesOnDiskAndAsArchives) {
  const std::string soft = "\x83\x5C\x83\x74\x83\x67";
  WriteHostFile(soft + "/x.bin", TestBytes(300, 3));
  // Single quotes keep the name's bytes from the shell; the loose folder stays in place when the
  // archive is packed beside it, yet the second cat returns the packed bytes.
  ToolRun loose = Pac("cat './" + soft + "/x.bin'");
  EXPECT_EQ(loose.status, 0);
  EXPECT_TRUE(Bytes(loose.out.begin(), loose.out.end()) == TestBytes(300, 3));
  WriteHostFile("packed/x.bin", TestBytes(500, 4));
  ASSERT_EQ(Pac("pack packed '" + soft + ".pac'").status, 0);
  ToolRun packed = Pac("cat './" + soft + "/x.bin'");
  EXPECT_EQ(packed.status, 0);
  EXPECT_TRUE(Bytes(packed.out.begin(), packed.out.end()) == TestBytes(500, 4))
      << "the archive covers the folder";
}

}  // namespace
}  // namespace archive_test
