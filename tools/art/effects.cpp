/*
 * Draws effect pictures from code: each fighter's effects come from a fixed table filtered by
 * fighter name, followed by a cut-in banner built from the shared content's bust of that fighter,
 * and the system set adds sparks, dust, a flash and text pictures read from a TOML file. The
 * helpers from Star to Fist build datagen shapes and paint them with glow, additive fill, fill and
 * stroke calls. Each table entry pairs a stem and canvas size with a lambda that calls those
 * helpers using the palette's glow colour. FighterEffects and FighterEffectStems walk the same
 * table with the same name test, and both end with "cutin", so the two stem lists match. Bad input
 * throws std::runtime_error naming the file and line.
 */
#include "effects.h"

#include <toml++/toml.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "art_common.h"
#include "light.h"
#include "render.h"

namespace art {
using datagen::Shape;
using datagen::Stop;

namespace {

constexpr float kPi = 3.14159265f;

// Each blend target carries c's own alpha, so these helpers change the colour and leave the alpha
// for Alpha to set.
Rgba Light(Rgba c, float k) { return datagen::Mix(c, {1, 1, 1, c.a}, k); }
Rgba Dim(Rgba c, float k) { return datagen::Mix(c, {0.05f, 0.05f, 0.14f, c.a}, k); }
Rgba Alpha(Rgba c, float a) { return datagen::WithAlpha(c, a); }

// A star of `points` spikes between radii r0 and r1, turned by `turn` radians.
Shape Star(Vec2 c, int points, float r0, float r1, float turn) {
  // The star has 2 * points vertices spaced kPi / points apart, alternating between r1 on even
  // indices and r0 on odd ones. For example, points 4 gives 8 vertices 45 degrees apart, with
  // spikes of radius r1 at turn, turn + 90 degrees, and so on.
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    float a = turn + kPi * float(i) / float(points);
    float r = i % 2 ? r0 : r1;
    pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return datagen::Polygon(pts);
}

// Thin rays out of a centre, each a tapered stroke; `seed` varies their lengths.
void Rays(Image& img, Vec2 c, int count, float r0, float r1, float width, Rgba colour, float turn, uint32_t seed) {
  for (int i = 0; i < count; ++i) {
    float a = turn + 2 * kPi * float(i) / float(count);
    // Each ray starts at r0, and its far end moves between r0 and r1 by a noise sample taken at a
    // different point per ray. With noise in 0..1, a ray covers 55% to 100% of the gap between r0
    // and r1.
    float len = r0 + (r1 - r0) * (0.55f + 0.45f * datagen::Noise(float(i) * 3.7f, 0.5f, seed));
    Vec2 a0{c.x + std::cos(a) * r0, c.y + std::sin(a) * r0};
    Vec2 a1{c.x + std::cos(a) * len, c.y + std::sin(a) * len};
    FillAdd(img, RoundCone(a0, a1, width, 0.6f), datagen::Solid(colour));
  }
}

// A ball of fire: soft halo, flame tongues trailing behind (towards -x), white-hot core.
void Fireball(Image& img, Vec2 c, float r, Rgba colour, float phase) {
  // The halo goes down first so the tongues and the core are painted over it.
  GlowAdd(img, datagen::Circle(c.x, c.y, r), r * 1.1f, Alpha(colour, 0.8f));
  for (int i = 0; i < 5; ++i) {
    // There are five tongues at vertical offsets of -2 to +2 times 0.34r, each wobbled by a
    // phase-driven sine. Frames that differ only in phase therefore get different flames.
    float off = (float(i) - 2) * r * 0.34f + std::sin(phase + float(i)) * r * 0.12f;
    float len = r * (1.5f + 0.5f * std::sin(phase * 2 + float(i) * 1.7f));
    // Each tongue runs from just behind the centre out past the back edge. Its end offset is 1.4x
    // against 0.8x at its start, so the tongues fan outwards.
    Shape tongue = RoundCone({c.x - r * 0.2f, c.y + off * 0.8f}, {c.x - r - len, c.y + off * 1.4f}, r * 0.42f, 1.0f);
    FillAdd(img, tongue, datagen::Solid(Alpha(colour, 0.7f)));
  }
  // The core is drawn last. Its gradient centre sits up and forward of the middle and runs white,
  // then lightened colour, then the colour at the rim, which gives an off-centre hot spot.
  FillAdd(img, datagen::Circle(c.x, c.y, r),
                   datagen::Radial({c.x + r * 0.2f, c.y - r * 0.2f}, r,
                                   {{0, {1, 1, 1, 1}}, {0.45f, Light(colour, 0.6f)}, {1, Alpha(colour, 0.9f)}}));
}

// A ring burst: expanding ring, rays and a flash at the centre; grow 0..1 is its age.
void Burst(Image& img, Vec2 c, float r, Rgba colour, float grow, uint32_t seed) {
  // k fades from 1 at grow 0 to 0.4 at grow 1 and scales both alpha and widths. For example, grow
  // 0.2 gives k 0.88 and a ring of radius 0.55r.
  float k = 1 - grow * 0.6f;
  GlowAdd(img, datagen::Circle(c.x, c.y, r * (0.3f + 0.5f * grow)), r * 0.5f, Alpha(colour, 0.6f * k));
  datagen::Stroke(img, datagen::Circle(c.x, c.y, r * (0.45f + 0.5f * grow)), r * 0.12f * k,
                  datagen::Solid(Alpha(Light(colour, 0.4f), k)));
  // Passing grow as the turn angle rotates the rays a little as the burst ages. Their inner ends
  // move from 0.2r out to 0.6r.
  Rays(img, c, 12, r * (0.2f + 0.4f * grow), r * (0.7f + 0.3f * grow), r * 0.07f * k, Alpha(Light(colour, 0.5f), k), grow, seed);
  // The central flash shrinks with k and fades to transparent at its edge.
  FillAdd(img, datagen::Circle(c.x, c.y, r * 0.3f * k),
                   datagen::Radial(c, r * 0.3f, {{0, {1, 1, 1, k}}, {1, Alpha(colour, 0)}}));
}

// A horizontal beam filling the picture, thickness `t`, with a hot core.
void Beam(Image& img, Rgba colour, float t, float phase) {
  // The beam is centred vertically and spans the full width, so the image size sets its length.
  float cy = float(img.h) / 2, w = float(img.w);
  GlowAdd(img, datagen::Rect(0, cy - t * 0.5f, w, cy + t * 0.5f), t * 0.5f, Alpha(colour, 0.7f));
  FillAdd(img, datagen::Rect(0, cy - t * 0.5f, w, cy + t * 0.5f),
                   datagen::Linear({0, cy - t * 0.5f}, {0, cy + t * 0.5f},
                                   {{0, Alpha(colour, 0.8f)}, {0.5f, Light(colour, 0.85f)}, {1, Alpha(colour, 0.8f)}}));
  // Six white highlights are spaced w / 6 apart and shifted by phase * 40, with fmod wrapping them
  // back inside the width. For example, with w 400 and phase 1.3 the shift is 52, so highlight 0
  // sits at x 52 and highlight 5 at about 385.
  for (int i = 0; i < 6; ++i) {
    float x = std::fmod(phase * 40 + float(i) * w / 6, w);
    FillAdd(img, datagen::Ellipse(x, cy, w / 14, t * 0.18f), datagen::Solid({1, 1, 1, 0.5f}));
  }
}

// A crescent cut through the air, opening towards +x.
void Slash(Image& img, Vec2 c, float r, float thick, Rgba colour, float turn) {
  Shape outer = datagen::Circle(c.x, c.y, r);
  // The inner circle is pulled back by thick against the turn direction and shrunk to 0.96r.
  // Subtracting it leaves a crescent about thick + 0.04r wide on the turn side that thins towards
  // the back.
  Shape inner = datagen::Circle(c.x - thick * std::cos(turn), c.y - thick * std::sin(turn), r * 0.96f);
  Shape crescent = datagen::Subtract(outer, inner);
  GlowAdd(img, crescent, thick * 0.8f, Alpha(colour, 0.7f));
  // The gradient is centred on the crescent's leading point, so the cutting edge is the whitest
  // part.
  FillAdd(img, crescent, datagen::Radial({c.x + r * std::cos(turn), c.y + r * std::sin(turn)}, r * 1.6f,
                                                  {{0, {1, 1, 1, 1}}, {1, Alpha(colour, 0.3f)}}));
}

// Streaks of light trailing behind a dash (towards -x), brightest at the front.
void Trail(Image& img, Rgba colour) {
  float w = float(img.w), h = float(img.h);
  for (int i = 0; i < 7; ++i) {
    // Seven streaks are spread evenly from 20% to 80% of the height. Their lengths come from noise
    // with the fixed seed 31, between half and 95% of the width if noise is in 0..1.
    float y = h * (0.2f + 0.6f * float(i) / 6), len = w * (0.5f + 0.45f * datagen::Noise(float(i) * 2.3f, 0.7f, 31));
    // The heads start 12 px inside the right edge and step back 0, 10 or 20 px by i % 3. Stroke
    // widths alternate between 3.5 and 5.5.
    Vec2 head{w - 12 - float(i % 3) * 10, y};
    FillAdd(img, RoundCone(head, {head.x - len, y}, 3.5f + float(i % 2) * 2, 0.5f),
            datagen::Linear(head, {head.x - len, y}, {{0, Light(colour, 0.6f)}, {1, Alpha(colour, 0)}}));
  }
  // The glow sits at the front of the dash, where the streak heads are brightest.
  GlowAdd(img, datagen::Ellipse(w - 40, h / 2, 30, h * 0.3f), 24, Alpha(colour, 0.5f));
}

// The iron fist that Qoru's Anchor Arm throws out, trailing speed lines.
void Fist(Image& img, const Figure& fig, int palette, Vec2 c, float r) {
  // std::map::at throws std::out_of_range if the palette lacks "ink", "glow", "iron", "iron_dark"
  // or "trim".
  const auto& pal = fig.palettes[size_t(palette)];
  Rgba ink = pal.at("ink");
  // Four speed lines, 0.45r apart and centred on c.y, run from just behind the fist back to 3r.
  for (int i = 0; i < 4; ++i) {
    float y = c.y + (float(i) - 1.5f) * r * 0.45f;
    FillAdd(img, RoundCone({c.x - r * 0.6f, y}, {c.x - r * 3.0f, y}, r * 0.09f, 0.5f), datagen::Solid(Alpha(pal.at("glow"), 0.8f)));
  }
  GlowAdd(img, datagen::Circle(c.x, c.y, r * 0.9f), r * 0.6f, Alpha(pal.at("glow"), 0.6f));
  // The forearm runs from -1.6r to -0.3r and the knuckle block is drawn after it, so the block
  // overlaps the arm.
  DrawToon(img, RoundCone({c.x - r * 1.6f, c.y}, {c.x - r * 0.3f, c.y}, r * 0.55f, r * 0.7f), pal.at("iron"), ink, 2.6f, 6, false);
  DrawToon(img, datagen::RoundRect(c.x - r * 0.5f, c.y - r * 0.75f, c.x + r * 0.75f, c.y + r * 0.75f, r * 0.3f), pal.at("iron_dark"), ink, 2.6f, 7, false);
  // Three ink grooves mark the fingers across the front half of the block.
  for (int i = 0; i < 3; ++i) {
    float y = c.y - r * 0.45f + float(i) * r * 0.45f;
    datagen::Fill(img, datagen::Polyline({{c.x + r * 0.2f, y}, {c.x + r * 0.7f, y}}, 1.2f), datagen::Solid(ink));
  }
  // A trim band crosses the forearm at -1.4r, drawn over everything before it.
  datagen::Fill(img, datagen::Polyline({{c.x - r * 1.4f, c.y - r * 0.5f}, {c.x - r * 1.4f, c.y + r * 0.5f}}, 2), datagen::Solid(pal.at("trim")));
}

// The super cut-in: a wide banner with the fighter's bust, no text (it is mirrored with the
// fighter's facing).
Image Cutin(const datagen::Content& shared, const Figure& fig, int palette) {
  // The banner size is fixed at 640x200, whatever the fighter's canvas size.
  Image img(640, 200);
  const datagen::Fighter* who = nullptr;
  // The loop keeps the last fighter whose name matches.
  for (const auto& f : shared.fighters)
    if (f.name == fig.name) who = &f;
  if (!who) throw std::runtime_error("content/shared/characters.toml has no fighter " + fig.name);
  const auto& pal = who->palettes[size_t(palette)];
  // The band is a slanted quadrilateral: its top edge falls from y 40 to y 20 and its bottom edge
  // runs from y 160 to y 180.
  Shape band = datagen::Polygon({{0, 40}, {640, 20}, {640, 180}, {0, 160}});
  datagen::Fill(img, band, datagen::Linear({0, 20}, {0, 180}, {{0, Dim(pal.outfit, 0.6f)}, {0.5f, Dim(pal.outfit, 0.3f)}, {1, Dim(pal.outfit, 0.7f)}}), 0.92f);
  // Fourteen parallelograms 52 px apart start at x -40 and lean right. Each is intersected with
  // the band so the stripes stop at its edges, and the last one starts at x 636.
  for (int i = 0; i < 14; ++i) {
    float x = float(i) * 52 - 40;
    datagen::Fill(img, datagen::Intersect(datagen::Polygon({{x, 180}, {x + 22, 180}, {x + 92, 20}, {x + 70, 20}}), band),
                  datagen::Solid(Alpha(pal.aura, 0.22f)));
  }
  datagen::Fill(img, datagen::Polyline({{0, 40}, {640, 20}}, 3), datagen::Solid(pal.trim));
  datagen::Fill(img, datagen::Polyline({{0, 160}, {640, 180}}, 3), datagen::Solid(pal.trim));
  // The bust is drawn into its own image, then copied pixel by pixel where the band's signed
  // distance at the pixel centre is negative. This keeps the bust from spilling outside the
  // banner's slanted edges.
  Image bust(640, 200);
  datagen::DrawBust(bust, *who, pal, shared, 420, 84, 44, 1);
  Image clipped(640, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if (band.sdf(x + 0.5f, y + 0.5f) < 0) clipped.At(x, y) = bust.At(x, y);
  // The clipped bust is pasted at the origin, over the band and its stripes.
  img.Paste(clipped, 0, 0);
  return img;
}

// An entry gives the fighter it belongs to, the output stem and description, the canvas size, and
// a draw callback. The callback receives the image, figure, palette index and glow colour.
struct FxEntry {
  const char* fighter;
  const char* stem;
  const char* desc;
  int w, h;
  std::function<void(Image&, const Figure&, int, Rgba)> draw;
};

// The function-local static is built once, on first use. Only fist0 uses the figure and palette
// arguments; every other entry draws from the glow colour alone.
const std::vector<FxEntry>& FighterFxTable() {
  static const std::vector<FxEntry> table = {
      {"Nerevi", "orb0", "Ember Orb in flight, frame 1", 128, 96, [](Image& i, const Figure&, int, Rgba c) { Fireball(i, {80, 48}, 22, c, 0); }},
      {"Nerevi", "orb1", "Ember Orb in flight, frame 2", 128, 96, [](Image& i, const Figure&, int, Rgba c) { Fireball(i, {80, 48}, 24, c, 2.1f); }},
      {"Nerevi", "orbburst0", "Ember Orb bursting, early", 128, 128, [](Image& i, const Figure&, int, Rgba c) { Burst(i, {64, 64}, 52, c, 0.2f, 7); }},
      {"Nerevi", "orbburst1", "Ember Orb bursting, late", 128, 128, [](Image& i, const Figure&, int, Rgba c) { Burst(i, {64, 64}, 60, c, 0.9f, 8); }},
      {"Nerevi", "beam0", "Sunburst Beam body, frame 1 (400 px long)", 400, 96, [](Image& i, const Figure&, int, Rgba c) { Beam(i, c, 48, 0); }},
      {"Nerevi", "beam1", "Sunburst Beam body, frame 2", 400, 96, [](Image& i, const Figure&, int, Rgba c) { Beam(i, c, 56, 1.3f); }},
      {"Nerevi", "beamburst", "Sunburst Beam final burst", 192, 192, [](Image& i, const Figure&, int, Rgba c) { Burst(i, {96, 96}, 90, c, 0.5f, 9); }},
      {"Velka", "slash0", "blade arc, rising cut", 192, 192, [](Image& i, const Figure&, int, Rgba c) { Slash(i, {96, 96}, 80, 22, c, -0.4f); }},
      {"Velka", "slash1", "blade arc, falling cut", 192, 192, [](Image& i, const Figure&, int, Rgba c) { Slash(i, {96, 96}, 80, 22, c, 0.5f); }},
      {"Velka", "slash2", "blade arc, finisher", 256, 256, [](Image& i, const Figure&, int, Rgba c) { Slash(i, {128, 128}, 112, 34, c, 0); }},
      {"Velka", "trail", "Thousand Cuts speed trail, drawn behind the rush", 256, 128, [](Image& i, const Figure&, int, Rgba c) { Trail(i, c); }},
      {"Qoru", "rings0", "Roar shock rings, small", 192, 192, [](Image& i, const Figure&, int, Rgba c) {
         datagen::Stroke(i, datagen::Circle(96, 96, 40), 6, datagen::Solid(Alpha(c, 0.9f)));
         datagen::Stroke(i, datagen::Circle(96, 96, 60), 4, datagen::Solid(Alpha(c, 0.6f)));
       }},
      {"Qoru", "rings1", "Roar shock rings, wide", 192, 192, [](Image& i, const Figure&, int, Rgba c) {
         datagen::Stroke(i, datagen::Circle(96, 96, 66), 5, datagen::Solid(Alpha(c, 0.8f)));
         datagen::Stroke(i, datagen::Circle(96, 96, 88), 3, datagen::Solid(Alpha(c, 0.5f)));
       }},
      {"Qoru", "fist0", "Anchor Arm iron fist in flight", 192, 96, [](Image& i, const Figure& f, int p, Rgba) { Fist(i, f, p, {140, 48}, 26); }},
      {"Qoru", "quake0", "Quake Stomp shock wave along the floor", 256, 64, [](Image& i, const Figure&, int, Rgba c) {
         GlowAdd(i, datagen::Ellipse(128, 52, 90, 8), 20, Alpha(c, 0.8f));
         Rays(i, {128, 60}, 9, 10, 56, 3, Alpha(Light(c, 0.5f), 0.9f), -kPi, 11);
       }},
  };
  return table;
}

// The text gets a slanted, rimmed style whose stroke and rim widths scale with unit.
Image TextPicture(const datagen::Content& shared, const std::string& text, float unit, Rgba top, Rgba bottom, Rgba rim) {
  datagen::TextStyle st;
  st.unit = unit;
  st.halfWidth = unit * 1.1f;
  st.rimWidth = unit * 0.8f;
  st.slant = 0.18f;
  st.rim = rim;
  // The text is taken as 14 units tall.
  float h = 14 * unit;
  float w = datagen::TextWidth(shared.glyphs, text, st);
  // The image has a margin of h + 8 on the width and 6 units on the height, and both sizes are
  // rounded up to even. For example, unit 4 gives h 56, a height of 80 and topY 12.
  int iw = int(std::ceil((w + h + 8) / 2)) * 2, ih = int(std::ceil((h + unit * 6) / 2)) * 2;
  float topY = (float(ih) - h) / 2;
  // The stops at 0.45 and 0.55 make a near-hard break between the top and bottom colours across
  // the middle of the letters.
  st.fill = datagen::Linear({0, topY}, {0, topY + h}, {{0, Light(top, 0.5f)}, {0.45f, top}, {0.55f, bottom}, {1, Dim(bottom, 0.3f)}});
  Image img(iw, ih);
  datagen::DrawTextCentred(img, shared.glyphs, text, float(iw) / 2, topY, st);
  return img;
}

Rgba Colour(const std::string& path, const toml::table& t, const char* key) {
  auto s = t[key].value<std::string>();
  const toml::node* n = t.get(key);
  // The error points at the key's line, or at the table's line when the key is absent.
  int line = n ? int(n->source().begin.line) : int(t.source().begin.line);
  // Only strings of 7 characters starting with '#' pass this test.
  if (!s || s->size() != 7 || (*s)[0] != '#')
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + key + ": expected a colour \"#rrggbb\"");
  return datagen::Hex(uint32_t(std::stoul(s->substr(1), nullptr, 16)));
}

std::vector<Picture> TextPictures(const datagen::Content& shared, const std::string& path) {
  toml::table root;
  try {
    // Parse errors are rethrown as std::runtime_error with path and line, matching the other
    // errors here.
    root = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    throw std::runtime_error(path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description()));
  }
  const toml::array* list = root["text"].as_array();
  if (!list) throw std::runtime_error(path + ": text: expected [[text]] tables");
  std::vector<Picture> out;
  for (const auto& node : *list) {
    if (!node.is_table()) throw std::runtime_error(path + ":" + std::to_string(node.source().begin.line) + ": text: expected a table");
    const toml::table& t = *node.as_table();
    int line = int(t.source().begin.line);
    auto where = [&](const char* key) { return path + ":" + std::to_string(line) + ": text." + key; };
    auto stem = t["stem"].value<std::string>();
    auto text = t["text"].value<std::string>();
    auto unit = t["size"].value<double>();
    // The stem must be 1 to 15 characters and the size must be above 0 and at most 20.
    if (!stem || stem->empty() || stem->size() > 15) throw std::runtime_error(where("stem") + ": 1 to 15 characters");
    if (!text) throw std::runtime_error(where("text") + ": expected a string");
    if (!unit || *unit <= 0 || *unit > 20) throw std::runtime_error(where("size") + ": expected a number in 0..20");
    // Every character other than a space must have a glyph in the shared font; spaces are allowed
    // without one.
    for (char ch : *text)
      if (ch != ' ' && !shared.glyphs.count(ch)) throw std::runtime_error(where("text") + ": the font has no '" + std::string(1, ch) + "'");
    // The description quotes the text itself, and the three colours are read from the same table.
    out.push_back({*stem, "text \"" + *text + "\"",
                   TextPicture(shared, *text, float(*unit), Colour(path, t, "top"), Colour(path, t, "bottom"), Colour(path, t, "rim"))});
  }
  return out;
}

}  // namespace

