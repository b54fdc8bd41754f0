// Picture handles: issued from 1 upwards and never reused, so a stale handle can never reach a
// picture loaded later; every operation ignores handles that name nothing.
#include <algorithm>
#include <climits>
#include <iterator>
#include <new>
#include <unordered_map>

#include "file_read.h"
#include "kit/draw.h"
#include "picture.h"
#include "surface.h"

namespace kit::picture {
namespace {

// A function-local static, so the map is built on first use, whatever the order in which globals
// are initialised.
std::unordered_map<ImageHandle, Picture>& Store() {
  static std::unordered_map<ImageHandle, Picture> store;
  return store;
}

// The last handle issued. Add gives out g_lastHandle + 1 and never goes back, so handles are not
// reused.
ImageHandle g_lastHandle = 0;
bool g_cutClearBorders = true;
size_t g_budget = kPictureBudget;
// Kept in step by Add, CopyScreenToImage, DeleteImage and DeleteAllImages.
size_t g_bytesInUse = 0;  // pixels of every stored picture

size_t Bytes(const Picture& picture) { return picture.pixels.size() * sizeof(uint32_t); }

// Returns 0 rather than wrapping when SetPictureBudget has lowered the budget below what is
// already in use.
size_t BytesLeft() { return g_budget > g_bytesInUse ? g_budget - g_bytesInUse : 0; }

Picture* FindMutable(ImageHandle image) {
  auto it = Store().find(image);
  return it == Store().end() ? nullptr : &it->second;
}

bool AllOpaque(const Picture& picture) {
  return std::all_of(picture.pixels.begin(), picture.pixels.end(),
                     [](uint32_t pixel) { return (pixel >> 24) == 0xFF; });
}

// The columns [first, last) of a row between its first and past its last pixel that passes.
template <class Pass>
bool Span(const uint32_t* row, int width, Pass pass, int& first, int& last) {
  // The backward search runs only down to `from`, so it always finds at least that pixel. `last`
  // is one past the last passing pixel: in a row of 6 that passes at columns 1 and 4, first is 1
  // and last is 5. A row with no passing pixel leaves both outputs untouched.
  const uint32_t* from = std::find_if(row, row + width, pass);
  if (from == row + width) return false;
  const uint32_t* to =
      std::find_if(std::make_reverse_iterator(row + width), std::make_reverse_iterator(from), pass)
          .base();
  first = int(from - row);
  last = int(to - row);
  return true;
}

// Records each stored row's span of pixels with non-zero alpha. A row with no ink keeps 0..0,
// because Span does not write it.
void MarkInk(Picture& picture) {
  const int width = picture.StoredWidth(), height = picture.StoredHeight();
  picture.inkLeft.clear();
  picture.inkRight.clear();
  if (picture.opaque) return;  // inked all across: no row of it is ever trimmed
  picture.inkLeft.assign(size_t(height), 0);
  picture.inkRight.assign(size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    Span(picture.pixels.data() + size_t(y) * width, width,
         [](uint32_t pixel) { return (pixel >> 24) != 0; }, picture.inkLeft[size_t(y)],
         picture.inkRight[size_t(y)]);
  }
}

// Keeps only the box around every pixel that is not 0x00000000 (alpha 0 with a colour counts).
void CutBorders(Picture& picture) {
  // Rows are visited in order, so bottom ends one past the last row with content. Example: a 10x10
  // picture whose non-zero pixels lie in columns 2-4 of rows 3-5 gives left 2, right 5, top 3,
  // bottom 6. That keeps 3x3 and cuts 2, 3, 5 and 4 from the left, top, right and bottom.
  const int width = picture.width, height = picture.height;
  int left = width, right = 0, top = height, bottom = 0;
  for (int y = 0; y < height; ++y) {
    int first, last;
    if (!Span(picture.pixels.data() + size_t(y) * width, width,
              [](uint32_t pixel) { return pixel != 0; }, first, last)) {
      continue;
    }
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (left == 0 && top == 0 && right == width && bottom == height) return;
  // No pixel is non-zero: all pixels are dropped, and the left and top cuts take the whole width
  // and height.
  if (top == height) {  // nothing to keep
    picture.pixels = {};
    picture.cutLeft = width;
    picture.cutTop = height;
    return;
  }
  const int keptWidth = right - left;
  std::vector<uint32_t> kept(size_t(keptWidth) * size_t(bottom - top));
  for (int y = top; y < bottom; ++y) {
    const uint32_t* from = picture.pixels.data() + size_t(y) * width + left;
    std::copy(from, from + keptWidth, kept.begin() + ptrdiff_t(y - top) * keptWidth);
  }
  picture.pixels = std::move(kept);
  picture.cutLeft = left;
  picture.cutTop = top;
  picture.cutRight = width - right;
  picture.cutBottom = height - bottom;
}

// Puts the cut borders back, for pictures written into after they were stored.
void Uncut(Picture& picture) {
  const int width = picture.StoredWidth(), height = picture.StoredHeight();
  if (width == picture.width && height == picture.height) return;
  // Zero-filled, which restores the borders exactly, since CutBorders only removes pixels equal to
  // 0.
  std::vector<uint32_t> whole(size_t(picture.width) * picture.height, 0u);
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = picture.pixels.data() + size_t(y) * width;
    std::copy(from, from + width,
              whole.begin() + ptrdiff_t(y + picture.cutTop) * picture.width + picture.cutLeft);
  }
  picture.pixels = std::move(whole);
  picture.cutLeft = picture.cutTop = picture.cutRight = picture.cutBottom = 0;
}

// The caller must keep the tile inside the sheet; CutTiles checks this before each call.
Picture CutTile(const Picture& sheet, int left, int top, int width, int height) {
  Picture tile;
  tile.width = width;
  tile.height = height;
  tile.pixels.resize(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = sheet.pixels.data() + size_t(top + y) * sheet.width + left;
    std::copy(from, from + width, tile.pixels.begin() + ptrdiff_t(y) * width);
  }
  tile.opaque = sheet.opaque || AllOpaque(tile);
  return tile;
}

// `made` counts the tiles stored so far, so that a cut failing part-way takes back only those:
// the slots after them may hold pictures of the caller's.
bool CutTiles(const Picture& sheet, int tiles, int across, int tileWidth, int tileHeight,
              ImageHandle* out, int& made) {
  for (made = 0; made < tiles; ++made) {
    // Tiles go row by row. With across 3 and 16x16 tiles, tile 5 starts at left 32, top 16.
    const int left = (made % across) * tileWidth;
    const int top = (made / across) * tileHeight;
    if (left + tileWidth > sheet.width || top + tileHeight > sheet.height) return false;
    const ImageHandle tile = Add(CutTile(sheet, left, top, tileWidth, tileHeight));
    if (tile == -1) return false;
    out[made] = tile;
  }
  return true;
}

}  // namespace

ImageHandle Add(Picture&& picture) {
  // Checked first, so g_lastHandle + 1 cannot overflow.
  if (g_lastHandle == INT32_MAX) return -1;
  try {
    // The budget is checked after the cut, so only the kept pixels count against it. A failed Add
    // issues no handle, because g_lastHandle only moves at the end.
    if (g_cutClearBorders && !picture.opaque) CutBorders(picture);
    MarkInk(picture);
    const size_t bytes = Bytes(picture);
    if (bytes > BytesLeft()) return -1;
    Store().emplace(g_lastHandle + 1, std::move(picture));
    g_bytesInUse += bytes;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return ++g_lastHandle;
}

const Picture* Find(ImageHandle image) { return FindMutable(image); }

void CutClearBorders(bool on) { g_cutClearBorders = on; }

void SetPictureBudget(size_t bytes) { g_budget = bytes; }

ImageHandle LoadFromMemory(const uint8_t* data, size_t size) {
  Picture picture;
  if (!DecodePng(data, size, BytesLeft(), picture)) return -1;
  const ImageHandle image = Add(std::move(picture));
  // Any failure of Add, including running out of handles, is recorded as kTooLarge.
  if (image == -1) NoteLoadFailure(LoadFailure::kTooLarge);
  return image;
}

int CutTilesFromMemory(const uint8_t* data, size_t size, int count, int across, int down,
                       int tileWidth, int tileHeight, ImageHandle* out) {
  if (out == nullptr || count <= 0) return -1;
  Picture sheet;
  // across <= INT_MAX / down keeps across * down from overflowing. When count exceeds the grid,
  // only the grid's tiles are cut, and on success the slots of out past them are left untouched.
  const bool usable = across > 0 && down > 0 && tileWidth > 0 && tileHeight > 0 &&
                      across <= INT_MAX / down && DecodePng(data, size, BytesLeft(), sheet);
  const int tiles = usable ? std::min(count, across * down) : 0;
  int made = 0;
  bool cut = false;
  try {
    cut = usable && CutTiles(sheet, tiles, across, tileWidth, tileHeight, out, made);
  } catch (const std::bad_alloc&) {
    // a tile's memory cannot be had: the cut fails like one on a damaged sheet
  }
  if (cut) return 0;
  // Only the tiles this call stored are deleted; after that, all count slots are set to -1.
  for (int i = 0; i < made; ++i) DeleteImage(out[i]);
  std::fill(out, out + count, -1);
  return -1;
}

}  // namespace kit::picture

namespace kit {

using picture::Picture;

ImageHandle CreateBlankImage(int width, int height, int alpha) {
  // Each side is at most 8192, so a picture holds at most 2^26 pixels. A non-zero alpha gives
  // all-zero pixels, which Add cuts away entirely when border cutting is on; CopyScreenToImage's
  // Uncut restores them.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
  Picture blank;
  blank.width = width;
  blank.height = height;
  blank.opaque = alpha == 0;
  blank.pixels.assign(size_t(width) * height, blank.opaque ? 0xFF000000u : 0u);
  return picture::Add(std::move(blank));
}

// The copy lands at the picture's top-left corner and is fully opaque, so a capture drawn back
// with transparency shows whole.
int CopyScreenToImage(int x1, int y1, int x2, int y2, ImageHandle dst, int /*flag*/) {
  Picture* target = picture::FindMutable(dst);
  if (target == nullptr) return -1;
  // The growth caused by Uncut is added to g_bytesInUse, so DeleteImage later subtracts the full
  // size.
  const size_t cutBytes = picture::Bytes(*target);
  picture::Uncut(*target);
  picture::g_bytesInUse += picture::Bytes(*target) - cutBytes;
  const int left = std::max(x1, 0);
  const int top = std::max(y1, 0);
  // x2 and y2 are exclusive ends, clipped to the screen and to the picture. x1 = -10 and x2 = 100
  // on a picture at least 100 wide copy columns 0..99.
  const int width = std::min({x2, kScreenWidth, left + target->width}) - left;
  const int height = std::min({y2, kScreenHeight, top + target->height}) - top;
  const uint32_t* screen = surface::Colour();
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = screen + (top + y) * kScreenWidth + left;
    uint32_t* to = target->pixels.data() + size_t(y) * target->width;
    for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
  }
  // Recomputed because rows outside the copied area may still be transparent.
  target->opaque = picture::AllOpaque(*target);
  picture::MarkInk(*target);
  return 0;
}

int GetImageSize(ImageHandle image, int* width, int* height) {
  const Picture* found = picture::Find(image);
  // Reports the full size, cut borders included. Either pointer may be null, and for an unknown
  // handle both sizes become 0.
  if (width != nullptr) *width = found ? found->width : 0;
  if (height != nullptr) *height = found ? found->height : 0;
  return found ? 0 : -1;
}

int DeleteImage(ImageHandle image) {
  const Picture* found = picture::Find(image);
  if (found == nullptr) return -1;
  // The bytes are subtracted before the erase, while `found` still points into the map.
  picture::g_bytesInUse -= picture::Bytes(*found);
  picture::Store().erase(image);
  return 0;
}

int DeleteAllImages() {
  // The handle counter is not reset, so later pictures keep getting new numbers.
  picture::Store().clear();
  picture::g_bytesInUse = 0;
  return 0;
}

}  // namespace kit
