// Picture handles, PNG decoding, tile cuts, blank pictures and screen captures.
#include "draw_fixture.h"
#include "png_maker.h"

namespace kit_draw_test {
namespace {

using kit::ImageHandle;
using kit::picture::Picture;

// Adds nothing to DrawTest, so every test here starts with no pictures and a cleared screen.
class ImageTest : public DrawTest {};

PngSpec Spec(int width, int height, int colourType, int bitDepth, bool interlaced,
             std::vector<uint8_t> rows) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.colourType = colourType;
  spec.bitDepth = bitDepth;
  spec.interlaced = interlaced;
  spec.rows = std::move(rows);
  return spec;
}

// Handles only grow, even across DeleteAllImages. Deleting the same handle twice fails the second
// time.
TEST_F(ImageTest, HandlesStartAboveZeroAndAreNeverReused) {
  const ImageHandle first = kit::CreateBlankImage(4, 4, 0);
  ASSERT_GT(first, 0);
  const ImageHandle second = kit::CreateBlankImage(4, 4, 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(kit::DeleteImage(first), 0);
  EXPECT_EQ(kit::DeleteImage(first), -1);
  kit::DeleteAllImages();
  const ImageHandle third = kit::CreateBlankImage(4, 4, 0);
  EXPECT_GT(third, second);
  int w = -1, h = -1;
  // DeleteAllImages also freed `second`, so its size query fails while `third` still answers.
  EXPECT_EQ(kit::GetImageSize(second, &w, &h), -1);
  EXPECT_EQ(kit::GetImageSize(third, &w, &h), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
}

TEST_F(ImageTest, DeadHandlesAreIgnoredEverywhere) {
  const ImageHandle deleted = MakeNumberedPicture(8, 8);
  kit::DeleteImage(deleted);
  // Zero, negatives, a deleted handle and one never issued must all be refused.
  const ImageHandle dead[] = {0, -1, deleted, deleted + 1000, INT32_MIN};
  for (ImageHandle image : dead) {
    SCOPED_TRACE(image);
    int w = 7, h = 7;
    EXPECT_EQ(kit::GetImageSize(image, &w, &h), -1);
    // A failed size query writes 0 to both outputs, and null output pointers are accepted.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(kit::GetImageSize(image, nullptr, nullptr), -1);
    EXPECT_EQ(kit::DeleteImage(image), -1);
    EXPECT_EQ(kit::DrawImage(0, 0, image, 1), -1);
    EXPECT_EQ(kit::DrawImageMirrored(0, 0, image, 1), -1);
    EXPECT_EQ(kit::DrawImageRotated(50, 50, 1.0, 0.5, image, 1, 1), -1);
    EXPECT_EQ(kit::DrawImageRotatedPivot(50, 50, 4, 4, 1.0, 0.5, image, 1, 1), -1);
    EXPECT_EQ(kit::DrawImageRotatedToDepth(50, 50, 1.0, 0.0, image, 0, 0), -1);
    EXPECT_EQ(kit::DrawImageQuad(0, 0, 9, 0, 9, 9, 0, 9, image, 1), -1);
    EXPECT_EQ(kit::CopyScreenToImage(0, 0, 640, 480, image, 1), -1);
  }
  // No refused call touched the screen or depth: colour stays zero and depth stays at the 1.0 left
  // by the reset.
  for (uint32_t p : Screen()) ASSERT_EQ(p, 0u);
  for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(kit::surface::Depth()[i], 1.0f);
}

struct DecodeCase {
  const char* what;
  PngSpec spec;
  std::vector<uint32_t> expected;
};

// Expected pixels are 0xAARRGGBB with colour not multiplied by alpha. The RGBA case's alpha-0
// pixel keeps FAFBFC.
std::vector<DecodeCase> DecodeCases() {
  std::vector<DecodeCase> cases;
  cases.push_back({"rgba",
                   Spec(2, 1, PNG_COLOR_TYPE_RGBA, 8, false, {1, 2, 3, 4, 250, 251, 252, 0}),
                   {0x04010203, 0x00FAFBFC}});
  cases.push_back({"rgb",
                   Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, false, {10, 20, 30, 40, 50, 60}),
                   {0xFF0A141E, 0xFF28323C}});
  cases.push_back(
      {"grey", Spec(2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 200}), {0xFF000000, 0xFFC8C8C8}});
  // The set bits in 0b101 decode to white, black, white. The byte's remaining bits lie past the
  // row's three pixels.
  cases.push_back({"grey 1-bit",
                   Spec(3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0b10100000}),
                   {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}});
  // Grey 90 is 0x5A in all three channels and alpha 30 is 0x1E.
  cases.push_back(
      {"grey alpha", Spec(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {90, 30}), {0x1E5A5A5A}});
  // Four-bit indices take the high nibble first. For example, 0x21 gives index 2 (blue), then
  // index 1 (green).
  PngSpec palette = Spec(2, 2, PNG_COLOR_TYPE_PALETTE, 4, false, {0x01, 0x00, 0x21, 0x00});
  palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  cases.push_back({"palette", palette, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00}});
  // Entries 0 and 1 get alpha 0 and 128. Entry 2 has no tRNS value and stays opaque.
  palette.paletteAlpha = {0, 128};
  cases.push_back({"palette with tRNS", palette, {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0x8000FF00}});
  PngSpec deep = Spec(1, 2, PNG_COLOR_TYPE_RGB, 16, false,
                      {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x01, 0x12, 0x34, 0x00, 0x7F, 0xFF, 0xFE});
  // Each 16-bit sample keeps its high byte. For example, 0xFFFF, 0x8000, 0x0001 become FF, 80, 00,
  // and 0x1234, 0x007F, 0xFFFE become 12, 00, FF.
  cases.push_back({"rgb 16-bit", deep, {0xFFFF8000, 0xFF1200FF}});
  PngSpec keyed = Spec(2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0x12, 0x34, 0xFF, 0xFF});
  keyed.greyKey = true;
  keyed.key.gray = 0x1234;
  // Only the sample equal to the key, 0x1234, becomes transparent, and it keeps its grey 0x12.
  cases.push_back({"grey 16-bit with tRNS", keyed, {0x00121212, 0xFFFFFFFF}});
  PngSpec rgbKey = Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 4, 5, 6});
  rgbKey.greyKey = true;
  rgbKey.key.red = 4;
  rgbKey.key.green = 5;
  rgbKey.key.blue = 6;
  // The key 4, 5, 6 matches the second pixel exactly, so only that pixel's alpha drops to 0.
  cases.push_back({"rgb with tRNS", rgbKey, {0xFF010203, 0x00040506}});
  // At 9x9, each of the seven Adam7 passes holds at least one pixel. The ramp i * 3 gives every
  // pixel its own grey, up to 240.
  PngSpec interlaced = Spec(9, 9, PNG_COLOR_TYPE_GRAY, 8, true, {});
  std::vector<uint32_t> ramp;
  for (int i = 0; i < 81; ++i) {
    interlaced.rows.push_back(uint8_t(i * 3));
    ramp.push_back(0xFF000000u | uint32_t(i * 3) * 0x010101u);
  }
  cases.push_back({"interlaced", interlaced, ramp});
  return cases;
}

