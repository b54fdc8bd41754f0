// Sound effects and music through the layer's own mixer.
#pragma once
#include "kit/types.h"

namespace kit {

// Ogg Vorbis, read through the file layer; `buffers` voices are started in turn.
SoundHandle LoadSoundFile(const char* path, int buffers, int type);
int StartSound(SoundHandle sound, int playType, int fromStart);
int SetSoundVolume(int volume, SoundHandle sound);  // 0..255, amplitude sqrt(v/255), 0 silent
int DeleteSound(SoundHandle sound);
int DeleteAllSounds();

}  // namespace kit
