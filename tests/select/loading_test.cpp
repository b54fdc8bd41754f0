/*
 * Tests the loading of a motion set from its file under data/, with pictures cached by path. It
 * also covers freeing a set's pictures, the loading counter and its screen, the reset of shared
 * resources, and fighter setup from the select records. WritePng and SetFile write pictures and
 * set files, Named puts the target set in the state the select leaves it, and LoadMotionSet reads
 * into that target. Alive asks the kit for an image's size, so a freed handle or one never created
 * reads as dead.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/fighter_load.h"
#include "game/frame.h"
#include "game/guard_flags.h"
#include "game/objects.h"
#include "game/replay.h"
#include "game/resources.h"
#include "kit/kit.h"
#include "scratch_folder.h"
#include "scripted.h"
#include "surface.h"

namespace {

namespace fs = std::filesystem;

void WritePng(const fs::path& path) {
  fs::create_directories(path.parent_path());
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  // ASSERT_TRUE only returns from this helper, so a failed write stops the rest of WritePng but
  // not the calling test.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr)) << path;
}

// Any nonzero result from GetImageSize, such as for -1 or a deleted handle, counts as dead.
bool Alive(kit::ImageHandle image) {
  int w = 0, h = 0;
  return kit::GetImageSize(image, &w, &h) == 0;
}

// A motion set built in memory and written as a ".ha1" file.
struct SetFile {
  std::unique_ptr<MotionSet> set = std::make_unique<MotionSet>();

  explicit SetFile(const char* storedName) {
    // Zeroing the set gives every unwritten frame a duration of 0 and an empty stem, so only the
    // frames a test names are loaded.
    std::memset(set.get(), 0, sizeof *set);
    std::snprintf(set->name, sizeof set->name, "%s", storedName);
  }
  MotionFrame& Frame(int motion, int frame, const char* file, int duration = 1) {
    MotionFrame& f = set->motions[motion].frames[frame];
    f.duration = static_cast<uint8_t>(duration);
    // A stem of 16 characters fills the field with no ending zero; the test without ending zeros
    // fills the whole set with 'x' instead.
    std::strncpy(f.sprite.file, file, sizeof f.sprite.file);
    return f;
  }
  void Write(const char* folder, size_t extra = 0) const {
    fs::create_directories(fs::path("data") / folder);
    // The file always goes to data/<folder>/<folder>.ha1, whatever name is stored inside it, so a
    // test can make the two differ.
    std::ofstream out(fs::path("data") / folder / (std::string(folder) + ".ha1"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(set.get()), sizeof *set);
    // The extra filler bytes after the set make a file longer than the set, to check that loading
    // still fills the set from its start.
    out << std::string(extra, '\x7F');
  }
};

class LoadingTest : public testing::Test {
 protected:
  // LoadingCounter carries over from one load to the next, so each test starts it at 0.
  void SetUp() override {
    InstallSelectPlatform();
    std::memset(target.get(), 0, sizeof *target);
    LoadingCounter = 0;
  }
  // The set as the select leaves it before loading: empty but for its name.
  MotionSet& Named(const char* name) {
    std::memset(target.get(), 0, sizeof *target);
    std::snprintf(target->name, sizeof target->name, "%s", name);
    return *target;
  }
  const SpriteRef& Sprite(int motion, int frame) const {
    return target->motions[motion].frames[frame].sprite;
  }

  ScratchFolder folder{"loading"};
  std::unique_ptr<MotionSet> target = std::make_unique<MotionSet>();
};

TEST_F(LoadingTest, FramesNamingOneFileShareItsPictureAndMissingOnesLoseTheirName) {
  WritePng("data/Tess/0/a.png");
  WritePng("data/Tess/0/b.png");
  SetFile file("Tess");
  file.Frame(0, 0, "a");
  file.Frame(0, 1, "b");
  file.Frame(0, 2, "a");
  file.Frame(0, 3, "gone");
  file.Frame(0, 4, "gone");
  file.Frame(0, 5, "b", 0);  // ends the motion: not loaded
  file.Frame(1, 0, "a");
  file.Write("Tess");

  // Pictures are looked for in frame order, so the cache holds a, b, then the missing "gone" with
  // handle -1. The second "gone" reuses that entry, which is why the count is 3.
  LoadMotionSet(Named("Tess"), 0, 0);
  EXPECT_TRUE(Alive(Sprite(0, 0).image));
  EXPECT_TRUE(Alive(Sprite(0, 1).image));
  EXPECT_NE(Sprite(0, 0).image, Sprite(0, 1).image);
  EXPECT_EQ(Sprite(0, 2).image, Sprite(0, 0).image);
  EXPECT_EQ(Sprite(1, 0).image, Sprite(0, 0).image) << "shared across the motions of a set";
  for (int frame : {3, 4}) {
    EXPECT_EQ(Sprite(0, frame).image, -1);
    // A missing picture clears all 16 bytes of the stem, not just the first.
    EXPECT_EQ(std::string(Sprite(0, frame).file, 16), std::string(16, '\0'));
  }
  EXPECT_EQ(Sprite(0, 5).image, -1);
  EXPECT_STREQ(Sprite(0, 5).file, "b") << "frames after the end keep their data";
  EXPECT_EQ(ImageCache.count, 3) << "a, b and the missing one";
  EXPECT_EQ(ImageCache.handles[2], -1);
  EXPECT_STREQ(ImageCache.paths[1], "./data/Tess/0/b.png");
}

TEST_F(LoadingTest, AMotionOfTwentyFramesLoadsTwentyAndTheNextMotionIsUntouched) {
  WritePng("data/Tess/0/a.png");
  SetFile file("Tess");
  // A duration of 255 on every frame means no frame of motion 0 ends it early, so all 20 are
  // loaded.
  for (int frame = 0; frame < kFramesPerMotion; ++frame) file.Frame(0, frame, "a", 255);
  file.Frame(1, 0, "a", 0).bodyBox = {1, 2, 3, 4};
  file.Write("Tess");
  LoadMotionSet(Named("Tess"), 0, 0);
  for (int frame = 0; frame < kFramesPerMotion; ++frame) EXPECT_TRUE(Alive(Sprite(0, frame).image));
  // Motion 1 starts with a zero duration, so its picture is skipped while its other frame data,
  // here the body box, is kept as read.
  EXPECT_EQ(Sprite(1, 0).image, -1);
  EXPECT_EQ(target->motions[1].frames[0].bodyBox.x2, 3);
  EXPECT_EQ(ImageCache.count, 1);
}

TEST_F(LoadingTest, PicturesAndRulesComeFromTheStoredNamesFolder) {
  WritePng("data/Other/1/a.png");
  WritePng("data/Tess/1/a.png");
  SetFile file("Other");
  file.Frame(0, 0, "a");
  file.Write("Tess");
  // The second argument picks the numbered subfolder, so the path is ./data/<stored name>/1/a.png.
  LoadMotionSet(Named("Tess"), 1, 0);
  EXPECT_STREQ(target->name, "Other");
  EXPECT_STREQ(ImageCache.paths[0], "./data/Other/1/a.png");
  EXPECT_TRUE(Alive(Sprite(0, 0).image));
}

// A stored name that climbs out of "./data/" loads no pictures, not even ones that exist there.
TEST_F(LoadingTest, AStoredNameLeavingTheDataFolderLoadsNoPictures) {
  WritePng("out/0/a.png");
  WritePng("data/Tess/0/a.png");
  // Each name either climbs out with "..", in forward or backslash form, or names a drive.
  for (const char* name : {"../out", "..", "Tess/../../out", "..\\out", "Z:\\out", "C:out"}) {
    SetFile file(name);
    file.Frame(0, 0, "a");
    file.Write("Tess");
    LoadMotionSet(Named("Tess"), 0, 0);
    EXPECT_STREQ(target->name, name) << "the set itself is read";
    EXPECT_EQ(Sprite(0, 0).image, -1) << name;
    EXPECT_EQ(Sprite(0, 0).file[0], '\0') << name;
    EXPECT_EQ(ImageCache.count, 0) << name << ": no picture is looked for";
  }
}

TEST_F(LoadingTest, ALongFileFillsTheSetAndAMissingOneLeavesItAsItWas) {
  SetFile file("Tess");
  file.Frame(99, 19, "zz", 0).accY = 77;
  // The 4096 filler bytes follow a full set, so the last frame of the last motion (99, 19) still
  // comes from the file.
  file.Write("Tess", 4096);
  LoadMotionSet(Named("Tess"), 0, 0);
  EXPECT_EQ(target->motions[99].frames[19].accY, 77);

  // No data/Nobody folder exists, so the load leaves the set as it was. The set is the same object
  // Sprite reads.
  MotionSet& set = Named("Nobody");
  set.motions[3].frames[0].velX = 12;
  LoadMotionSet(set, 0, 0);
  EXPECT_STREQ(set.name, "Nobody");
  EXPECT_EQ(set.motions[3].frames[0].velX, 12);
  // The image stays at its zeroed 0 rather than -1, because nothing was looked up.
  EXPECT_EQ(Sprite(3, 0).image, 0) << "nothing to load: the frame has no duration";
}

// Names and stems that fill their fields without an ending zero make the longest paths there are.
TEST_F(LoadingTest, NamesAndStemsWithoutAnEndingZero) {
  SetFile file("");
  // Filling with 'x' gives every frame a nonzero duration, a 32-byte name and a 16-byte stem, none
  // of them ended by a zero.
  std::memset(file.set.get(), 'x', sizeof *file.set);
  file.Write("Tess");
  std::string name(32, 'x');
  WritePng("data/" + name + "/0/" + std::string(16, 'x') + ".png");
  LoadMotionSet(Named("Tess"), 0, 0);
  EXPECT_EQ(std::string(target->name, 32), name);
  EXPECT_EQ(ImageCache.count, 1);
  // 62 = 7 for "./data/" + 32 for the name + 3 for "/0/" + 16 for the stem + 4 for ".png".
  EXPECT_EQ(std::strlen(ImageCache.paths[0]), 62u);
  EXPECT_TRUE(Alive(Sprite(99, 19).image));
  // Every frame names the same stem, so all of them share the one cache entry.
  EXPECT_EQ(Sprite(99, 19).image, Sprite(0, 0).image);
}

// The picture handles a file carries are left overs of the tool that wrote it: freeing the set
// must never free a picture that now happens to have that number.
TEST_F(LoadingTest, HandlesStoredInTheFileAreNeverFreed) {
  kit::ImageHandle bystander = kit::CreateBlankImage(4, 4, 0);
  SetFile file("Tess");
  file.Frame(0, 0, "gone");
  file.set->motions[0].frames[0].sprite.image = bystander;
  // DeleteMotionImages frees frames with no duration too (see the test below), so passing here
  // means the load must not leave the stored number in this frame.
  file.set->motions[5].frames[7].sprite.image = bystander;  // a frame the loader never visits
  file.Write("Tess");
  LoadMotionSet(Named("Tess"), 0, 0);
  DeleteMotionImages(*target);
  EXPECT_TRUE(Alive(bystander));
  kit::DeleteImage(bystander);
}

TEST_F(LoadingTest, OnlyTheFirst1024PicturesOfASetAreLoaded) {
  SetFile file("Many");
  char name[16];
  for (int i = 0; i < 1030; ++i) {
    std::snprintf(name, sizeof name, "p%04d", i);
    WritePng(fs::path("data/Many/0") / (std::string(name) + ".png"));
    // Picture i goes to motion i / 20, frame i % 20, so picture 1023 is motion 51, frame 3, and
    // the last one, 1029, is motion 51, frame 9.
    file.Frame(i / kFramesPerMotion, i % kFramesPerMotion, name);
  }
  // Motion 60 is visited after the cache is full, yet a stem already cached still resolves to its
  // handle.
  file.Frame(60, 0, "p0000");  // already cached: still gets its picture
  file.Write("Many");
  LoadMotionSet(Named("Many"), 0, 0);
  EXPECT_EQ(ImageCache.count, kImageCacheEntries);
  // 1023 is the last picture that fits in the cache.
  EXPECT_TRUE(Alive(Sprite(1023 / 20, 1023 % 20).image));
  for (int i = 1024; i < 1030; ++i) {
    const SpriteRef& sprite = Sprite(i / 20, i % 20);
    EXPECT_EQ(sprite.image, -1) << i;
    EXPECT_EQ(sprite.file[0], '\0') << i;
  }
  EXPECT_EQ(Sprite(60, 0).image, Sprite(0, 0).image);
  DeleteMotionImages(*target);
  // Frame (0, 0) and frame (60, 0) share one handle, and freeing the set frees it.
  EXPECT_FALSE(Alive(Sprite(0, 0).image));
}

TEST_F(LoadingTest, DeleteMotionImagesFreesLiveSharedAndDeadHandlesAlike) {
  kit::ImageHandle live = kit::CreateBlankImage(4, 4, 0);
  kit::ImageHandle shared = kit::CreateBlankImage(4, 4, 0);
  kit::ImageHandle untouched = kit::CreateBlankImage(4, 4, 0);
  kit::ImageHandle dead = kit::CreateBlankImage(4, 4, 0);
  kit::DeleteImage(dead);
  MotionSet& set = Named("Tess");
  set.motions[0].frames[0].sprite.image = live;
  set.motions[0].frames[1].sprite.image = shared;
  set.motions[7].frames[19].sprite.image = shared;  // no duration: freed all the same
  set.motions[1].frames[0].sprite.image = -1;
  set.motions[2].frames[0].sprite.image = dead;
  // The second call meets only handles that are already freed, -1 or never live, and untouched
  // must still be alive afterwards.
  DeleteMotionImages(set);
  DeleteMotionImages(set);
  EXPECT_FALSE(Alive(live));
  EXPECT_FALSE(Alive(shared));
  EXPECT_TRUE(Alive(untouched));
  kit::DeleteImage(untouched);
}

TEST_F(LoadingTest, LoadingCounterRunsOverBothShownSetsAndThenRests) {
  std::vector<int> counts;
  // Any keyboard read during loading would be recorded here; the last check expects none.
  Scripted.script = [&counts](int, ScriptedInput&) { counts.push_back(LoadingCounter); };
  // With a third argument of 1 the load counts: 100 motions add 100 even though there is no Tess
  // file, and the counter drops back to 0 once it reaches 200.
  LoadMotionSet(Named("Tess"), 0, 1);
  EXPECT_EQ(LoadingCounter, 100) << "reads 50 on the screen";
  EXPECT_EQ(Scripted.pumps, 100) << "one pump and one present per motion";
  LoadMotionSet(Named("Tess"), 0, 1);
  EXPECT_EQ(LoadingCounter, 0) << "player 2's set reached 200 (100 on the screen)";
  // The System load passes 0, so the counter stays put while it still pumps its 100 motions, for
  // 300 pumps in all.
  LoadMotionSet(Named("System"), 0, 0);
  EXPECT_EQ(LoadingCounter, 0);
  EXPECT_EQ(Scripted.pumps, 300);
  EXPECT_TRUE(counts.empty()) << "the loading screen reads no keys";
}

// The brightest channel of each loading-screen frame, taken when the frame pumps (before its
// present), counted from the first.
std::vector<int> FramePeaks;

// Reads the low three bytes of every pixel, so the peak is the brightest colour channel on the
// screen at this pump.
int PumpTakingThePeak() {
  int peak = 0;
  const uint32_t* colour = kit::surface::Colour();
  for (int i = 0; i < kit::kScreenWidth * kit::kScreenHeight; ++i) {
    for (int shift : {0, 8, 16}) peak = std::max(peak, static_cast<int>(colour[i] >> shift & 0xFF));
  }
  FramePeaks.push_back(peak);
  return 0;
}

// Before the first flash only the text is drawn, on black, so it alone shows the brightness:
// it fades in with the rest of the screen.
TEST_F(LoadingTest, TheTextFadesInWithTheScreen) {
  FramePeaks.clear();
  // Each pump of the loading screen now records its peak instead of pumping.
  FrameCalls.pumpMessages = PumpTakingThePeak;
  LoadMotionSet(Named("Tess"), 0, 1);
  ASSERT_EQ(FramePeaks.size(), 100u);
  for (int c = 1; c < 25; ++c) {
    EXPECT_GT(FramePeaks[c - 1], 0) << "c " << c << ": the text is drawn";
    // The peak at step c can be no brighter than c/25 of full; for example, c = 10 allows at most
    // 102.
    EXPECT_LE(FramePeaks[c - 1], c * 255 / 25) << "c " << c;
  }
  EXPECT_EQ(FramePeaks[24], 255) << "c 25: full brightness";
}

// Leaving a battle reloads the shared resources, which also forgets the fighters of the match.
TEST_F(LoadingTest, LoadResourcesWipesTheRecordsOfTheLastMatch) {
  std::snprintf(P1MotionSet.name, sizeof P1MotionSet.name, "Velka");
  P2MotionSet.motions[4].frames[2].duration = 9;
  SystemMotionSet.motions[0].frames[0].sprite.image = 77;
  PlayerObjects[1][0].commandCount = 12;
  PlayerObjects[0][9].active = 1;
  Replay.p1Pos = 400;
  // The records set above lie in the P1, P2 and System motion sets, the player objects and the
  // replay; each must come back zeroed.
  LoadResources();
  EXPECT_STREQ(P1MotionSet.name, "");
  EXPECT_EQ(P2MotionSet.motions[4].frames[2].duration, 0);
  EXPECT_EQ(SystemMotionSet.motions[0].frames[0].sprite.image, 0);
  EXPECT_EQ(PlayerObjects[1][0].commandCount, 0);
  EXPECT_EQ(PlayerObjects[0][9].active, 0);
  EXPECT_EQ(Replay.p1Pos, 0);
}

class SetupTest : public LoadingTest {};

TEST_F(SetupTest, BothSidesOnOneFighterLoadTheirOwnPalettes) {
  WritePng("data/Velka/0/a.png");
  WritePng("data/Velka/1/a.png");
  WritePng("data/System/0/ko.png");
  SetFile velka("Velka");
  velka.Frame(0, 0, "a");
  velka.Write("Velka");
  SetFile system("System");
  system.Frame(0, 0, "ko");
  system.Write("System");
  fs::create_directories("data/Velka");
  // One line in the command file gives each fighter a commandCount of 1.
  std::ofstream("data/Velka/Velka_c.txt", std::ios::binary) << "6A,1,1,35,0,0,1\r\n";
  SystemObjects[0].active = 0;

  SelectCursor p1 = {}, p2 = {};
  p1.chosenSlot = p2.chosenSlot = 1;
  p2.palette = 1;
  p2.x = 123;
  // Both chose place 1, and player 2 asked for palette 1. Each side then loads from its own
  // palette folder, data/Velka/0 and data/Velka/1, so their pictures differ.
  SetupFighters(p1, p2);

  for (int side = 0; side < 2; ++side) {
    const GameObject& fighter = PlayerObjects[side][0];
    EXPECT_STREQ(fighter.name, "Velka");
    EXPECT_EQ(fighter.characterSlot, 1);
    EXPECT_EQ(fighter.palette, side);
    EXPECT_EQ(fighter.commandCount, 1);
  }
  const SpriteRef& s1 = P1MotionSet.motions[0].frames[0].sprite;
  const SpriteRef& s2 = P2MotionSet.motions[0].frames[0].sprite;
  EXPECT_TRUE(Alive(s1.image));
  EXPECT_TRUE(Alive(s2.image));
  EXPECT_NE(s1.image, s2.image);
  EXPECT_STREQ(SystemMotionSet.name, "System");
  EXPECT_TRUE(Alive(SystemMotionSet.motions[0].frames[0].sprite.image));
  EXPECT_STREQ(SystemObjects[0].name, "System");
  EXPECT_EQ(SystemObjects[0].active, 1);
  EXPECT_EQ(SystemObjects[0].noShadow, 1);
  // The select record keeps player 2's cursor x and palette as they were passed in.
  EXPECT_EQ(SelectRecords[1].x, 123);
  EXPECT_EQ(SelectRecords[1].palette, 1);
  // The two counted loads reach 200, so the counter rests at 0 again.
  EXPECT_EQ(LoadingCounter, 0);
}

TEST_F(SetupTest, RecordsNamingNoFighterOrPaletteLoadPlaceZeroOnPaletteZero) {
  struct Case {
    int32_t slot, palette;
  } cases[] = {{2, 0}, {-1, 0}, {10, 1}, {1000000, 0}, {0, 7}, {3, -1}};
  for (const Case& c : cases) {
    SelectCursor p1 = {}, p2 = {};
    p1.chosenSlot = c.slot;
    p1.palette = c.palette;
    p2.chosenSlot = 3;
    SetupFighters(p1, p2);
    const GameObject& fighter = PlayerObjects[0][0];
    bool known = c.slot == 0 || c.slot == 1 || c.slot == 3;
    EXPECT_STREQ(fighter.name, known ? (c.slot == 0 ? "Nerevi" : c.slot == 1 ? "Velka" : "Qoru")
                                     : "Nerevi");
    EXPECT_EQ(fighter.palette, c.palette == 1 ? 1 : 0);
    EXPECT_EQ(SelectRecords[0].chosenSlot, known ? c.slot : 0);
    EXPECT_STREQ(PlayerObjects[1][0].name, "Qoru");
  }
}

}  // namespace
