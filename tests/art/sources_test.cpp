// Pose and figure sources: bad text is refused with the file, the line and the field named.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "figure.h"
#include "render.h"

namespace {

// Runs f and returns the message of the std::runtime_error it throws, or an empty string when f
// returns normally; every expected fragment below is non-empty, so a case that throws nothing
// fails its find check.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// A complete base pose (torso 6, near arm 40/95/10) that other sources prepend so that a later
// pose can name it as its base.
const char* kStand = R"([[pose]]
stem = "stand0"
desc = "stance"
torso = 6
near_arm = [40, 95, 10]
)";

TEST(PoseSource, BaseCopiesAngles) {
  // The second pose names "stand0" as its base and gives only near_arm, so it must take torso 6
  // from the base while its own near_arm replaces the base's values.
  auto poses = art::ParsePoses(std::string(kStand) + R"([[pose]]
stem = "sa1"
base = "stand0"
desc = "jab"
near_arm = [88, 0, 0]
)", "p.toml");
  ASSERT_EQ(poses.size(), 2u);
  EXPECT_EQ(poses[1].torso, 6);
  // near_arm lands in arm[0], so 88 shows the override applied.
  EXPECT_EQ(poses[1].arm[0][0], 88);
  // The base still reads 40, so the override went to the derived pose's copy and not to the
  // earlier pose.
  EXPECT_EQ(poses[0].arm[0][0], 40);
}

struct BadPose {
  const char* text;
  // A source that must be refused, and a fragment that must appear somewhere in the error message.
  const char* expect;  // file:line: field
};

TEST(PoseSource, ErrorsNameFileLineAndField) {
  // Source rows count from 1 within each text. A missing desc is reported at the [[pose]] header
  // (1), a duplicate stem at the second stem (5), and an unterminated string at its row (3). Some
  // fragments stop at the field name, so only file, row and field are pinned there.
  const BadPose cases[] = {
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\ntorsoo = 3\n", "p.toml:4: pose a.torsoo: unknown field"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\nnear_arm = [1, 2]\n", "p.toml:4: pose a.near_arm"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\ntorso = \"up\"\n", "p.toml:4: pose a.torso: expected a number"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\nfar_leg = [1, \"b\", 3]\n", "p.toml:4: pose a.far_leg: expected a number"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\nbase = \"b\"\n", "p.toml:4: pose a.base: no earlier pose \"b\""},
      {"[[pose]]\nstem = \"abcdefghijklmnop\"\ndesc = \"x\"\n", "p.toml:2: pose.stem"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\n[[pose]]\nstem = \"a\"\ndesc = \"y\"\n", "p.toml:5: pose.stem: \"a\" is defined twice"},
      {"[[pose]]\nstem = \"a\"\n", "p.toml:1: pose a.desc"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\nair = 1\n", "p.toml:4: pose a.air: expected true or false"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\nshow = [\"glow\", 2]\n", "p.toml:4: pose a.show: expected a string"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\ntorso = nan\n", "p.toml:4: pose a.torso: expected a number within"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\nroot = [0, -inf]\n", "p.toml:4: pose a.root: expected a number within"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\"\nhead = 1e9\n", "p.toml:4: pose a.head: expected a number within"},
      {"[[pose]]\nstem = \"a\"\ndesc = \"x\n", "p.toml:3:"},
      {"pose = 3\n", "p.toml"},
  };
  for (const BadPose& c : cases) {
    // The lambda captures c by reference, so each case parses its own text under the file name
    // "p.toml".
    std::string msg = ErrorOf([&] { art::ParsePoses(c.text, "p.toml"); });
    // On failure the source and the actual message are printed, so the mismatching case can be
    // identified.
    EXPECT_NE(msg.find(c.expect), std::string::npos) << c.text << "\n  gave: " << msg;
  }
}

// A minimal figure that parses: a 120x200 canvas anchored at (60, 190), a torso length, two
// palettes that each define skin, and one thigh piece. The per-row positions (bone 13, color 14,
// second skin 11, radius 15) are what the expected messages cite.
const char* kFigure = R"(name = "T"
[canvas]
width = 120
height = 200
anchor = [60, 190]
[skeleton]
torso = 40
[[palette]]
skin = "#ffcc99"
[[palette]]
skin = "#996633"
[[piece]]
bone = "thigh"
color = "skin"
radius = [6, 5]
)";