TEST_F(ImageTest, DecodesEveryColourTypeToStraightArgb) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = EncodePng(c.spec);
    ASSERT_FALSE(file.empty());
    Picture picture;
    ASSERT_TRUE(
        kit::picture::DecodePng(file.data(), file.size(), kit::picture::kPictureBudget, picture));
    EXPECT_EQ(picture.width, c.spec.width);
    EXPECT_EQ(picture.height, c.spec.height);
    EXPECT_EQ(picture.pixels, c.expected);
    bool opaque = true;
    // The expected opaque flag is true only when every expected pixel has alpha 0xFF.
    for (uint32_t p : c.expected) opaque = opaque && (p >> 24) == 0xFF;
    EXPECT_EQ(picture.opaque, opaque);
  }
}

std::vector<uint8_t> SamplePng(int width, int height) {
  PngSpec spec = Spec(width, height, PNG_COLOR_TYPE_RGBA, 8, false, {});
  for (int i = 0; i < width * height * 4; ++i) spec.rows.push_back(uint8_t(i * 7 + i / 5));
  return EncodePng(spec);
}

TEST_F(ImageTest, DamagedFilesFailCleanly) {
  const std::vector<uint8_t> file = SamplePng(37, 23);
  // Every prefix up to 63 bytes, then every 13th length, must fail. The full length is never
  // reached in the loop.
  for (size_t length = 0; length < file.size(); length += (length < 64 ? 1 : 13)) {
    ASSERT_EQ(kit::picture::LoadFromMemory(file.data(), length), -1) << length;
  }
  std::vector<uint8_t> flipped = file;
  flipped[flipped.size() / 2] ^= 0x5A;  // inside the image data: a CRC error
  EXPECT_EQ(kit::picture::LoadFromMemory(flipped.data(), flipped.size()), -1);
  const uint8_t text[] = "not a picture at all";
  EXPECT_EQ(kit::picture::LoadFromMemory(text, sizeof text), -1);
  // A null pointer with zero length fails like any other too-short input.
  EXPECT_EQ(kit::picture::LoadFromMemory(nullptr, 0), -1);
  // The untouched file still loads, so the failures above come only from the damage.
  EXPECT_GT(kit::picture::LoadFromMemory(file.data(), file.size()), 0);
}

