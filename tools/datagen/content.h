// The readable sources of the data (content/shared/*.toml), loaded once.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "font.h"
#include "image.h"

namespace datagen {

struct FighterColors {
  Rgba skin, hair, outfit, trim, eyes, aura;
};

struct Fighter {
  int slot = 0;
  std::string name, title, hairStyle;
  float build = 1.0f;
  std::vector<std::string> quote;
  std::vector<FighterColors> palettes;
};

struct Song {
  std::string file;
  float bpm = 120;
  int bars = 8;
  std::vector<std::string> chords;
  std::string lead, kick, snare, hat, bass;
  bool arp = false;
  std::string leadVoice;
  float leadLevel = 0.2f;
};

struct Content {
  std::map<std::string, Rgba> colors;
  GlyphSet glyphs;
  std::vector<Fighter> fighters;
  std::vector<Song> songs;
  std::vector<std::pair<std::string, int>> option, config;  // in the order the file lists them

  Rgba Color(const std::string& name) const;
};

// Throws std::runtime_error naming the file and the problem.
Content LoadContent(const std::string& dir);

}  // namespace datagen
