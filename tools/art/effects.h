// Effect pictures drawn from code tables: a fighter's projectiles, props and cut-in banner
// (in its palette's colours), and the system set's sparks, dust, flash, marks and announcements.
#pragma once
#include <vector>

#include "content.h"
#include "generate.h"

namespace art {

std::vector<Picture> FighterEffects(const datagen::Content& shared, const Figure& fig, int palette);
// The stems FighterEffects draws for a fighter, without drawing them.
std::vector<std::string> FighterEffectStems(const std::string& fighter);
std::vector<Picture> SystemEffects(const datagen::Content& shared, const std::string& effectsToml);

}  // namespace art
