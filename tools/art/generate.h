// Writing every picture of the fighters and of the system set, and the contact sheets.
#pragma once
#include <string>
#include <vector>

#include "figure.h"

namespace art {

extern const char* const kFighters[3];

struct Picture {
  std::string stem;
  std::string desc;
  Image image;
};

// Every picture of a fighter in one palette: its poses, then its effects and cut-in banner.
std::vector<Picture> FighterPictures(const std::string& contentDir, const std::string& name, int palette);
// The system set's pictures (palette 0 only).
std::vector<Picture> SystemPictures(const std::string& contentDir);

// Writes data/<Name>/<palette>/<stem>.png for the three fighters and data/System/0/, drawing on
// `threads` threads; returns the number of pictures written.
int WriteAll(const std::string& contentDir, const std::string& outDir, int threads);

// One picture with every given picture in a labelled grid.
Image ContactSheet(const std::string& contentDir, const std::vector<Picture>& pictures, int columns, float scale);

}  // namespace art
