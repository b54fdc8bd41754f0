// korvane-datagen --preview DATA_DIR OUT_DIR: composes mock-ups of the game's screens from a
// written data root (battle with HUD, select, loading, winner, a menu) so the art can be
// checked by eye, and a half-size contact sheet of them all.
#pragma once
#include <string>

namespace datagen {

int WritePreview(const std::string& dataDir, const std::string& outDir);

}  // namespace datagen
