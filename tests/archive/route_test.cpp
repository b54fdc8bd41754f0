/*
 * Tests path handling in the archive layer: building full paths, routing a path to the archive
 * that covers it, the extension and key settings, and the shared table of open archives with its
 * route cache and reference counts. Route copies the routed archive's path and then gives back the
 * reference it took, so ReferencesOf stays at zero unless a test calls RouteToArchive itself.
 * Tests that change settings reset with EndArchives and InitArchiveState and set the key again
 * before routing.
 */
#include <gtest/gtest.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include "layer_fixture.h"

namespace archive_test {
namespace {

class RouteTest : public LayerTest {
 protected:
  // The current directory as the layer sees it: "Z:" and the upper-cased path.
  std::string Cwd() const {
    // For root_ "/tmp/t1" this gives "Z:\TMP\T1"; expected results for relative inputs are built
    // from it.
    std::string cwd = "Z:" + root_;
    for (char& c : cwd) c = c == '/' ? '\\' : char(toupper(c));
    return cwd;
  }

  std::string Full(const char* path) {
    char out[archive::kPathSize];
    // A false return becomes a fixed marker, so paths that do not fit compare like any other case.
    return archive::MakeFullPath(path, out) ? out : "(does not fit)";
  }

  // Routes path and returns the archive's path and the inner path, giving the reference back.
  std::string Route(const char* path) {
    char inner[archive::kPathSize];
    // A negative slot means no archive covers the path; otherwise slot indexes archiveSlots and
    // the call holds a reference, released once the archive's path is copied.
    int slot = archive::RouteToArchive(path, inner);
    if (slot < 0) return "(disk)";
    std::string result = std::string(archive::CurrentArchiveState().archiveSlots[slot]->path) + "|" + inner;
    archive::ReleaseArchiveReference(slot);
    return result;
  }
};

TEST_F(RouteTest, FullPathsOfEveryForm) {
  const std::string c = Cwd();
  struct PathCase {
    const char* path;
    std::string full;
  };
  // The cases expect "." and empty components to vanish, ".." to drop the component before it but
  // never climb above the drive or the server name, a trailing separator to go, "z:tmp" to start
  // at the root, a bare "c:" to stay as it is, and a byte after a Shift-JIS lead byte to stay part
  // of the character.
  const PathCase cases[] = {
      {"a/b.txt", c + "\\A\\B.TXT"},
      {"./a/./b.txt", c + "\\A\\B.TXT"},
      {"a/../a/b.txt", c + "\\A\\B.TXT"},
      {".\\a/b.TXT", c + "\\A\\B.TXT"},
      {"a//b.txt", c + "\\A\\B.TXT"},
      {"a/b/", c + "\\A\\B"},
      {"z:\\tmp\\x/y", "Z:\\TMP\\X\\Y"},
      {"z:tmp", "Z:\\TMP"},
      {"/tmp/x", "Z:\\TMP\\X"},
      {"\\tmp\\x", "Z:\\TMP\\X"},
      {"z:\\..\\..\\x", "Z:\\X"},
      {"c:", "C:"},
      {"//server/share/../x", "\\\\SERVER\\X"},
      {"\\\\server\\..\\..\\x", "\\\\SERVER\\X"},
      {"a/\x95\x5C" "b/c", c + "\\A\\\x95\x5C" "B\\C"},  // 0x5C inside a Shift-JIS pair
      {"a/\xE9\x61/c", c + "\\A\\\xE9\x61\\C"},         // a pair's second byte keeps its case
      {"a/b/..", c + "\\A"},
  };
  for (const PathCase& pc : cases) EXPECT_EQ(Full(pc.path), pc.full) << pc.path;
  // Neither one 300-byte component nor sixty five-byte components fit once the prefix is added.
  EXPECT_EQ(Full(std::string(300, 'x').c_str()), "(does not fit)");
  std::string deep;
  for (int i = 0; i < 60; ++i) deep += "abcd/";
  EXPECT_EQ(Full(deep.c_str()), "(does not fit)");
}

TEST_F(RouteTest, PathsTooLongForTheLayerAreServedFromDisk) {
  // Components of 17 bytes are added until the path reaches 300 bytes, 4 + 18 × 17 = 310 before
  // "/f.txt"; such a path skips routing yet still reads from the loose file.
  std::string deep = "long";
  while (deep.size() < 300) deep += "/abcdefghijklmnop";
  WriteHostFile(deep + "/f.txt", std::string("deep"));
  PackFolder("long");
  EXPECT_EQ(Route((deep + "/f.txt").c_str()), "(disk)");
  Bytes got;
  ASSERT_TRUE(ReadThroughLayer(deep + "/f.txt", &got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "deep");
}

TEST_F(RouteTest, ShallowestArchiveThatOpensWins) {
  WriteHostFile("game/data/p1/idle.png", std::string("png"));
  PackFolder("game/data/p1");
  PackFolder("game/data");
  // game.pac exists but does not open, so the walk goes on to game/data.pac, which is tried before
  // the deeper game/data/p1.pac; the rest of the path becomes the upper-cased inner path.
  WriteHostFile("game.pac", std::string("not an archive at all, the walk goes deeper"));
  EXPECT_EQ(Route("game/data/p1/idle.png"), Cwd() + "\\GAME\\DATA.pac|P1\\IDLE.PNG");
  EXPECT_EQ(Route("game/data"), "(disk)") << "the file name itself is never a candidate";
  EXPECT_EQ(Route("game/other/x"), "(disk)");
}

TEST_F(RouteTest, ExtensionSettings) {
  WriteHostFile("x/f.txt", std::string("f"));
  PackFolder("x", TestKey(), "x.ARC");
  archive::SetArchiveExtension(nullptr);
  // With no extension set, and below with a 64-character one, the route still reaches x.ARC; an
  // extension that is set is reported in its own case.
  EXPECT_EQ(Route("x/f.txt"), Cwd() + "\\X.ARC|F.TXT");
  archive::EndArchives();
  archive::InitArchiveState();
  archive::SetArchiveKey("korvanefighter");
  archive::SetArchiveExtension(std::string(64, 'e').c_str());
  EXPECT_EQ(Route("x/f.txt"), Cwd() + "\\X.ARC|F.TXT") << "64 characters count as none";
  archive::EndArchives();
  archive::InitArchiveState();
  archive::SetArchiveKey("korvanefighter");
  archive::SetArchiveExtension("Arc");
  EXPECT_EQ(Route("x/f.txt"), Cwd() + "\\X.Arc|F.TXT") << "the extension keeps its case";
  archive::SetArchiveExtension("");
  EXPECT_EQ(archive::CurrentArchiveState().extensionLength, 0);
}

TEST_F(RouteTest, KeySettingIsCutAndTakesEffectForLaterOpens) {
  archive::SetArchiveKey("korvanefighterXYZ");
  EXPECT_STREQ(archive::CurrentArchiveState().keyString, "korvanefight");
  EXPECT_EQ(archive::CurrentArchiveState().keySet, 1);
  WriteHostFile("k/f.txt", std::string("f"));
  PackFolder("k", {pac::KeyMode::kNoKey, ""});
  // With a key set, the archive packed with kNoKey does not open and the path goes to disk; once
  // the key is cleared the same path routes into K.pac.
  EXPECT_EQ(Route("k/f.txt"), "(disk)");
  archive::SetArchiveKey(nullptr);
  EXPECT_EQ(archive::CurrentArchiveState().keySet, 0);
  EXPECT_EQ(Route("k/f.txt"), Cwd() + "\\K.pac|F.TXT");
}

TEST_F(RouteTest, ArchivesAreSharedAndTheCacheFollowsTheLastWalk) {
  WriteHostFile("one/a.txt", std::string("1"));
  WriteHostFile("two/b.txt", std::string("2"));
  PackFolder("one");
  PackFolder("two");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Route("one/a.txt"), Cwd() + "\\ONE.pac|A.TXT");
    EXPECT_EQ(Route("two/b.txt"), Cwd() + "\\TWO.pac|B.TXT");
  }
  const archive::ArchiveState& s = archive::CurrentArchiveState();
  // Alternating routes leave two archives open rather than reopening them; the cache holds the
  // last walk, TWO.pac, with prefixLength the length of Cwd() + "\TWO".
  EXPECT_EQ(s.archiveCount, 2) << "both stay open and are found again by their paths";
  EXPECT_EQ(std::string(s.routeCache.archivePath), Cwd() + "\\TWO.pac");
  EXPECT_EQ(size_t(s.routeCache.prefixLength), (Cwd() + "\\TWO").size());
  EXPECT_EQ(ReferencesOf(0), 0);
  EXPECT_EQ(ReferencesOf(1), 0);
}

// A cache hit whose archive can no longer be opened means "not covered", without a new walk.
TEST_F(RouteTest, CacheHitOnAVanishedArchiveServesFromDisk) {
  WriteHostFile("top/mid/f.txt", std::string("f"));
  PackFolder("top/mid");
  // This fills the cache with the prefix TOP\MID; ReleaseUnusedArchives closes the unreferenced
  // archive so its file can be removed and top.pac, which also holds mid/f.txt, packed in its
  // place. A path under the cached prefix then stays on disk, while one outside it walks again and
  // finds TOP.pac.
  EXPECT_EQ(Route("top/mid/f.txt"), Cwd() + "\\TOP\\MID.pac|F.TXT");
  archive::ReleaseUnusedArchives();
  std::remove("top/mid.pac");
  PackFolder("top");
  EXPECT_EQ(Route("top/mid/f.txt"), "(disk)");
  EXPECT_EQ(Route("top/other.txt"), Cwd() + "\\TOP.pac|OTHER.TXT");
}

TEST_F(RouteTest, ReferencesNeverGoBelowZero) {
  WriteHostFile("r/f.txt", std::string("f"));
  PackFolder("r");
  char inner[archive::kPathSize];
  int slot = archive::RouteToArchive("r/f.txt", inner);
  ASSERT_GE(slot, 0);
  // Each direct RouteToArchive call takes a reference, two here on one slot, and four releases
  // still leave zero; -1 and kMaxOpenArchives lie outside the table.
  EXPECT_EQ(archive::RouteToArchive("r/g.txt", inner), slot);
  EXPECT_EQ(ReferencesOf(slot), 2);
  for (int i = 0; i < 4; ++i) archive::ReleaseArchiveReference(slot);
  EXPECT_EQ(ReferencesOf(slot), 0);
  archive::ReleaseArchiveReference(-1);
  archive::ReleaseArchiveReference(archive::kMaxOpenArchives);
}

// With every slot held, a path under an archive not yet open is served from disk; once the
// references are given back, unused archives make room.
TEST_F(RouteTest, FullTableOfReferencedArchivesFallsBackToDisk) {
  auto folder = [](int i) {
    char name[16];
    snprintf(name, sizeof name, "a%d", i);
    return std::string(name);
  };
  for (int i = 0; i <= archive::kMaxOpenArchives; ++i) {
    WriteHostFile(folder(i) + "/f.txt", std::string("packed"));
    PackFolder(folder(i));
    // Each folder is packed while its file says "packed" and the loose copy is then overwritten,
    // so the content read shows whether the archive or the disk served it.
    WriteHostFile(folder(i) + "/f.txt", std::string("loose"));
  }
  char inner[archive::kPathSize];
  std::vector<int> slots;
  // These routes hold a reference on every slot, so the extra folder's archive cannot be opened.
  for (int i = 0; i < archive::kMaxOpenArchives; ++i)
    slots.push_back(archive::RouteToArchive((folder(i) + "/f.txt").c_str(), inner));
  for (int slot : slots) ASSERT_GE(slot, 0);
  std::string last = folder(archive::kMaxOpenArchives) + "/f.txt";
  Bytes got;
  ASSERT_TRUE(ReadThroughLayer(last, &got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "loose");
  for (int slot : slots) archive::ReleaseArchiveReference(slot);
  ASSERT_TRUE(ReadThroughLayer(last, &got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "packed");
  // After the releases the read opens the last archive, and the test expects the unused ones to
  // have been closed, leaving one.
  EXPECT_EQ(archive::CurrentArchiveState().archiveCount, 1);
}

}  // namespace
}  // namespace archive_test
