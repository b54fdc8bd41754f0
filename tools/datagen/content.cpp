/*
 * Loads five TOML files from one directory into a Content and checks them. Every failed check
 * throws std::runtime_error, with a message that starts with the file path or a "file key" trail.
 * Parse turns toml++ parse errors into that form. Need and Strings do the typed lookups. Each Load
 * function fills only its own members of Content. LoadContent calls them in a fixed order, and
 * Content::Color later serves the palette to the drawing code.
 */
#include "content.h"

#include <toml++/toml.h>

#include <stdexcept>

namespace datagen {
namespace {

// Only the length and the leading '#' are checked here; the six hex digits go through std::stoul
// in base 16, and the result is passed to Hex.
Rgba ParseColor(const std::string& text, const std::string& where) {
  if (text.size() != 7 || text[0] != '#') throw std::runtime_error(where + ": colour \"" + text + "\" is not #rrggbb");
  return Hex(uint32_t(std::stoul(text.substr(1), nullptr, 16)));
}

// value<T> gives an empty optional both when the key is absent and when its type does not match,
// so one message covers both cases; where is the dotted key trail used in that message.
template <typename T>
T Need(const toml::node_view<const toml::node>& v, const std::string& where) {
  auto value = v.value<T>();
  if (!value) throw std::runtime_error(where + " is missing or has the wrong type");
  return *value;
}

// Keeps the array's order and turns an empty array into an empty vector; any element that is not a
// string throws, even if the others are strings.
std::vector<std::string> Strings(const toml::node_view<const toml::node>& v, const std::string& where) {
  const toml::array* a = v.as_array();
  if (!a) throw std::runtime_error(where + " is not an array");
  std::vector<std::string> out;
  for (const auto& e : *a) {
    auto s = e.value<std::string>();
    if (!s) throw std::runtime_error(where + " holds a non-string");
    out.push_back(*s);
  }
  return out;
}

toml::table Parse(const std::string& path) {
  try {
    return toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    throw std::runtime_error(path + ": " + std::string(e.description()));
  }
}

// Every key under [colors] is stored under its own name through map assignment, and each value
// must pass ParseColor.
void LoadPalette(Content& c, const std::string& dir) {
  std::string path = dir + "/palette.toml";
  toml::table t = Parse(path);
  const toml::table* colors = t["colors"].as_table();
  if (!colors) throw std::runtime_error(path + ": no [colors]");
  for (const auto& [key, node] : *colors) {
    auto s = node.value<std::string>();
    if (!s) throw std::runtime_error(path + ": " + std::string(key.str()) + " is not a string");
    c.colors[std::string(key.str())] = ParseColor(*s, path);
  }
}

// Glyph keys must be exactly one character, which becomes the GlyphSet key; errors thrown by
// ParseGlyph carry the glyph text but not the file path.
void LoadGlyphs(Content& c, const std::string& dir) {
  std::string path = dir + "/font.toml";
  toml::table t = Parse(path);
  const toml::table* glyphs = t["glyphs"].as_table();
  if (!glyphs) throw std::runtime_error(path + ": no [glyphs]");
  for (const auto& [key, node] : *glyphs) {
    if (key.str().size() != 1) throw std::runtime_error(path + ": glyph key \"" + std::string(key.str()) + "\"");
    auto s = node.value<std::string>();
    if (!s) throw std::runtime_error(path + ": glyph " + std::string(key.str()) + " is not a string");
    c.glyphs[key.str()[0]] = ParseGlyph(*s);
  }
}

// Fighters are appended in file order; slot is stored but not used for ordering here. Each fighter
// must have exactly two palette tables, each with six colours read in the field order of
// FighterColors.
void LoadFighters(Content& c, const std::string& dir) {
  std::string path = dir + "/characters.toml";
  toml::table t = Parse(path);
  const toml::array* list = t["fighter"].as_array();
  if (!list) throw std::runtime_error(path + ": no [[fighter]]");
  for (const auto& node : *list) {
    const toml::table& f = *node.as_table();
    Fighter out;
    std::string where = path + " fighter";
    out.slot = int(Need<int64_t>(f["slot"], where + ".slot"));
    out.name = Need<std::string>(f["name"], where + ".name");
    out.title = Need<std::string>(f["title"], where + ".title");
    out.hairStyle = Need<std::string>(f["hair_style"], where + ".hair_style");
    out.build = float(Need<double>(f["build"], where + ".build"));
    out.quote = Strings(f["quote"], where + ".quote");
    const toml::array* pals = f["palette"].as_array();
    if (!pals || pals->size() != 2) throw std::runtime_error(where + " " + out.name + " needs two palettes");
    for (const auto& p : *pals) {
      const toml::table& pt = *p.as_table();
      auto col = [&](const char* k) { return ParseColor(Need<std::string>(pt[k], where + "." + k), path); };
      out.palettes.push_back({col("skin"), col("hair"), col("outfit"), col("trim"), col("eyes"), col("aura")});
    }
    c.fighters.push_back(std::move(out));
  }
}

// Reads exactly two tables, battle and then select, so songs[0] is always battle and songs[1] is
// select. std::as_const makes operator[] yield the const node_view that Need takes. bpm is read as
// an integer and then widened to float.
void LoadSongs(Content& c, const std::string& dir) {
  std::string path = dir + "/music.toml";
  toml::table t = Parse(path);
  for (const char* name : {"battle", "select"}) {
    std::string where = path + " [" + name + "]";
    toml::node_view<const toml::node> s = std::as_const(t)[name];
    Song song;
    song.file = Need<std::string>(s["file"], where + ".file");
    song.bpm = float(Need<int64_t>(s["bpm"], where + ".bpm"));
    song.bars = int(Need<int64_t>(s["bars"], where + ".bars"));
    song.chords = Strings(s["chords"], where + ".chords");
    song.lead = Need<std::string>(s["lead"], where + ".lead");
    song.kick = Need<std::string>(s["kick"], where + ".kick");
    song.snare = Need<std::string>(s["snare"], where + ".snare");
    song.hat = Need<std::string>(s["hat"], where + ".hat");
    song.bass = Need<std::string>(s["bass"], where + ".bass");
    song.arp = Need<bool>(s["arp"], where + ".arp");
    song.leadVoice = Need<std::string>(s["lead_voice"], where + ".lead_voice");
    song.leadLevel = float(Need<double>(s["lead_level"], where + ".lead_level"));
    c.songs.push_back(std::move(song));
  }
}

void LoadOption(Content& c, const std::string& dir) {
  std::string path = dir + "/option.toml";
  toml::table t = Parse(path);
  // The order of option and config comes from the key lists passed here, not from the file. Keys
  // not in a list are ignored, and a missing listed key throws.
  auto section = [&](const char* name, const std::vector<const char*>& keys) {
    std::vector<std::pair<std::string, int>> out;
    for (const char* k : keys)
      out.emplace_back(k, int(Need<int64_t>(std::as_const(t)[name][k], path + " " + name + "." + k)));
    return out;
  };
  c.option = section("Option", {"BGMvolume", "SEvolume", "WindowSizeRate", "WinCount"});
  c.config = section("Config", {"Pad_Down", "Pad_Left", "Pad_Right", "Pad_Up", "Pad_A", "Pad_B", "Pad_C", "Pad_Start"});
}

}  // namespace

// An unknown name throws instead of giving a default colour, so a misspelt name anywhere in the
// drawing code stops generation.
Rgba Content::Color(const std::string& name) const {
  auto it = colors.find(name);
  if (it == colors.end()) throw std::runtime_error("palette.toml has no colour \"" + name + "\"");
  return it->second;
}

// The loaders run in this order, and the first one that throws ends the call, so no partly loaded
// Content is ever returned.
Content LoadContent(const std::string& dir) {
  Content c;
  LoadPalette(c, dir);
  LoadGlyphs(c, dir);
  LoadFighters(c, dir);
  LoadSongs(c, dir);
  LoadOption(c, dir);
  return c;
}

}  // namespace datagen
