// Readers of the three source files, shared by the set compiler and the dump reader.
#pragma once
#include <map>

#include "toml_fields.h"

namespace fighters {

struct MotionDefaults {
  int offsetX = 0;
  int offsetY = 0;
};

// Fills `set` from the [[motion]] tables of doc (and its [shape.*] tables); returns the motion
// names for the command and rule readers.
std::map<std::string, int> ReadMotions(const std::string& file, const toml::table& doc, const MotionDefaults& defaults,
                                       MotionSet& set, std::vector<StemUse>& stems);

// [[command]] tables into the text of a _c.txt.
std::string ReadCommands(const std::string& file, const toml::table& doc, const std::string& setName,
                         const std::map<std::string, int>& motionNames, const MotionSet& set);

// guard_rate and [[rule]] tables into an AiData image.
void ReadAi(const std::string& file, const toml::table& doc, AiData& ai, bool allowFormat);

// The values an [attack] table starts from before its fields apply.
AttackBlock AttackDefaults();
const Names& NextRuleNames();
const Names& InterpolationNames();
const Names& PostureNames();
const Names& CancelNames();
const Names& BlendNames();
const Names& VelModeNames();
const Names& AiPostureNames();
const Names& CommandFlagNames();

}  // namespace fighters