std::vector<Picture> FighterEffects(const datagen::Content& shared, const Figure& fig, int palette) {
  std::vector<Picture> out;
  // If the palette has no "glow" slot, a fixed fallback colour is used.
  Rgba glow = fig.palettes[size_t(palette)].count("glow") ? fig.palettes[size_t(palette)].at("glow") : Rgba{1, 0.6f, 0.2f, 1};
  for (const FxEntry& e : FighterFxTable()) {
    // A fighter with no table entries still gets its cut-in.
    if (fig.name != e.fighter) continue;
    Image img(e.w, e.h);
    e.draw(img, fig, palette, glow);
    out.push_back({e.stem, e.desc, std::move(img)});
  }
  // The cut-in is appended last, matching FighterEffectStems. Cutin throws if the shared content
  // has no fighter of this name.
  out.push_back({"cutin", "super cut-in banner (motion 99), no text", Cutin(shared, fig, palette)});
  return out;
}

// Uses the same table and name test as FighterEffects, so the stems come out in the same order,
// with "cutin" last.
std::vector<std::string> FighterEffectStems(const std::string& fighter) {
  std::vector<std::string> out;
  for (const FxEntry& e : FighterFxTable())
    if (fighter == e.fighter) out.push_back(e.stem);
  out.push_back("cutin");
  return out;
}

