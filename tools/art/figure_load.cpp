/*
 * Parses figure and pose TOML text into Figure and Pose values, throwing std::runtime_error as
 * "path:line: field: message" on any bad input. Reader wraps one table with the file path and a
 * field-name prefix. Its typed getters return a fallback for an absent key but fail on a present
 * key of the wrong type, and OnlyKeys rejects keys it does not list. ParseFigure reads canvas,
 * skeleton and palettes before the pieces, because each piece's colour is checked against both
 * palettes. ParsePoses works in file order, so a pose can only build on an earlier pose as its
 * base.
 */
#include <toml++/toml.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "figure.h"

namespace art {
namespace {

[[noreturn]] void Fail(const std::string& path, const toml::node* at, const std::string& field, const std::string& what) {
  std::ostringstream s;
  s << path;
  // The line number is left out when there is no node, or when its source line is 0.
  if (at && at->source().begin.line) s << ":" << at->source().begin.line;
  s << ": " << field << ": " << what;
  throw std::runtime_error(s.str());
}

// Reader holds references to the path and the table, so it must not outlive them. Callers build it
// as a temporary or a local inside the same call.
struct Reader {
  const std::string& path;
  const toml::table& t;
  std::string prefix;

  const toml::node* Get(const char* key) const { return t.get(key); }
  std::string Field(const char* key) const { return prefix + key; }

