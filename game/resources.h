// The sounds and pictures every screen shares, loaded once at start-up and again whenever a
// battle is left.
#pragma once
#include "kit/types.h"

enum SoundEffectSlot {
  SoundHit00 = 0,
  SoundHit01 = 1,
  SoundGuard00 = 2,
  SoundLand = 3,
  SoundCatch = 4,
  SoundDown = 5,
  SoundKO = 6,
  SoundCutin = 7,
  SoundSelect = 8,
  SoundOK = 9,
  SoundNG = 10,
  SoundGuard01 = 11,
  SoundBlocking = 12,
  SoundHit02 = 13,
};

enum HudImage {
  HudGuage,
  HudLife,
  HudPoint0,  // round not yet won
  HudPoint1,  // round won
  HudHit,
  HudLifeRed,
  HudSpG,
  HudSpGE,
  HudGuageF,
  HudSpChance0,
  HudSpChance1,
  HudImageCount
};

constexpr int kSoundEffectSlots = 256;
constexpr int kComboDigitCount = 10;
constexpr int kFontGlyphCount = 86;

extern kit::SoundHandle SoundEffects[kSoundEffectSlots];
extern kit::SoundHandle BgmHandle;  // the music playing, -1 for none
extern kit::ImageHandle BackgroundImage;
extern kit::ImageHandle HitmarkImage;
extern kit::ImageHandle HudImages[HudImageCount];
extern kit::ImageHandle ComboDigitImages0[kComboDigitCount];
extern kit::ImageHandle ComboDigitImages1[kComboDigitCount];
extern kit::ImageHandle FontGlyphs[kFontGlyphCount];

// Sets every effect slot to the volume of a 0..4 volume index.
void ApplySeVolume(int index);
// Frees every picture and sound of the platform, loads the shared ones again and wipes the
// records of the last match (ClearBattleRecords).
void LoadResources();
// Plays an effect once, in the background, from its start.
void PlaySoundEffect(SoundEffectSlot slot);
// Loads a music file as BgmHandle and loops it at the music volume; StopBgm frees it.
void PlayBgm(const char* path);
void StopBgm();

// Sets the replay record, both players' object arrays and the three motion sets to zero.
void ClearBattleRecords();
