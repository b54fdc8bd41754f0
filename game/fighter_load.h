// Fighter loading: turns the two select records into loaded fighters (command lists, motion sets
// with their frame pictures, computer-play rules) and loads the "System" set, behind an animated
// versus screen.
#pragma once
#include <cstdint>

#include "game/input_history.h"
#include "game/motion.h"
#include "kit/types.h"

constexpr int kImageCacheEntries = 1024;
constexpr int kImageCachePathBytes = 64;

// The frame pictures of the motion set being loaded, so that frames naming the same file share
// one picture. Emptied at the start of every set, so two sides never share pictures.
struct FrameImageCache {
  int32_t count;
  kit::ImageHandle handles[kImageCacheEntries];  // -1 for a picture that failed to load
  char paths[kImageCacheEntries][kImageCachePathBytes];
};

extern FrameImageCache ImageCache;
// Progress of the loading screen: 1..100 during player 1's set, 101..200 during player 2's,
// back to 0 afterwards.
extern int32_t LoadingCounter;

// Names both fighters from their records' places, loads them, then "System", and keeps copies of
// the records for the replay writer. A record naming a place without a fighter loads place 0's
// fighter; a palette other than 0 or 1 is taken as 0.
void SetupFighters(SelectCursor p1, SelectCursor p2);
// Reads "./data/<name>/<name>.ha1" (name: the set's name) into the set, then loads every frame
// picture it names; shown draws one loading-screen frame per motion. A missing file leaves the
// set as it was.
void LoadMotionSet(MotionSet& set, int palette, int shown);
// Points the sprite at "./data/<name>/<palette>/<file>.png", loaded once per set. A sprite whose
// picture cannot be had (missing file, a name that would leave the data folder, or past the
// cache's 1024 pictures) loses its file name.
void LoadFrameImage(const char* name, SpriteRef& sprite, int palette);
// Frees the pictures of every frame of the set; dead and shared handles are harmless.
void DeleteMotionImages(const MotionSet& set);
