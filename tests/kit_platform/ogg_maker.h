// Encodes a sine tone as Ogg Vorbis in memory, for the decoder and loader tests.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> MakeOggTone(int channels, long rate, int frames, double amplitude);
