// Fighter data: the readable sources under content/<Name>/ and the game files made from them.
//
// A set folder holds fighter.toml (the set's name, its palettes, the default picture offset),
// motions.toml, and for fighters commands.toml and ai.toml. Compile() reads them all into memory
// and refuses the first fault with "file:line: field: message"; nothing is written until a whole
// set has compiled, so a bad source never leaves a partial file behind.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/ai_data.h"
#include "game/motion.h"
#include "read_layer.h"

namespace fighters {

constexpr size_t kHa1Size = sizeof(MotionSet);
constexpr size_t kAiSize = sizeof(AiData);
constexpr int kMaxCommands = 254;

class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& file, int64_t line, const std::string& field, const std::string& message);
};

// Where a frame's picture was named, so a missing picture can be reported at its source line.
struct StemUse {
  std::string stem;
  std::string file;
  int64_t line = 0;
  std::string field;
};

struct CompiledSet {
  std::string name;
  int palettes = 2;
  std::unique_ptr<MotionSet> motions;
  bool hasCommands = false;
  std::string commandText;  // the _c.txt, CR LF lines
  bool hasAi = false;
  std::unique_ptr<AiData> ai;
  std::vector<StemUse> stems;  // each distinct stem once, at its first use
};

// Reads one set folder. Throws SourceError.
CompiledSet CompileSet(const std::string& dir);

// Reads a document written by Dump() back into the bytes it describes. Throws SourceError.
std::vector<uint8_t> CompileDump(const std::string& path);
std::vector<uint8_t> CompileDumpText(const std::string& text, const std::string& path);

// Prints a .ha1 or .ai image as TOML that CompileDump() turns into the same bytes.
std::string DumpHa1(const MotionSet& set);
std::string DumpAi(const AiData& ai);

// Writes the set's files into out/<name>/ (each whole, through a temporary name). Missing
// pictures are refused before anything is written, unless standIn draws a placeholder for each.
void WriteSet(const CompiledSet& set, const std::string& outRoot, bool standIn);
// Refuses the first missing picture of a set, at the source line that names it.
void CheckPictures(const CompiledSet& set, const std::string& outRoot);

// Parsed command list, as the game reads each line; all of them, also past the 254 the game keeps.
struct CommandLine {
  std::string input;
  int window = 0, buffer = 0, motion = 0, gaugeCost = 0, projectileLimit = 0;
  uint8_t flags[32] = {};
};
std::vector<CommandLine> ParseCommandText(const std::string& text);

// The static data check of a data root (the folder holding data/, grp/, sound/, loose or as
// archives beside them). It enters the root and reads through the archive layer started with
// layer, as the game does, then goes back to the folder it was called from. One line per problem;
// empty when the data is sound.
std::vector<std::string> CheckDataRoot(const std::string& root, const pac::ReadOptions& layer = {});

// The motion-level checks on sets already in memory (pictures are not looked at). `sets` are the
// fighters' sets with their command lists and rules; every catch and release must agree across them.
struct FighterData {
  const MotionSet* motions = nullptr;
  std::vector<CommandLine> commands;
  const AiData* ai = nullptr;
};
std::vector<std::string> CheckFighters(const std::vector<FighterData>& fighters, const MotionSet* system);

// Stems named by the frames a loader reads (frames before a motion's first frame of duration 0).
std::vector<std::string> LoadedStems(const MotionSet& set);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFileWhole(const std::string& path, const void* data, size_t size);
void WriteStandInPicture(const std::string& path, const std::string& stem, int palette);

}  // namespace fighters