TEST_F(ImageTest, HugeDeclaredSizeIsRefused) {
  std::vector<uint8_t> file = SamplePng(4, 4);
  // IHDR width at byte 16: claim 100000 pixels across (the CRC no longer matches either way).
  file[16] = 0;
  file[17] = 1;
  file[18] = 0x86;
  file[19] = 0xA0;
  EXPECT_EQ(kit::picture::LoadFromMemory(file.data(), file.size()), -1);
}

// An 8x4 sheet of 2x2 tiles, each a colour naming its index.
std::vector<uint8_t> TileSheet() {
  PngSpec spec = Spec(8, 4, PNG_COLOR_TYPE_RGB, 8, false, {});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Red holds the tile's index; green and blue hold x % 2 and y % 2 within the tile. So each
      // pixel shows both which tile it is in and where it sits.
      const uint8_t index = uint8_t((y / 2) * 4 + x / 2);
      spec.rows.insert(spec.rows.end(), {index, uint8_t(x % 2), uint8_t(y % 2)});
    }
  }
  return EncodePng(spec);
}

TEST_F(ImageTest, TilesAreNumberedRowByRowAndCappedByTheGrid) {
  const std::vector<uint8_t> sheet = TileSheet();
  ImageHandle tiles[10];
  std::fill(tiles, tiles + 10, 12345);
  // Four across and two down give 8 tiles, so only slots 0..7 are written out of the 10 offered.
  ASSERT_EQ(kit::picture::CutTilesFromMemory(sheet.data(), sheet.size(), 10, 4, 2, 2, 2, tiles), 0);
  for (int i = 0; i < 8; ++i) {
    const Picture* tile = kit::picture::Find(tiles[i]);
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->width, 2);
    ASSERT_EQ(tile->height, 2);
    // Row-major within each 2x2 tile: (0,0), (1,0), (0,1), (1,1) set no bit, green, blue, then
    // both.
    EXPECT_EQ(tile->pixels, (std::vector<uint32_t>{
                                0xFF000000u | uint32_t(i) << 16, 0xFF000100u | uint32_t(i) << 16,
                                0xFF000001u | uint32_t(i) << 16, 0xFF000101u | uint32_t(i) << 16}));
  }
  // Slots past the grid keep their old value, 12345.
  EXPECT_EQ(tiles[8], 12345);
  EXPECT_EQ(tiles[9], 12345);
  ImageHandle few[3];
  // A count of 3 stops the cut after tile 2, whose red is 2.
  ASSERT_EQ(kit::picture::CutTilesFromMemory(sheet.data(), sheet.size(), 3, 4, 2, 2, 2, few), 0);
  EXPECT_EQ(kit::picture::Find(few[2])->pixels[0], 0xFF020000u);
}

