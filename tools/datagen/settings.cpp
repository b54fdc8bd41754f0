#include <string>

#include "art.h"

namespace datagen {
namespace {

// The game reads the file with the Windows profile rules, so lines end in CR LF.
std::string Section(const char* name, const std::vector<std::pair<std::string, int>>& keys) {
  std::string s = std::string("[") + name + "]\r\n";
  for (const auto& [k, v] : keys) s += k + "=" + std::to_string(v) + "\r\n";
  return s;
}

}  // namespace

void WriteSettings(Output& out, const Content& c) {
  out.Text("option.ini", Section("Option", c.option) + Section("Config", c.config));
  out.Dir("replay");
}

}  // namespace datagen