TEST(FigureSource, ErrorsNameFileLineAndField) {
  std::string good = kFigure;
  // Returns kFigure with the first occurrence of `from` replaced by `to`. Each `from` must occur
  // in kFigure, because find would return npos and replace would then throw.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Each case makes one edit. Renaming the second palette's skin leaves that palette without it,
  // 121 breaks the even rule, and 4096 exceeds 2048.
  const std::pair<std::string, std::string> cases[] = {
      {with("bone = \"thigh\"", "bone = \"tail\""), "f.toml:13: piece[0].bone: unknown bone \"tail\""},
      {with("color = \"skin\"", "color = \"fur\""), "f.toml:14: piece[0].color: no palette colour \"fur\""},
      {with("skin = \"#996633\"", "skin = \"brown\""), "f.toml:11: palette.skin: expected a colour"},
      {with("skin = \"#996633\"", "hair = \"#996633\""), "palette.skin: missing in the second palette"},
      {with("width = 120", "width = 121"), "canvas: width and height must be even"},
      {with("torso = 40", "torsoo = 40"), "f.toml:7: skeleton.torsoo: unknown field"},
      {with("radius = [6, 5]", "radius = [6]"), "f.toml:15: piece[0].radius"},
      {with("radius = [6, 5]", "radius = [6, -5]"), "f.toml:15: piece[0].radius: sizes must be positive"},
      {with("height = 200", "height = 4096"), "canvas: width and height must be even and within 16..2048"},
  };
  // The unedited text must parse, so every failure below comes from its single edit.
  EXPECT_NO_THROW(art::ParseFigure(good, "f.toml"));
  for (const auto& [text, expect] : cases) {
    const std::string& source = text;
    std::string msg = ErrorOf([&] { art::ParseFigure(source, "f.toml"); });
    EXPECT_NE(msg.find(expect), std::string::npos) << "expected: " << expect << "\n  gave: " << msg;
  }
}

// A grounded pose stands on the anchor row whatever its angles; an airborne one hangs where
// its root puts it.
TEST(FigureDrawing, GroundedPosesStandOnTheAnchorRow) {
  art::Figure fig = art::ParseFigure(kFigure, "f.toml");
  art::Pose pose;
  pose.stem = "p";
  // The near leg bends its knee by 0, 40 and 90 and the far leg by half that, so the figure's
  // height changes between passes while its feet must not move.
  for (float knee : {0.0f, 40.0f, 90.0f}) {
    pose.leg[0] = {30, knee, 0};
    pose.leg[1] = {-20, knee / 2, 0};
    art::Image img = art::DrawPose(fig, pose, 0);
    // The scan runs top to bottom and overwrites, so `lowest` ends as the bottom row holding a
    // pixel above half alpha, or -1 if the image is empty.
    int lowest = -1;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x)
        if (img.At(x, y).a > 0.5f) lowest = y;
    // 189 is the row just above the anchor's 190, whatever the knee angle.
    EXPECT_EQ(lowest, 189) << "knee " << knee;
  }
  pose.air = true;
  // Airborne with the root 40 up, every row from 150 down must stay fully transparent.
  pose.root = {0, -40};
  art::Image img = art::DrawPose(fig, pose, 0);
  for (int y = 150; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) ASSERT_EQ(img.At(x, y).a, 0.0f) << x << "," << y;
}

TEST(FigureDrawing, SameSourcesGiveTheSamePicture) {
  art::Figure fig = art::ParseFigure(kFigure, "f.toml");
  art::Pose pose;
  pose.leg[0] = {25, 30, 10};
  // The same figure, pose and third argument are drawn twice. The pixel counts must match, and
  // then the red channel is compared pixel by pixel.
  art::Image a = art::DrawPose(fig, pose, 1), b = art::DrawPose(fig, pose, 1);
  ASSERT_EQ(a.px.size(), b.px.size());
  for (size_t i = 0; i < a.px.size(); ++i) ASSERT_EQ(a.px[i].r, b.px[i].r);
}

}  // namespace
