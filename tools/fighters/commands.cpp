// commands.toml: the command list, written out as the game's comma-separated _c.txt.
#include <cstdlib>

#include "motions_source.h"

namespace fighters {
namespace {

// Maps each flag name to its bit position in a command's flags. Bit 4 has no name, shown as "-" in
// the header, so it can only be set by number.
const Names kFlags = {{"stand", 0}, {"air", 1}, {"crouch", 2}, {"free", 3}, {"hit", 5},
                      {"lying", 6}, {"cutin", 7}, {"tech", 8}};

bool InputChar(char c) { return (c >= '0' && c <= '9') || c == 'A' || c == 'B' || c == 'C' || c == 'V'; }

bool EmptyMotion(const MotionSet& set, int motion) { return set.motions[motion].frames[0].duration == 0; }

// Checks one [[command]] table and builds its output line: input, window, buffer, motion, gauge
// cost, projectile limit, then the flag bits, ending in CRLF.
std::string CommandLineText(const Fields& f, const std::map<std::string, int>& names, const MotionSet& set) {
  std::string input = f.Str("input", "");
  if (input.empty()) f.Fail("input", "is missing or empty");
  if (input.size() > 31) f.Fail("input", "\"" + input + "\" is longer than 31 characters");
  // Each character is checked one by one; a single character outside 0-9, A, B, C and V fails the
  // whole input.
  for (char c : input)
    if (!InputChar(c)) f.Fail("input", "\"" + input + "\" may hold only 0-9, A, B, C and V");
  int window = int(f.Int("window", 1, 255, 1));
  int buffer = int(f.Int("buffer", 0, 255, 1));
  if (!f.Has("motion")) f.Fail("motion", "is missing");
  const toml::node& mn = *f.Get("motion");
  int motion = 0;
  // The motion can be given as a name, looked up in the set's name map, or as a plain number
  // within 0..kMotionsPerSet-1.
  if (auto s = mn.value_exact<std::string>()) {
    auto it = names.find(*s);
    if (it == names.end()) f.Fail("motion", "unknown motion \"" + *s + "\"");
    motion = it->second;
  } else {
    motion = int(f.Int("motion", 0, kMotionsPerSet - 1, 0));
  }
  // A motion whose first frame has zero duration counts as empty, so a command cannot point at an
  // unused motion slot.
  if (EmptyMotion(set, motion)) f.Fail("motion", "motion " + std::to_string(motion) + " has no frames");
  int gauge = int(f.Int("gauge_cost", 0, 10000, 0));
  int projectiles = int(f.Int("projectile_limit", 0, 63, 0));
  uint8_t flags[32] = {};
  int last = -1;
  if (const toml::array* a = f.Array("flags")) {
    for (const toml::node& n : *a) {
      int bit = -1;
      if (auto s = n.value_exact<std::string>()) {
        for (const auto& [name, v] : kFlags)
          if (*s == name) bit = v;
        // The error points at the flag element's own line rather than the table's, so a bad name
        // in a long array is easy to find.
        if (bit < 0) throw SourceError(f.File(), LineOf(&n), f.Field("flags"), "unknown flag \"" + *s + "\"");
      } else if (auto v = n.value_exact<int64_t>(); v && *v >= 0 && *v < 32) {
        bit = int(*v);
      } else {
        throw SourceError(f.File(), LineOf(&n), f.Field("flags"), "expected a flag name or a number 0..31");
      }
      flags[bit] = 1;
      last = std::max(last, bit);
    }
  }
  std::string line = input + "," + std::to_string(window) + "," + std::to_string(buffer) + "," + std::to_string(motion) +
                     "," + std::to_string(gauge) + "," + std::to_string(projectiles);
  // Only flags up to the highest one set are written, so the column count varies by line; flags
  // ["air", "hit"] give last = 5 and the tail ",0,1,0,0,0,1".
  for (int i = 0; i <= last; ++i) line += flags[i] ? ",1" : ",0";
  return line + "\r\n";
}

}  // namespace

const Names& CommandFlagNames() { return kFlags; }

std::string ReadCommands(const std::string& file, const toml::table& doc, const std::string& setName,
                         const std::map<std::string, int>& names, const MotionSet& set) {
  Fields top(file, doc, "", {"command"});
  const toml::array* list = top.Array("command");
  if (!list) top.Fail("command", "no [[command]] tables");
  // Both header lines start with "//", so ParseCommandText skips them when reading the text back.
  std::string text = "// " + setName + " command list, made by korvane-data from commands.toml: edit that file\r\n" +
                     "// input,window,buffer,motion,gaugeCost,projectileLimit,flags 0..8 (stand,air,crouch,free,-,hit,lying,cutin,tech)\r\n";
  int count = 0;
  for (const toml::node& n : *list) {
    const toml::table* t = n.as_table();
    if (!t) throw SourceError(file, LineOf(&n), "command", "expected a table");
    if (++count > kMaxCommands) throw SourceError(file, LineOf(&n), "command", "more than 254 commands");
    // The zero-based "command[i]" label names the table in error messages, and the list gives the
    // only keys the table may hold.
    Fields f(file, *t, "command[" + std::to_string(count - 1) + "]",
             {"input", "window", "buffer", "motion", "gauge_cost", "projectile_limit", "flags"});
    text += CommandLineText(f, names, set);
  }
  return text;
}

// Reads command text back into records. It splits on CRLF, skips lines starting with '/', and
// splits each remaining line on commas.
std::vector<CommandLine> ParseCommandText(const std::string& text) {
  std::vector<CommandLine> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // When the last line has no CRLF, end equals size and pos goes past it, ending the loop. A
    // trailing CRLF leaves pos at size, so no empty final line is read.
    pos = end + 2;
    if (!line.empty() && line[0] == '/') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    // At most 64 fields are split off; anything after the 63rd comma stays inside the last field.
    while (fields.size() < 64) {
      size_t comma = line.find(',', start);
      fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // Padding to 64 fields makes every index used below valid. Missing columns are empty strings,
    // which atoi reads as 0, so short flag lists read as cleared flags.
    fields.resize(64);
    CommandLine c;
    c.input = fields[0].substr(0, 31);
    c.window = std::atoi(fields[1].c_str());
    c.buffer = std::atoi(fields[2].c_str());
    c.motion = std::atoi(fields[3].c_str());
    c.gaugeCost = std::atoi(fields[4].c_str());
    c.projectileLimit = std::atoi(fields[5].c_str());
    for (int i = 0; i < 32; ++i) c.flags[i] = std::atoi(fields[size_t(6 + i)].c_str()) != 0;
    out.push_back(c);
  }
  return out;
}

}  // namespace fighters
