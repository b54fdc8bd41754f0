// What the lifecycle, window, present, input, sound and time modules of the layer share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit::platform {

// --- the kit clock (time.cpp) ---
// Virtual time runs in units of 1/60 ms, so one 60 Hz frame is exactly 1000 units.
constexpr int64_t kUnitsPerMs = 60;
constexpr int64_t kUnitsPerFrame = 1000;
constexpr int kSampleRate = 44100;

// Starts the clock afresh (virtual time 0, real time measured from now).
void ClockStart(bool virtualClock);
bool ClockIsVirtual();
int64_t ClockUnits();  // now, in 1/60 ms
void ClockAdvance(int64_t units);
// Waits (or, virtually, moves on) to the next 1000/60 ms boundary strictly after now.
void WaitForNextFrame();
// The random generator's output mapped onto 0..max.
int MapRandom(uint32_t draw, int max);

// --- ticks and the window (window.cpp) ---
int64_t Ticks();
bool WindowClosed();
void WindowReset();  // tick 0, window open
// Opens the window with the mode and scale chosen so far; the title may change later.
bool WindowOpen(const char* title);
void WindowSetTitle(const char* title);
void WindowClose();
void WindowPresent(const uint32_t* xrgb);

// --- input (input.cpp) ---
void InputStart(bool useDevices);
void InputStop();
void InputTickBegins(int64_t tick);  // the script's state for the new tick
void InputDeviceEvent(const void* sdlEvent);
uint8_t KeyCodeForScancode(int scancode);  // 0 for keys the game never sees

// --- sound (sound_*.cpp) ---
// False on a stream that is not Ogg Vorbis, is damaged or too long; the cause is noted for
// LastLoadFailure.
bool DecodeOgg(const uint8_t* data, size_t size, std::vector<int16_t>& stereo);
int32_t AddSound(std::vector<int16_t>&& stereo, int buffers);
// Mixes frames stereo samples into out (interleaved left, right).
void MixInto(int16_t* out, int frames);
// Opens the audio device (or, when it is pulled by the virtual clock, none) and the dump.
bool MixerStart(bool useDevice, const std::string& dumpPath);
void MixerStop();
// With the virtual clock and no device: mixes up to the clock's sample position.
void MixerCatchUp();
// A 44-byte PCM WAV header for 16-bit stereo at 44100 Hz.
void WavHeader(uint8_t out[44], uint32_t dataBytes);

}  // namespace kit::platform