  // Every number of a source is a size, an offset or an angle: beyond 10000 it is a typo,
  // and inf or nan would poison the drawing.
  float Number(const toml::node& n, const std::string& field) const {
    // value<double> also accepts integer nodes, so "50" and "50.0" both read.
    auto v = n.value<double>();
    if (!v) Fail(path, &n, field, "expected a number");
    if (!std::isfinite(*v) || std::fabs(*v) > 10000) Fail(path, &n, field, "expected a number within -10000..10000");
    return float(*v);
  }
  float Num(const char* key, float fallback) const {
    const toml::node* n = Get(key);
    return n ? Number(*n, Field(key)) : fallback;
  }
  std::string Str(const char* key, const std::string& fallback) const {
    const toml::node* n = Get(key);
    if (!n) return fallback;
    if (auto v = n->value<std::string>()) return *v;
    // Fail never returns, so no return is needed after it.
    Fail(path, n, Field(key), "expected a string");
  }
  bool Bool(const char* key, bool fallback) const {
    const toml::node* n = Get(key);
    if (!n) return fallback;
    if (!n->is_boolean()) Fail(path, n, Field(key), "expected true or false");
    return *n->value<bool>();
  }
  std::vector<float> Numbers(const char* key, size_t count) const {
    const toml::node* n = Get(key);
    const toml::array* a = n ? n->as_array() : nullptr;
    // A count of 0 accepts any length. A missing key fails here rather than falling back, so
    // callers check Get first. The message reads, for example, "expected an array of 3 numbers".
    if (!a || (count && a->size() != count))
      Fail(path, n ? n : &t, Field(key), "expected an array of " + (count ? std::to_string(count) + " " : "") + "numbers");
    std::vector<float> out;
    for (const auto& e : *a) out.push_back(Number(e, Field(key)));
    return out;
  }
  Vec2 Pair(const char* key, Vec2 fallback) const {
    // If the key is present, it must be exactly two numbers.
    if (!Get(key)) return fallback;
    std::vector<float> v = Numbers(key, 2);
    return {v[0], v[1]};
  }
  std::vector<std::string> Strings(const char* key) const {
    const toml::node* n = Get(key);
    // An absent key gives an empty list.
    if (!n) return {};
    const toml::array* a = n->as_array();
    if (!a) Fail(path, n, Field(key), "expected an array of strings");
    std::vector<std::string> out;
    for (const auto& e : *a) {
      auto s = e.value<std::string>();
      if (!s) Fail(path, &e, Field(key), "expected a string");
      out.push_back(*s);
    }
    return out;
  }
  void OnlyKeys(std::initializer_list<const char*> keys) const {
    std::set<std::string> allowed(keys.begin(), keys.end());
    for (const auto& [k, v] : t)
      if (!allowed.count(std::string(k.str()))) Fail(path, &v, prefix + std::string(k.str()), "unknown field");
  }
};

toml::table ParseText(const std::string& text, const std::string& path) {
  try {
    // The path is passed as the source name, and parse errors are rethrown as std::runtime_error
    // with path and line.
    return toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    std::ostringstream s;
    s << path << ":" << e.source().begin.line << ": " << e.description();
    throw std::runtime_error(s.str());
  }
}

std::string ReadFile(const std::string& path) {
  // The whole file is read unchanged, in binary mode.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const toml::table& Section(const std::string& path, const toml::table& root, const char* key) {
  const toml::table* t = root[key].as_table();
  if (!t) Fail(path, &root, key, "missing table [" + std::string(key) + "]");
  return *t;
}

Rgba ParseColor(const std::string& path, const toml::node& n, const std::string& field) {
  auto s = n.value<std::string>();
  // Beyond the length and the '#', every character after the '#' must be a hex digit, so stoul
  // sees only hex. For example, "#ff8800" becomes 0xff8800.
  if (!s || s->size() != 7 || (*s)[0] != '#' || s->find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    Fail(path, &n, field, "expected a colour \"#rrggbb\"");
  return datagen::Hex(uint32_t(std::stoul(s->substr(1), nullptr, 16)));
}

const std::set<std::string> kLimbBones = {"upper", "fore", "hand", "thigh", "shin", "foot"};
const std::set<std::string> kLayers = {"back", "body", "front", "head", "top"};

Piece ReadPiece(const Reader& r, const Figure& fig) {
  r.OnlyKeys({"kind", "bone", "layer", "side", "color", "tag", "optional", "flat", "opacity", "outline", "points", "radius",
              "span", "width", "center"});
  Piece p;
  // A piece without a kind is a limb.
  std::string kind = r.Str("kind", "limb");
  static const std::map<std::string, PieceKind> kinds = {{"limb", PieceKind::Limb}, {"poly", PieceKind::Poly},
                                                         {"ellipse", PieceKind::Ellipse}, {"line", PieceKind::Line},
                                                         {"glow", PieceKind::Glow}};
  if (!kinds.count(kind)) Fail(r.path, r.Get("kind"), r.Field("kind"), "unknown kind \"" + kind + "\"");
  p.kind = kinds.at(kind);
  p.bone = r.Str("bone", "");
  // With no bone given, the empty default fails as an unknown bone.
  bool limb = kLimbBones.count(p.bone) > 0;
  if (!limb && p.bone != "torso" && p.bone != "head")
    Fail(r.path, r.Get("bone") ? r.Get("bone") : &r.t, r.Field("bone"), "unknown bone \"" + p.bone + "\"");
  // Layers are only checked for torso and head pieces; a limb piece's layer is not checked.
  p.layer = r.Str("layer", p.bone == "head" ? "head" : "body");
  if (!limb && !kLayers.count(p.layer)) Fail(r.path, r.Get("layer"), r.Field("layer"), "unknown layer \"" + p.layer + "\"");
  p.side = r.Str("side", "");
  if (p.side != "" && p.side != "near" && p.side != "far") Fail(r.path, r.Get("side"), r.Field("side"), "near or far");
  p.color = r.Str("color", "");
  // The colour must name a slot in both palettes, so a piece can be drawn in either one. An absent
  // colour fails the same way.
  for (const auto& pal : fig.palettes)
    if (!pal.count(p.color)) Fail(r.path, r.Get("color") ? r.Get("color") : &r.t, r.Field("color"), "no palette colour \"" + p.color + "\"");
  p.tag = r.Str("tag", "");
  p.optional = r.Bool("optional", false);
  p.flat = r.Bool("flat", false);
  p.opacity = r.Num("opacity", 1);
  if (p.opacity <= 0 || p.opacity > 1) Fail(r.path, r.Get("opacity"), r.Field("opacity"), "expected a number in 0..1 above 0");
  p.outline = r.Num("outline", -1);
  if (p.kind == PieceKind::Poly || p.kind == PieceKind::Line) {
    const toml::node* n = r.Get("points");
    const toml::array* a = n ? n->as_array() : nullptr;
    // A poly needs at least 3 points and a line at least 2, each given as [x, y].
    if (!a || a->size() < (p.kind == PieceKind::Poly ? 3u : 2u)) Fail(r.path, n ? n : &r.t, r.Field("points"), "expected a list of [x, y] points");
    for (const auto& e : *a) {
      const toml::array* xy = e.as_array();
      if (!xy || xy->size() != 2) Fail(r.path, &e, r.Field("points"), "expected [x, y]");
      p.points.push_back({r.Number(*xy->get(0), r.Field("points")), r.Number(*xy->get(1), r.Field("points"))});
    }
  }
  // A line's width is stored halved in radius.x, so the default width 3 gives 1.5.
  if (p.kind == PieceKind::Line) p.radius = {r.Num("width", 3) / 2, 0};
  if (p.kind == PieceKind::Limb) {
    p.radius = r.Pair("radius", {8, 8});
    p.span = r.Pair("span", {0, 1});
  }
  if (p.kind == PieceKind::Ellipse || p.kind == PieceKind::Glow) {
    p.radius = r.Pair("radius", {8, 8});
    // Ellipse and glow pieces keep their centre as the only entry in points.
    p.points = {r.Pair("center", {0, 0})};
  }
  // Ellipse and glow radii must be above 0. Other kinds accept 0 but not less, so a poly's unset
  // {0, 0} radius passes.
  bool thin = p.kind == PieceKind::Ellipse || p.kind == PieceKind::Glow ? std::min(p.radius.x, p.radius.y) <= 0
                                                                          : std::min(p.radius.x, p.radius.y) < 0;
  if (thin || p.outline > 50) Fail(r.path, r.Get("radius") ? r.Get("radius") : &r.t, r.Field("radius"), "sizes must be positive and outlines at most 50");
  return p;
}

}  // namespace

Figure LoadFigure(const std::string& path) { return ParseFigure(ReadFile(path), path); }

namespace {

Canvas ReadCanvas(const Reader& c) {
  c.OnlyKeys({"width", "height", "anchor"});
  Canvas cv;
  // Values are cut to int. The size must be even and within 16..2048, and the error points at
  // width.
  cv.width = int(c.Num("width", float(cv.width)));
  cv.height = int(c.Num("height", float(cv.height)));
  Vec2 anchor = c.Pair("anchor", {float(cv.anchorX), float(cv.anchorY)});
  cv.anchorX = int(anchor.x);
  cv.anchorY = int(anchor.y);
  if (cv.width % 2 || cv.height % 2 || cv.width < 16 || cv.height < 16 || cv.width > 2048 || cv.height > 2048)
    Fail(c.path, c.Get("width"), "canvas", "width and height must be even and within 16..2048");
  return cv;
}

Skeleton ReadSkeleton(const Reader& s) {
  s.OnlyKeys({"torso", "neck", "head", "upper", "fore", "hand", "thigh", "shin", "foot", "ankle", "shoulder", "hip", "depth"});
  Skeleton k;
  // The values are listed in Skeleton's member order, so reordering Skeleton's fields would put
  // the wrong value in each.
  return {s.Num("torso", k.torso), s.Num("neck", k.neck), s.Num("head", k.head), s.Num("upper", k.upper),
          s.Num("fore", k.fore), s.Num("hand", k.hand), s.Num("thigh", k.thigh), s.Num("shin", k.shin),
          s.Num("foot", k.foot), s.Num("ankle", k.ankle), s.Pair("shoulder", k.shoulder), s.Pair("hip", k.hip),
          s.Num("depth", k.depth)};
}

void ReadPalettes(const std::string& path, const toml::table& root, Figure& fig) {
  const toml::array* pals = root["palette"].as_array();
  // There must be exactly two palettes, one per palette index 0 and 1.
  if (!pals || pals->size() != 2) Fail(path, &root, "palette", "expected two [[palette]] tables");
  for (size_t i = 0; i < 2; ++i) {
    const toml::table* pt = pals->get(i)->as_table();
    if (!pt) Fail(path, pals->get(i), "palette", "expected a table");
    for (const auto& [key, node] : *pt)
      fig.palettes[i][std::string(key.str())] = ParseColor(path, node, "palette." + std::string(key.str()));
  }
  // Only keys of the first palette are checked against the second, so keys found only in the
  // second are accepted.
  for (const auto& [key, colour] : fig.palettes[0])
    if (!fig.palettes[1].count(key)) Fail(path, pals->get(1), "palette." + key, "missing in the second palette");
}

}  // namespace

Figure ParseFigure(const std::string& text, const std::string& path) {
  toml::table root = ParseText(text, path);
  Figure fig;
  Reader top{path, root, ""};
  top.OnlyKeys({"name", "outline", "far_shade", "canvas", "skeleton", "palette", "piece"});
  fig.name = top.Str("name", "");
  // The name is required.
  if (fig.name.empty()) Fail(path, &root, "name", "missing");
  fig.outline = top.Num("outline", fig.outline);
  fig.farShade = top.Num("far_shade", fig.farShade);
  fig.canvas = ReadCanvas({path, Section(path, root, "canvas"), "canvas."});
  fig.skeleton = ReadSkeleton({path, Section(path, root, "skeleton"), "skeleton."});
  ReadPalettes(path, root, fig);
  const toml::array* pieces = root["piece"].as_array();
  if (!pieces) Fail(path, &root, "piece", "expected [[piece]] tables");
  for (size_t i = 0; i < pieces->size(); ++i) {
    const toml::table* pt = pieces->get(i)->as_table();
    if (!pt) Fail(path, pieces->get(i), "piece", "expected a table");
    // The prefix names each piece by its index, as in "piece[3].color".
    fig.pieces.push_back(ReadPiece({path, *pt, "piece[" + std::to_string(i) + "]."}, fig));
  }
  return fig;
}

namespace {

// The angles and flags a pose writes, over what it took from its base. Show and hide are
// never inherited: a base's glow or swapped prop is rarely wanted in the next pose.
void ReadPoseFields(const Reader& r, Pose& p) {
  p.desc = r.Str("desc", "");
  // The description is never taken from the base, so every pose must give its own. Root, air,
  // torso and head fall back to the base's values.
  if (p.desc.empty()) Fail(r.path, &r.t, r.Field("desc"), "every pose needs a one-line description");
  p.root = r.Pair("root", p.root);
  p.air = r.Bool("air", p.air);
  p.torso = r.Num("torso", p.torso);
  p.head = r.Num("head", p.head);
  const char* arms[2] = {"near_arm", "far_arm"};
  const char* legs[2] = {"near_leg", "far_leg"};
  for (size_t i = 0; i < 2; ++i) {
    // A limb given in the pose replaces all three of the base's angles; a limb that is not given
    // keeps them.
    if (r.Get(arms[i])) {
      auto v = r.Numbers(arms[i], 3);
      p.arm[i] = {v[0], v[1], v[2]};
    }
    if (r.Get(legs[i])) {
      auto v = r.Numbers(legs[i], 3);
      p.leg[i] = {v[0], v[1], v[2]};
    }
  }
  p.show = r.Strings("show");
  p.hide = r.Strings("hide");
}

}  // namespace

std::vector<Pose> ParsePoses(const std::string& text, const std::string& path) {
  toml::table root = ParseText(text, path);
  const toml::array* list = root["pose"].as_array();
  if (!list) Fail(path, &root, "pose", "expected [[pose]] tables");
  std::vector<Pose> out;
  std::map<std::string, size_t> index;
  for (const auto& node : *list) {
    const toml::table* t = node.as_table();
    if (!t) Fail(path, &node, "pose", "expected a table");
    Reader r{path, *t, "pose."};
    std::string stem = r.Str("stem", "");
    // The stem must be 1 to 15 characters with no '/', '\\', '.' or space.
    if (stem.empty() || stem.size() > 15 || stem.find_first_of("/\\. ") != std::string::npos)
      Fail(path, r.Get("stem") ? r.Get("stem") : t, "pose.stem", "\"" + stem + "\" must be 1 to 15 characters without / \\ . or spaces");
    if (index.count(stem)) Fail(path, r.Get("stem"), "pose.stem", "\"" + stem + "\" is defined twice");
    // Once the stem is known, later messages name the pose, as in "pose crouch.torso", and the key
    // check below uses that prefix.
    r.prefix = "pose " + stem + ".";
    r.OnlyKeys({"stem", "desc", "base", "root", "air", "torso", "head", "near_arm", "far_arm", "near_leg", "far_leg",
                "show", "hide"});
    Pose p;
    std::string base = r.Str("base", "");
    if (!base.empty()) {
      if (!index.count(base)) Fail(path, r.Get("base"), r.Field("base"), "no earlier pose \"" + base + "\"");
      // The base pose is copied, and then its stem and the fields this pose sets are overwritten.
      p = out[index.at(base)];
    }
    p.stem = stem;
    ReadPoseFields(r, p);
    // The index is recorded after reading, so a pose cannot name itself as its own base.
    index[stem] = out.size();
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<Pose> LoadPoses(const std::string& path) { return ParsePoses(ReadFile(path), path); }

}  // namespace art
