// Our own mixer: every sound holds its whole PCM and a few voices started in turn, so a sound can
// overlap itself. The game thread changes voices under the audio device's lock; the audio callback
// (or, with the virtual clock and no device, the clock itself) pulls the mix.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "kit/sound.h"
#include "lifecycle.h"

namespace kit {
namespace platform {
namespace {

// AddSound clamps each sound's voice count to 1..32, so at most 32 copies of one sound can sound
// at once.
constexpr int kMaxVoices = 32;
// Gains are fixed-point with 15 fraction bits: MixVoice multiplies a sample by the gain and shifts
// right by 15, so a sample of 1000 at gain 16384 mixes in as 500.
constexpr int kUnity = 1 << 15;  // gain 1.0
// MixChunk's accumulator lives on the stack and holds this many stereo frames, so MixInto and
// MixerCatchUp never hand it a larger request.
constexpr int kChunkFrames = 512;

// `frame` is the index of the next stereo frame to mix from the sound's PCM; a voice that is not
// playing adds nothing.
struct Voice {
  size_t frame = 0;
  bool playing = false;
  bool loop = false;
};

// The voice count is fixed when the sound is added; `nextVoice` is the round-robin index
// StartSound takes next.
struct Sound {
  std::vector<int16_t> pcm;  // stereo, interleaved
  std::vector<Voice> voices;
  int nextVoice = 0;
  int gain = kUnity;
};

struct Mixer {
  // A deleted sound leaves a null slot here, which Find and MixChunk both skip, so later handles
  // keep counting up from the vector's length.
  std::vector<std::unique_ptr<Sound>> sounds;  // handle h lives at h - 1; slots are never reused
  SDL_AudioDeviceID device = 0;
  // Set only when no device is asked for and the clock is virtual; MixerCatchUp then mixes in step
  // with the clock, starting from `framesPulled`.
  bool pulledByClock = false;
  int64_t framesPulled = 0;
  FILE* dump = nullptr;
  // Counts the PCM bytes written to the dump so far; CloseDump writes it into the WAV header.
  uint32_t dumpBytes = 0;
};

Mixer& TheMixer() {
  static Mixer mixer;
  return mixer;
}

// Holds the audio device's lock for the game thread's changes.
class Locked {
 public:
  // With no device open (device 0), no lock is taken.
  Locked() : device_(TheMixer().device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~Locked() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// Handles run from 1 to the vector's length, so handle 3 is slot 2; out-of-range handles and
// deleted slots both give null.
Sound* Find(SoundHandle handle) {
  auto& sounds = TheMixer().sounds;
  if (handle < 1 || size_t(handle) > sounds.size()) return nullptr;
  return sounds[size_t(handle) - 1].get();
}

// When a voice runs off the end, it rewinds to frame 0 and keeps playing only if it loops and the
// sound has samples; a one-shot voice stops there with its position back at 0.
void MixVoice(const Sound& sound, Voice& voice, int32_t* acc, int frames) {
  size_t length = sound.pcm.size() / 2;
  for (int i = 0; i < frames && voice.playing; ++i) {
    if (voice.frame >= length) {
      voice.frame = 0;
      voice.playing = voice.loop && length > 0;
      if (!voice.playing) break;
    }
    acc[i * 2] += (sound.pcm[voice.frame * 2] * sound.gain) >> 15;
    acc[i * 2 + 1] += (sound.pcm[voice.frame * 2 + 1] * sound.gain) >> 15;
    ++voice.frame;
  }
}

void MixChunk(int16_t* out, int frames) {
  // 32-bit sums let several loud voices add past the 16-bit range before the final clamp: two
  // voices at 30000 give 60000, written out as 32767.
  int32_t acc[kChunkFrames * 2] = {};
  for (auto& sound : TheMixer().sounds) {
    if (!sound) continue;
    for (Voice& voice : sound->voices) MixVoice(*sound, voice, acc, frames);
  }
  for (int i = 0; i < frames * 2; ++i) {
    out[i] = int16_t(std::clamp(acc[i], int32_t{-32768}, int32_t{32767}));
  }
}

void MixAndDump(int16_t* out, int frames) {
  MixInto(out, frames);
  Mixer& mixer = TheMixer();
  if (!mixer.dump) return;
  // Four bytes per frame, for two 16-bit channels; the byte count grows only when the whole block
  // was written.
  size_t bytes = size_t(frames) * 4;
  if (std::fwrite(out, 1, bytes, mixer.dump) == bytes) mixer.dumpBytes += uint32_t(bytes);
}

void AudioCallback(void*, Uint8* stream, int length) {
  // SDL gives the buffer length in bytes; the device was opened as 16-bit stereo, so four bytes
  // make one frame.
  MixAndDump(reinterpret_cast<int16_t*>(stream), length / 4);
}

// Converts clock units to frames, multiplying before dividing so that whole milliseconds are not
// rounded away first.
int64_t ClockFrames() { return ClockUnits() * kSampleRate / (kUnitsPerMs * 1000); }

bool OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = AudioCallback;
  SDL_AudioSpec have{};
  // With no allowed changes, SDL converts to the hardware format itself, so the callback always
  // gets 16-bit stereo at kSampleRate.
  TheMixer().device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!TheMixer().device) return false;
  // Unpausing starts the callbacks; until then the device stays silent.
  SDL_PauseAudioDevice(TheMixer().device, 0);
  return true;
}

void WriteLe(uint8_t* at, uint32_t value, int bytes) {
  // Least significant byte first: 0x12345678 over four bytes becomes 78 56 34 12.
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

void CloseDump() {
  Mixer& mixer = TheMixer();
  if (!mixer.dump) return;
  uint8_t header[44];
  WavHeader(header, mixer.dumpBytes);
  // The header is written again now that the data size is known; if the seek fails, the file keeps
  // the zero-size header written by MixerStart.
  if (std::fseek(mixer.dump, 0, SEEK_SET) == 0) std::fwrite(header, 1, sizeof header, mixer.dump);
  std::fclose(mixer.dump);
  mixer.dump = nullptr;
}

}  // namespace

void WavHeader(uint8_t out[44], uint32_t dataBytes) {
  std::memcpy(out, "RIFF\0\0\0\0WAVEfmt ", 16);
  // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data, so
  // 4000 data bytes give 4036.
  WriteLe(out + 4, 36 + dataBytes, 4);
  WriteLe(out + 16, 16, 4);  // format chunk size
  WriteLe(out + 20, 1, 2);   // PCM
  WriteLe(out + 22, 2, 2);   // channels
  WriteLe(out + 24, kSampleRate, 4);
  WriteLe(out + 28, kSampleRate * 4, 4);  // bytes per second
  WriteLe(out + 32, 4, 2);                // bytes per frame
  WriteLe(out + 34, 16, 2);               // bits per sample
  std::memcpy(out + 36, "data", 4);
  WriteLe(out + 40, dataBytes, 4);
}

int32_t AddSound(std::vector<int16_t>&& stereo, int buffers) {
  auto sound = std::make_unique<Sound>();
  sound->pcm = std::move(stereo);
  // Built before the lock is taken, so the callback is held up only for the push_back.
  sound->voices.resize(size_t(std::clamp(buffers, 1, kMaxVoices)));
  Locked lock;
  auto& sounds = TheMixer().sounds;
  sounds.push_back(std::move(sound));
  // The new size is the handle: the first sound added gets 1, matching Find's h - 1 slot.
  return int32_t(sounds.size());
}

void MixInto(int16_t* out, int frames) {
  for (int done = 0; done < frames;) {
    // A request of 1300 frames is mixed as 512, 512 and then 276.
    int chunk = std::min(kChunkFrames, frames - done);
    MixChunk(out + done * 2, chunk);
    done += chunk;
  }
}

bool MixerStart(bool useDevice, const std::string& dumpPath) {
  Mixer& mixer = TheMixer();
  if (!dumpPath.empty()) {
    mixer.dump = std::fopen(dumpPath.c_str(), "wb");
    if (!mixer.dump) return false;
    uint8_t header[44];
    // A header with zero sizes reserves the first 44 bytes so the samples start at the right
    // offset; CloseDump later fills in the real sizes.
    WavHeader(header, 0);
    std::fwrite(header, 1, sizeof header, mixer.dump);
    mixer.dumpBytes = 0;
  }
  // No audio hardware is no reason to refuse the game: it then runs silent.
  if (useDevice && !OpenDevice()) std::fprintf(stderr, "korvane: no sound: %s\n", SDL_GetError());
  mixer.pulledByClock = !useDevice && ClockIsVirtual();
  // Starting from the clock's current frame keeps MixerCatchUp from mixing all the time that
  // passed before the mixer started.
  mixer.framesPulled = ClockFrames();
  return true;
}

void MixerStop() {
  Mixer& mixer = TheMixer();
  // The device is closed before the dump is finished and the sounds are deleted, so no callback
  // runs while they go.
  if (mixer.device) SDL_CloseAudioDevice(mixer.device);
  mixer.device = 0;
  mixer.pulledByClock = false;
  CloseDump();
  DeleteAllSounds();
}

void MixerCatchUp() {
  Mixer& mixer = TheMixer();
  if (!mixer.pulledByClock) return;
  int16_t block[kChunkFrames * 2];
  // The mixed block is thrown away except through the dump: with the clock at 1500 frames and 1000
  // already pulled, one 500-frame chunk is mixed.
  for (int64_t due = ClockFrames(); mixer.framesPulled < due;) {
    int frames = int(std::min<int64_t>(kChunkFrames, due - mixer.framesPulled));
    MixAndDump(block, frames);
    mixer.framesPulled += frames;
  }
}

}  // namespace platform

int StartSound(SoundHandle sound, int playType, int fromStart) {
  if (playType != kPlayBack && playType != kPlayLoop) return -1;
  platform::Locked lock;
  platform::Sound* found = platform::Find(sound);
  if (!found) return -1;
  // Voices are taken in turn whatever their state: with two voices, successive starts use voices
  // 0, 1, 0, and the third start takes over whatever voice 0 is playing.
  platform::Voice& voice = found->voices[size_t(found->nextVoice)];
  found->nextVoice = (found->nextVoice + 1) % int(found->voices.size());
  // If the chosen voice is still playing and fromStart is 0, it carries on from its position; only
  // its loop setting changes.
  if (fromStart || !voice.playing) voice.frame = 0;
  voice.playing = true;
  voice.loop = playType == kPlayLoop;
  return 0;
}

// Volume v is an attenuation of 1000 * log10(v / 255) hundredths of a decibel, that is an
// amplitude of sqrt(v / 255); 0 is silence.
int SetSoundVolume(int volume, SoundHandle sound) {
  // Worked: 255 gives gain 32768 (unity), 64 gives about 16416 (sqrt of 0.25, roughly half
  // amplitude), and 0 or less gives silence.
  int gain = int(std::lround(platform::kUnity * std::sqrt(std::clamp(volume, 0, 255) / 255.0)));
  platform::Locked lock;
  platform::Sound* found = platform::Find(sound);
  if (!found) return -1;
  found->gain = gain;
  return 0;
}

int DeleteSound(SoundHandle sound) {
  std::unique_ptr<platform::Sound> doomed;
  {
    platform::Locked lock;
    if (!platform::Find(sound)) return -1;
    // The slot is left null, so the handle fails every later call; the sound is freed when
    // `doomed` goes out of scope after the lock is released, keeping the callback's wait short.
    doomed = std::move(platform::TheMixer().sounds[size_t(sound) - 1]);
  }
  return 0;
}

int DeleteAllSounds() {
  std::vector<std::unique_ptr<platform::Sound>> doomed;
  {
    platform::Locked lock;
    // Each slot is left null rather than removed, so the vector keeps its length and old handles
    // are never handed out again.
    for (auto& sound : platform::TheMixer().sounds) doomed.push_back(std::move(sound));
  }
  return 0;
}

}  // namespace kit