TEST_F(ImageTest, FailedCutWritesMinusOneToEverySlot) {
  const std::vector<uint8_t> sheet = TileSheet();
  const ImageHandle before = kit::CreateBlankImage(1, 1, 0);
  struct Cut {
    const char* what;
    size_t length;
    int across, down, width, height;
  };
  // Five tiles of width 2 need 10 columns of the 8; three rows of height 2 need 6 of the 4. Zero
  // width and zero columns are refused outright.
  const Cut cuts[] = {{"truncated file", sheet.size() / 2, 4, 2, 2, 2},
                      {"tiles past the right edge", sheet.size(), 5, 1, 2, 2},
                      {"tiles past the bottom", sheet.size(), 4, 3, 2, 2},
                      {"zero tile width", sheet.size(), 4, 2, 0, 2},
                      {"no columns", sheet.size(), 0, 2, 2, 2}};
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    ImageHandle tiles[10];
    std::fill(tiles, tiles + 10, 777);
    EXPECT_EQ(kit::picture::CutTilesFromMemory(sheet.data(), cut.length, 10, cut.across, cut.down,
                                               cut.width, cut.height, tiles),
              -1);
    for (ImageHandle tile : tiles) EXPECT_EQ(tile, -1);
  }
  // Tiles cut before the failure were released again.
  for (ImageHandle h = before + 1; h < before + 40; ++h) EXPECT_EQ(kit::picture::Find(h), nullptr);
}

// Slots after the tile at which a cut failed were never written: a picture the caller keeps
// there lives on, and only -1 is written over it.
TEST_F(ImageTest, AFailedCutDeletesOnlyThePicturesItMade) {
  const std::vector<uint8_t> sheet = TileSheet();
  const ImageHandle callers = kit::CreateBlankImage(1, 1, 0);
  ImageHandle tiles[10];
  // Every slot starts holding the caller's picture, to show which ones the failed cut overwrites.
  std::fill(tiles, tiles + 10, callers);
  // Five across on a sheet four tiles wide: tiles 0..3 are cut, tile 4 lies past the edge.
  EXPECT_EQ(kit::picture::CutTilesFromMemory(sheet.data(), sheet.size(), 10, 5, 1, 2, 2, tiles),
            -1);
  for (ImageHandle tile : tiles) EXPECT_EQ(tile, -1);
  EXPECT_NE(kit::picture::Find(callers), nullptr);
  // The four tiles cut before the failure got the handles just above `callers`, and all are gone.
  for (ImageHandle h = callers + 1; h < callers + 10; ++h) {
    EXPECT_EQ(kit::picture::Find(h), nullptr);
  }
}

// Puts the default budget back even when a test fails midway, so later tests see it.
class BudgetTest : public ImageTest {
 protected:
  void TearDown() override {
    kit::picture::SetPictureBudget(kit::picture::kPictureBudget);
    ImageTest::TearDown();
  }
};

