/*
 * Holds the platform handles of the shared sounds and pictures, loads them from fixed paths and
 * applies the volume settings to them. LoadResources frees everything the platform holds, reloads
 * the effects and pictures, and resets the music handle and volume. It also wipes the battle
 * records. PlayBgm and StopBgm manage the single music handle between reloads.
 */
#include "game/resources.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "game/input_history.h"
#include "game/motion.h"
#include "game/objects.h"
#include "game/settings.h"
#include "kit/kit.h"

// Indexed by SoundEffectSlot; LoadSoundEffects fills 14 slots, and ApplySeVolume sets the volume
// on every one of the 256 entries.
kit::SoundHandle SoundEffects[kSoundEffectSlots];
kit::SoundHandle BgmHandle = -1;
kit::ImageHandle BackgroundImage = -1;
kit::ImageHandle HitmarkImage = -1;
kit::ImageHandle HudImages[HudImageCount];
kit::ImageHandle ComboDigitImages0[kComboDigitCount];
kit::ImageHandle ComboDigitImages1[kComboDigitCount];
kit::ImageHandle FontGlyphs[kFontGlyphCount];

void ApplySeVolume(int index) {
  // The index goes through VolumePercent and then VolumeLevel, the same two steps the music volume
  // takes through BgmVolume and PlayBgm.
  int volume = VolumeLevel(VolumePercent(index));
  for (kit::SoundHandle sound : SoundEffects) kit::SetSoundVolume(volume, sound);
}

void PlaySoundEffect(SoundEffectSlot slot) {
  kit::StartSound(SoundEffects[slot], kit::kPlayBack, 1);
}

void PlayBgm(const char* path) {
  BgmHandle = kit::LoadSoundFile(path, 3, -1);
  kit::SetSoundVolume(VolumeLevel(BgmVolume), BgmHandle);
  kit::StartSound(BgmHandle, kit::kPlayLoop, 1);
}

void StopBgm() {
  kit::DeleteSound(BgmHandle);
  BgmHandle = -1;
}

static void LoadSoundEffects() {
  static const struct {
    SoundEffectSlot slot;
    const char* path;
  } kEffects[] = {
      {SoundHit00, "./sound/Hit00.ogg"},
      {SoundHit01, "./sound/Hit01.ogg"},
      {SoundHit02, "./sound/Hit02.ogg"},
      {SoundGuard00, "./sound/Guard00.ogg"},
      {SoundLand, "./sound/Land.ogg"},
      {SoundCatch, "./sound/Catch.ogg"},
      {SoundDown, "./sound/Down.ogg"},
      {SoundKO, "./sound/KO.ogg"},
      {SoundCutin, "./sound/Cutin.ogg"},
      {SoundGuard01, "./sound/Guard01.ogg"},
      {SoundBlocking, "./sound/Blocking.ogg"},
      {SoundSelect, "./sound/Select.ogg"},
      {SoundOK, "./sound/OK.ogg"},
      {SoundNG, "./sound/NG.ogg"},
  };
  for (const auto& effect : kEffects)
    SoundEffects[effect.slot] = kit::LoadSoundFile(effect.path, 3, -1);
}

static void LoadPictures() {
  static const char* const kHudFiles[HudImageCount] = {
      "./grp/battle/guage.png",      "./grp/battle/life.png",       "./grp/battle/point0.png",
      "./grp/battle/point1.png",     "./grp/battle/hit.png",        "./grp/battle/life_red.png",
      "./grp/battle/sp_g.png",       "./grp/battle/sp_g_e.png",     "./grp/battle/guage_f.png",
      "./grp/battle/sp_chance0.png", "./grp/battle/sp_chance1.png",
  };
  BackgroundImage = kit::LoadImageFile("./grp/bg00.png", 0);
  HitmarkImage = kit::LoadImageFile("./grp/hitmark.png", 0);
  for (int i = 0; i < HudImageCount; ++i) HudImages[i] = kit::LoadImageFile(kHudFiles[i], 0);
  kit::LoadImageTiles("./grp/battle/count0.png", kComboDigitCount, 10, 1, 38, 70,
                      ComboDigitImages0);
  kit::LoadImageTiles("./grp/battle/count1.png", kComboDigitCount, 10, 1, 38, 70,
                      ComboDigitImages1);
  // The font sheet yields 86 glyphs, 43 across by 2 down, which fills FontGlyphs exactly; each
  // digit sheet yields 10 tiles in one row.
  kit::LoadImageTiles("./grp/font.png", kFontGlyphCount, 43, 2, 20, 32, FontGlyphs);
}

// The loader reads the volumes itself, with an empty default, so a missing key reads as 0.
static int ReadVolumeIndex(OptionKey key) {
  const OptionRange& range = OptionRanges[key];
  // The stored index is clamped to 0..highest, so an out-of-range entry in the file picks the
  // nearest valid volume.
  return std::clamp(ReadProfileInt("Option", range.key, ""), 0, range.highest);
}

void LoadResources() {
  // Everything the platform holds is freed first, so image and sound handles kept outside this
  // file, such as the winner pictures, no longer name anything after this call.
  kit::DeleteAllImages();
  kit::DeleteAllSounds();
  int bgm = ReadVolumeIndex(OptionBgmVolume);
  int se = ReadVolumeIndex(OptionSeVolume);
  LoadSoundEffects();
  // ApplySeVolume must follow LoadSoundEffects, because it sets the volume on the handles that
  // loading has just replaced.
  ApplySeVolume(se);
  // The music was freed along with all the sounds, so its handle is marked as none. The music
  // volume is only stored here and is applied by the next PlayBgm.
  BgmHandle = -1;
  BgmVolume = VolumePercent(bgm);
  LoadPictures();
  ClearBattleRecords();
}

// The system objects are left alone: the round reset that follows every load resets them.
void ClearBattleRecords() {
  for (auto& side : PlayerObjects) {
    for (GameObject& object : side) object = GameObject{};
  }
  // The records below are cleared with memset, which is only well defined for trivially copyable
  // types; these asserts stop the build if either type stops being one.
  static_assert(std::is_trivially_copyable_v<MotionSet>);
  static_assert(std::is_trivially_copyable_v<ReplayImage>);
  std::memset(&Replay, 0, sizeof Replay);
  for (MotionSet* set : {&P1MotionSet, &P2MotionSet, &SystemMotionSet})
    std::memset(set, 0, sizeof *set);
}
