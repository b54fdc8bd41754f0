#include "game/fighter_load.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "game/ai_file.h"
#include "game/char_select.h"
#include "game/commands.h"
#include "game/frame.h"
#include "game/guard_flags.h"
#include "game/objects.h"
#include "game/record_file.h"
#include "game/replay.h"
#include "kit/kit.h"

FrameImageCache ImageCache;
int32_t LoadingCounter;

namespace {

constexpr int kSetNameBytes = sizeof(MotionSet{}.name);
constexpr int kSpriteFileBytes = sizeof(SpriteRef{}.file);
constexpr int kFirstRosterPlace = 0;

// The set's name as text: the file stores it in 32 bytes, not always with an ending 0.
struct SetName {
  char text[kSetNameBytes + 1];
};

SetName NameOf(const MotionSet& set) {
  SetName name = {};
  std::memcpy(name.text, set.name, kSetNameBytes);
  return name;
}

struct LoadingPictures {
  kit::ImageHandle background;
  kit::ImageHandle light;
  kit::ImageHandle vs;
  kit::ImageHandle portraits[2];  // player 1's, player 2's
  kit::ImageHandle flash;
};

}  // namespace

void DeleteMotionImages(const MotionSet& set) {
  for (const Motion& motion : set.motions) {
    for (const MotionFrame& frame : motion.frames) kit::DeleteImage(frame.sprite.image);
  }
}

// -1 once the cache is full: a set naming more pictures than it holds gets the first ones.
static kit::ImageHandle CachedPicture(const char* path) {
  for (int i = 0; i < ImageCache.count; ++i) {
    if (std::strcmp(ImageCache.paths[i], path) == 0) return ImageCache.handles[i];
  }
  if (ImageCache.count >= kImageCacheEntries) return -1;
  kit::ImageHandle image = kit::LoadImageFile(path, 0);
  std::snprintf(ImageCache.paths[ImageCache.count], kImageCachePathBytes, "%s", path);
  ImageCache.handles[ImageCache.count] = image;
  ++ImageCache.count;
  return image;
}

void LoadFrameImage(const char* name, SpriteRef& sprite, int palette) {
  char path[kImageCachePathBytes];
  int length = std::snprintf(path, sizeof path, "./data/%s/%1d/%.*s.png", name, palette,
                             kSpriteFileBytes, sprite.file);
  bool fits = length >= 0 && length < kImageCachePathBytes;
  sprite.image = fits && DataFolderNameValid(name) ? CachedPicture(path) : -1;
  if (sprite.image == -1) std::memset(sprite.file, 0, sizeof sprite.file);
}

static void ClearImageCache() { std::memset(&ImageCache, 0, sizeof ImageCache); }

static kit::ImageHandle LoadPortrait(const GameObject& fighter) {
  char path[64];
  std::snprintf(path, sizeof path, "./grp/vsdemo/chr%02d_%1d.png", fighter.characterSlot,
                fighter.palette);
  return kit::LoadImageFile(path, 0);
}

static LoadingPictures LoadLoadingPictures() {
  LoadingPictures pictures;
  pictures.background = kit::LoadImageFile("./grp/vsdemo/bg.png", 0);
  pictures.light = kit::LoadImageFile("./grp/vsdemo/light.png", 0);
  pictures.vs = kit::LoadImageFile("./grp/vsdemo/vs.png", 0);
  pictures.portraits[0] = LoadPortrait(PlayerObjects[kOwnerP1][0]);
  pictures.portraits[1] = LoadPortrait(PlayerObjects[kOwnerP2][0]);
  pictures.flash = kit::LoadImageFile("./grp/vsdemo/flash.png", 0);
  return pictures;
}

static void DeleteLoadingPictures(const LoadingPictures& pictures) {
  kit::DeleteImage(pictures.background);
  kit::DeleteImage(pictures.light);
  kit::DeleteImage(pictures.vs);
  kit::DeleteImage(pictures.portraits[0]);
  kit::DeleteImage(pictures.portraits[1]);
  kit::DeleteImage(pictures.flash);
}

// The background is stored upside down and drawn turned by half a circle; the light flickers.
static void DrawLoadingBackdrop(const LoadingPictures& pictures, int c) {
  kit::DrawImageRotated(320, 240, 1.0, std::numbers::pi, pictures.background, 0, 0);
  if (c == 45) return;
  kit::SetBlendMode(kit::kBlendAdd, 55 + kit::RandomUpTo(200));
  kit::DrawImageRotated(320, 240, 1.0, static_cast<float>(std::numbers::pi / 180.0), pictures.light,
                        1, 0);
  kit::SetBlendMode(kit::kBlendAdd, 55 + kit::RandomUpTo(200));
  kit::DrawImageRotated(320, 240, 1.0, std::numbers::pi, pictures.light, 1, 0);
  kit::SetBlendMode(kit::kBlendNone, 0);
}

// The two portraits fade in and slide towards the centre until c reaches 140.
static void DrawPortraits(const LoadingPictures& pictures, int c) {
  int q = std::min(c, 140) / 4;
  kit::SetBlendMode(kit::kBlendAlpha, (c - 50) * 255 / 50);
  kit::DrawImage(q - 50, 0, pictures.portraits[0], 1);
  kit::DrawImageMirrored(50 - q, 0, pictures.portraits[1], 1);
  kit::SetBlendMode(kit::kBlendNone, 0);
}

// The logo shrinks from twice its size onto the screen over its glow.
static void DrawVsLogo(const LoadingPictures& pictures, int c) {
  double scale = c < 110 ? 2.0 - (c - 70) / 40.0 : 1.0;
  kit::SetBlendMode(kit::kBlendAdd, 200);
  kit::DrawImageRotated(320, 240, scale, 0.0, pictures.flash, 1, 0);
  kit::SetBlendMode(kit::kBlendNone, 0);
  kit::DrawImageRotated(320, 240, scale, 0.0, pictures.vs, 1, 0);
}