std::vector<Picture> SystemEffects(const datagen::Content& shared, const std::string& effectsToml) {
  std::vector<Picture> out;
  // The "blank" picture is a 2x2 image with nothing drawn on it.
  out.push_back({"blank", "nothing: the announcer between rounds", Image(2, 2)});
  // add draws at once and appends in call order, so the output order follows the order of the add
  // calls below.
  auto add = [&](const char* stem, const char* desc, int w, int h, const std::function<void(Image&)>& draw) {
    Image img(w, h);
    draw(img);
    out.push_back({stem, desc, std::move(img)});
  };
  Rgba gold = shared.Color("gold"), azure = shared.Color("super_mid"), white{1, 1, 1, 1};
  add("superflash", "super flash at the fighter (drawn additive)", 256, 256, [&](Image& i) {
    GlowAdd(i, datagen::Circle(128, 128, 30), 90, Alpha(gold, 0.9f));
    Rays(i, {128, 128}, 16, 20, 124, 5, Alpha(Light(gold, 0.5f), 0.9f), 0.1f, 3);
    FillAdd(i, Star({128, 128}, 4, 10, 70, 0), datagen::Solid(Alpha(white, 0.9f)));
    FillAdd(i, datagen::Circle(128, 128, 22), datagen::Radial({128, 128}, 22, {{0, white}, {1, Alpha(gold, 0.2f)}}));
  });
  // There are three dust frames, k 0 to 2. The lambda copies k because each frame draws with its
  // own value.
  for (int k = 0; k < 3; ++k) {
    static const char* stems[3] = {"dust0", "dust1", "dust2"};
    add(stems[k], "landing dust, growing", 128, 48, [k](Image& i) {
      // Hex's second argument takes 0.85, 0.65 and 0.45 for frames 0, 1 and 2.
      Rgba dust = datagen::Hex(0xd8c8a8, 0.85f - 0.2f * float(k));
      for (int j = 0; j < 5; ++j) {
        float spread = 18 + 16 * float(k);
        // Five puffs spread wider as k grows. The centre puff is largest and each step outwards is
        // 1.5 px smaller. For example, with k 0 and j 0: spread 18, x about 44.2, r 6, y 35.2.
        float x = 64 + (float(j) - 2) * spread * 0.55f, r = 9 + 3 * float(k) - std::fabs(float(j) - 2) * 1.5f;
        // Raising each puff by 0.8r keeps the puff bottoms near y 40, and the whole cloud lifts 2
        // px per frame.
        float y = 40 - r * 0.8f - float(k) * 2;
        datagen::Fill(i, datagen::Circle(x, y, r), datagen::Radial({x - r * 0.3f, y - r * 0.4f}, r * 1.3f, {{0, Light(dust, 0.3f)}, {1, Dim(dust, 0.3f)}}));
      }
    });
  }
  add("gspark0", "guard spark, flash", 112, 112, [&](Image& i) {
    GlowAdd(i, datagen::Circle(56, 56, 14), 30, Alpha(azure, 0.8f));
    FillAdd(i, Star({56, 56}, 6, 8, 40, 0.3f), datagen::Solid(Alpha(Light(azure, 0.6f), 0.9f)));
    FillAdd(i, datagen::Circle(56, 56, 10), datagen::Solid(white));
  });
  add("gspark1", "guard spark, ring fading", 112, 112, [&](Image& i) {
    datagen::Stroke(i, datagen::Circle(56, 56, 40), 6, datagen::Solid(Alpha(Light(azure, 0.5f), 0.8f)));
    Rays(i, {56, 56}, 8, 30, 54, 2.5f, Alpha(azure, 0.8f), 0.2f, 5);
  });
  Rgba ember = shared.Color("ember");
  add("hspark0", "hit spark, impact star", 160, 160, [&](Image& i) {
    GlowAdd(i, datagen::Circle(80, 80, 16), 40, Alpha(ember, 0.9f));
    FillAdd(i, Star({80, 80}, 8, 14, 64, 0.2f), datagen::Solid(Alpha(Light(ember, 0.5f), 0.95f)));
    FillAdd(i, Star({80, 80}, 4, 6, 40, 0.0f), datagen::Solid(white));
  });
  add("hspark1", "hit spark, burst", 160, 160, [&](Image& i) { Burst(i, {80, 80}, 70, ember, 0.45f, 21); });
  add("hspark2", "hit spark, fading ring", 160, 160, [&](Image& i) { Burst(i, {80, 80}, 76, ember, 0.95f, 22); });
  // Text pictures come last, and any error in the TOML file propagates out of SystemEffects.
  for (Picture& p : TextPictures(shared, effectsToml)) out.push_back(std::move(p));
  return out;
}

}  // namespace art