// Pictures together stay within their memory budget: one whose memory cannot be had fails to
// load like a damaged one, whole, as tiles or blank, and deleting pictures makes room again.
TEST_F(BudgetTest, APictureOverTheBudgetFailsToLoad) {
  // 32 pixels at 4 bytes each make 128 bytes against the budget.
  const std::vector<uint8_t> sheet = TileSheet();  // 8 x 4 opaque: 128 bytes, never cut
  // The budget of 320 fits two sheets (256), leaving 64. A third sheet fails, and eight 2x2 tiles
  // (8 * 16 = 128) fail too.
  kit::picture::SetPictureBudget(2 * 128 + 64);
  const ImageHandle first = kit::picture::LoadFromMemory(sheet.data(), sheet.size());
  EXPECT_GT(first, 0);
  EXPECT_GT(kit::picture::LoadFromMemory(sheet.data(), sheet.size()), first);
  EXPECT_EQ(kit::picture::LoadFromMemory(sheet.data(), sheet.size()), -1);
  ImageHandle tiles[8];
  EXPECT_EQ(kit::picture::CutTilesFromMemory(sheet.data(), sheet.size(), 8, 4, 2, 2, 2, tiles), -1);
  for (ImageHandle tile : tiles) EXPECT_EQ(tile, -1);
  const ImageHandle blank = kit::CreateBlankImage(4, 4, 0);
  EXPECT_GT(blank, 0) << "64 bytes still fit";
  // The 4x4 blank used the last 64 bytes exactly, so even 4 more bytes do not fit.
  EXPECT_EQ(kit::CreateBlankImage(1, 1, 0), -1);
  kit::DeleteImage(first);
  EXPECT_GT(kit::picture::LoadFromMemory(sheet.data(), sheet.size()), 0);
  kit::DeleteAllImages();
  // A cut holds its sheet only while it cuts: a budget the sheet fits in holds all its tiles.
  kit::picture::SetPictureBudget(128);
  EXPECT_EQ(kit::picture::CutTilesFromMemory(sheet.data(), sheet.size(), 8, 4, 2, 2, 2, tiles), 0);
  // All 8 tiles now fill the 128-byte budget, so the whole sheet no longer fits.
  EXPECT_EQ(kit::picture::LoadFromMemory(sheet.data(), sheet.size()), -1);
  kit::DeleteImage(tiles[0]);
  // Deleting one tile frees 16 bytes: a 2x3 blank (24) still fails while 2x2 (16) fits.
  EXPECT_EQ(kit::CreateBlankImage(2, 3, 0), -1);
  EXPECT_GT(kit::CreateBlankImage(2, 2, 0), 0);
}

TEST_F(ImageTest, BlankPicturesAndOpaqueCaptures) {
  int w, h;
  // The final argument of 0 or 1 does not stop CopyScreenToImage from marking the capture opaque.
  const ImageHandle blank = kit::CreateBlankImage(640, 480, 0);
  ASSERT_GT(blank, 0);
  kit::GetImageSize(blank, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(kit::CreateBlankImage(0, 10, 0), -1);
  const ImageHandle withAlpha = kit::CreateBlankImage(640, 480, 1);
  for (int i = 0; i < 50; ++i) {
    // Fifty overlapping rectangles in varied colours, so any misplaced pixel in the capture shows.
    kit::DrawRectangle(i * 13, i * 9, i * 13 + 40, i * 9 + 30, kit::MakeColor(i * 5, 255 - i, i),
                       1);
  }
  const std::vector<uint32_t> drawn = Screen();
  for (ImageHandle capture : {blank, withAlpha}) {
    ASSERT_EQ(kit::CopyScreenToImage(0, 0, 640, 480, capture, 1), 0);
    EXPECT_TRUE(kit::picture::Find(capture)->opaque);
    kit::surface::Clear();
    // The magenta background would show through if any captured pixel were translucent.
    kit::DrawRectangle(0, 0, 640, 480, 0xFF00FF, 1);
    kit::DrawImage(0, 0, capture, 1);
    EXPECT_EQ(Screen(), drawn);
  }
}

TEST_F(ImageTest, PartialCaptureLandsAtTheTopLeft) {
  kit::DrawRectangle(100, 100, 110, 110, 0x00FF00, 1);
  const ImageHandle capture = kit::CreateBlankImage(20, 20, 1);
  // The source rectangle runs past the screen and is clipped. The 20x20 picture holds screen
  // 95..114, so the green square at 100..109 lands at picture 5..14.
  ASSERT_EQ(kit::CopyScreenToImage(95, 95, 700, 700, capture, 1), 0);
  const Picture* picture = kit::picture::Find(capture);
  EXPECT_EQ(picture->pixels[0], 0xFF000000u);
  EXPECT_EQ(picture->pixels[5 * 20 + 5], 0xFF00FF00u);
  // Picture pixel (19, 19) comes from screen (114, 114), outside the square, so it is opaque
  // black.
  EXPECT_EQ(picture->pixels[19 * 20 + 19], 0xFF000000u);
}

}  // namespace
}  // namespace kit_draw_test