// Complemented alpha blending: a black rectangle whitens the screen, a white one blackens it.
// Fades to white, flashes back to the picture, and at the end fades to black. Only a flash is
// drawn at full brightness: before the first one the text fades in with the screen.
static void DrawScreenFlash(int c) {
  kit::Color colour = 0;
  double param;
  if (c >= 25 && c < 45) {
    param = (c - 25) / 20.0 * 255.0;
  } else if (c >= 45 && c < 65) {
    param = 255.0 - (c - 50) / 20.0 * 255.0;
  } else if (c > 160) {
    colour = kit::MakeColor(255, 255, 255);
    param = (c - 160) / 20.0 * 255.0;
  } else {
    return;
  }
  kit::SetBrightness(255, 255, 255);
  kit::SetBlendMode(kit::kBlendInvAlpha, static_cast<int>(param));
  kit::DrawRectangle(0, 0, kit::kScreenWidth, kit::kScreenHeight, colour, 1);
}

static void DrawLoadingFrame(const LoadingPictures& pictures) {
  int c = ++LoadingCounter;
  kit::ClearTarget();
  int brightness = c < 25 ? c * 255 / 25 : 255;
  kit::SetBrightness(brightness, brightness, brightness);
  kit::SetBlendMode(kit::kBlendNone, 0);
  if (c >= 45) DrawLoadingBackdrop(pictures, c);
  if (c > 50) DrawPortraits(pictures, c);
  if (c > 70) DrawVsLogo(pictures, c);
  DrawScreenFlash(c);
  kit::SetBlendMode(kit::kBlendNone, 0);
  kit::DrawTextFormatted(0, 10, kit::MakeColor(255, 255, 255), "NowLoading...%3d ％", c / 2);
}

// The handles a file carries mean nothing in this run; only the loader's own may stay in the set,
// or freeing the set would free whatever pictures happen to hold those numbers now.
static void ForgetStoredHandles(MotionSet& set) {
  for (Motion& motion : set.motions) {
    for (MotionFrame& frame : motion.frames) frame.sprite.image = -1;
  }
}

static void ReadMotionFile(MotionSet& set) {
  char path[128];
  SetName name = NameOf(set);
  std::snprintf(path, sizeof path, "./data/%s/%s.ha1", name.text, name.text);
  if (ReadRecordFile(path, &set, sizeof set)) ForgetStoredHandles(set);
}

// A motion's frames end at the first one with no duration.
static void LoadMotionPictures(Motion& motion, const char* name, int palette) {
  for (MotionFrame& frame : motion.frames) {
    if (frame.duration == 0) return;
    LoadFrameImage(name, frame.sprite, palette);
  }
}

void LoadMotionSet(MotionSet& set, int palette, int shown) {
  LoadingPictures pictures = LoadLoadingPictures();
  ClearImageCache();
  DeleteMotionImages(set);
  ReadMotionFile(set);
  SetName name = NameOf(set);
  kit::SetVsyncWait(0);
  int shownFrames = 0;
  for (Motion& motion : set.motions) {
    if (shown) {
      DrawLoadingFrame(pictures);
      ++shownFrames;
    }
    LoadMotionPictures(motion, name.text, palette);
    FrameCalls.pumpMessages();
    kit::PresentFrame();
  }
  kit::SetVsyncWait(1);
  if (LoadingCounter != shownFrames) LoadingCounter = 0;
  DeleteLoadingPictures(pictures);
}

// Replay files are stored raw, so a record may name any place and palette.
static SelectCursor LoadableRecord(SelectCursor record) {
  if (RosterName(record.chosenSlot) == nullptr) record.chosenSlot = kFirstRosterPlace;
  if (record.palette != 0 && record.palette != 1) record.palette = 0;
  return record;
}

static void NameFighter(GameObject& fighter, MotionSet& set, const SelectCursor& record) {
  const char* name = RosterName(record.chosenSlot);
  std::snprintf(set.name, sizeof set.name, "%s", name);
  fighter.characterSlot = static_cast<uint8_t>(record.chosenSlot);
  fighter.palette = record.palette;
  std::snprintf(fighter.name, sizeof fighter.name, "%s", name);
}

static void LoadSystemSet() {
  std::snprintf(SystemMotionSet.name, sizeof SystemMotionSet.name, "%s", "System");
  GameObject& announcer = SystemObjects[0];
  announcer.characterSlot = 0;
  announcer.palette = 0;
  std::snprintf(announcer.name, sizeof announcer.name, "%s", "System");
  LoadMotionSet(SystemMotionSet, 0, 0);
}

void SetupFighters(SelectCursor p1, SelectCursor p2) {
  p1 = LoadableRecord(p1);
  p2 = LoadableRecord(p2);
  GameObject& fighter1 = PlayerObjects[kOwnerP1][0];
  GameObject& fighter2 = PlayerObjects[kOwnerP2][0];
  NameFighter(fighter1, P1MotionSet, p1);
  NameFighter(fighter2, P2MotionSet, p2);
  LoadCommandList(fighter1);
  LoadCommandList(fighter2);
  LoadMotionSet(P1MotionSet, p1.palette, 1);
  LoadMotionSet(P2MotionSet, p2.palette, 1);
  LoadAiData(P1MotionSet.name, CpuAiData[0]);
  LoadAiData(P2MotionSet.name, CpuAiData[1]);
  LoadSystemSet();
  SelectRecords[0] = p1;
  SelectRecords[1] = p2;
  SystemObjects[0].active = 1;
  SystemObjects[0].noShadow = 1;
}
