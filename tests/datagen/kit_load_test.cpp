// The data root loads through the platform layer exactly as the shared resources, the select
// screen and the loading screen ask for it: every handle live, every tile cut complete.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/kit.h"
#include "read_back.h"

namespace {

namespace fs = std::filesystem;

class KitLoad : public ::testing::Test {
 protected:
  // The kit is started before the working directory moves, so the relative ./ paths below resolve
  // under the data root. A failed ASSERT leaves SetUp at once.
  void SetUp() override {
    before_ = fs::current_path();
    ASSERT_EQ(kit::KitInit(), 0);
    fs::current_path(DataRoot());
  }
  // The previous working directory is restored before the kit shuts down, so later tests start
  // from where they began.
  void TearDown() override {
    fs::current_path(before_);
    kit::KitShutdown();
  }
  fs::path before_;
};

TEST_F(KitLoad, SharedSoundsAndMusicLoad) {
  for (const char* path : {"./sound/Hit00.ogg", "./sound/Hit01.ogg", "./sound/Hit02.ogg", "./sound/Guard00.ogg",
                           "./sound/Land.ogg", "./sound/Catch.ogg", "./sound/Down.ogg", "./sound/KO.ogg",
                           "./sound/Cutin.ogg", "./sound/Guard01.ogg", "./sound/Blocking.ogg", "./sound/Select.ogg",
                           "./sound/OK.ogg", "./sound/NG.ogg", "./sound/BG/bg90.ogg", "./sound/BG/bg00.ogg"}) {
    // A handle of 1 or more counts as loaded.
    EXPECT_GE(kit::LoadSoundFile(path, 3, -1), 1) << path;
  }
}

TEST_F(KitLoad, PicturesLoadWithTheirSizes) {
  struct Case {
    const char* path;
    int w, h;
  };
  for (const Case& c : {Case{"./grp/bg00.png", 1120, 500}, Case{"./grp/hitmark.png", 64, 64},
                        Case{"./grp/battle/guage.png", 320, 80}, Case{"./grp/battle/guage_f.png", 320, 480},
                        Case{"./grp/chrselect/bg.png", 640, 480}, Case{"./grp/vsdemo/bg.png", 640, 480},
                        Case{"./grp/winner/chr03face01.png", 640, 480}}) {
    // A handle below 1 stops this test, since the size query needs a live handle.
    kit::ImageHandle h = kit::LoadImageFile(c.path, 0);
    ASSERT_GE(h, 1) << c.path;
    int w = 0, hh = 0;
    kit::GetImageSize(h, &w, &hh);
    EXPECT_EQ(w, c.w) << c.path;
    EXPECT_EQ(hh, c.h) << c.path;
  }
}

TEST_F(KitLoad, TileCutsGiveEveryTile) {
  struct Case {
    const char* path;
    int count, across, down, w, h, expected;
  };
  // The select screen asks for ten faces of a four-tile strip and gets four.
  for (const Case& c : {Case{"./grp/font.png", 86, 43, 2, 20, 32, 86}, Case{"./grp/battle/count0.png", 10, 10, 1, 38, 70, 10},
                        Case{"./grp/battle/count1.png", 10, 10, 1, 38, 70, 10},
                        Case{"./grp/chrselect/face.png", 10, 4, 1, 80, 80, 4}}) {
    SCOPED_TRACE(c.path);
    kit::ImageHandle tiles[86];
    // Slots are pre-filled with -1 so that any slot the cut leaves untouched shows up.
    std::fill(std::begin(tiles), std::end(tiles), -1);
    // The cut asks for count tiles of w by h, across by down. The face strip is 320 px wide and
    // cut 80 px wide, which gives 4 tiles, so slots 4 to 9 must stay -1.
    kit::LoadImageTiles(c.path, c.count, c.across, c.down, c.w, c.h, tiles);
    for (int i = 0; i < c.count; ++i) {
      if (i < c.expected) {
        EXPECT_GE(tiles[i], 1) << i;
      } else {
        EXPECT_EQ(tiles[i], -1) << i;
      }
    }
  }
}

}  // namespace
