// Reading generated files back the way the game will: PNG through libpng, Ogg through vorbisfile.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  int w = 0, h = 0;
  bool rgba8 = false;  // stored as 8-bit RGBA
  std::vector<uint8_t> px;  // RGBA rows
  uint8_t Alpha(int x, int y) const { return px[(size_t(y) * w + x) * 4 + 3]; }
};

struct Audio {
  int rate = 0, channels = 0;
  std::vector<float> samples;  // interleaved
  double Seconds() const { return channels ? double(samples.size()) / channels / rate : 0; }
};

bool ReadPicture(const std::string& path, Picture& out);
bool ReadAudio(const std::string& path, Audio& out);
std::string ReadFileText(const std::string& path);
std::string DataRoot();
