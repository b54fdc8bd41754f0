// Picture loaders that read through the file layer, so archives serve them like loose files.
#include "file_read.h"
#include "kit/draw.h"
#include "picture.h"

namespace kit {

ImageHandle LoadImageFile(const char* path, int /*flags*/) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return -1;
  return picture::LoadFromMemory(bytes.data(), bytes.size());
}

int LoadImageTiles(const char* path, int count, int across, int down, int tileWidth, int tileHeight,
                   ImageHandle* out) {
  std::vector<uint8_t> bytes;
  const bool read = ReadWholeFile(path, bytes);
  return picture::CutTilesFromMemory(read ? bytes.data() : nullptr, bytes.size(), count, across,
                                     down, tileWidth, tileHeight, out);
}

}  // namespace kit
