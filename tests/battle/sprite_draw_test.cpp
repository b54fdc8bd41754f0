// Sprite drawing: easing, interpolation, the masked flash, the stun bar, the shadow and the order
// of a pair, checked on the compositor's pixels.
#include "game/sprite_draw.h"

#include "battle_fixture.h"
#include "game/startup.h"
#include "kit/draw.h"

namespace {

using SpriteDrawTest = BattleTest;

// This background colour differs from every colour the cases expect, so a stray or missing pixel
// shows.
constexpr uint32_t kBackground = 0x102030;

TEST(Easing, QuarterTurnCurves) {
  struct Case {
    int a, t, out, in;
  };
  // The values fit a·sin(90°·t/100) for EaseOut and a·(1 − cos(90°·t/100)) for EaseIn, cut toward
  // zero. For example, 100 at 50 gives 70.7 and 29.3, so 70 and 29; -255 at 50 gives -180.3 and
  // -74.7, so -180 and -74.
  const Case cases[] = {{100, 0, 0, 0},    {100, 100, 100, 100},  {100, 50, 70, 29},
                        {640, 10, 100, 7}, {-255, 50, -180, -74}, {0, 77, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(EaseOut(c.a, c.t), c.out) << c.a << " " << c.t;
    EXPECT_EQ(EaseIn(c.a, c.t), c.in) << c.a << " " << c.t;
  }
}

MotionFrame FrameWith(int duration, int nextRule, int interpolation, int blend, int alpha,
                      int angle, int shrink) {
  MotionFrame frame{};
  frame.duration = static_cast<uint8_t>(duration);
  frame.nextRule = static_cast<uint8_t>(nextRule);
  frame.interpolation = static_cast<uint8_t>(interpolation);
  frame.sprite.blend = static_cast<uint8_t>(blend);
  frame.sprite.alpha = static_cast<uint8_t>(alpha);
  frame.sprite.angle = static_cast<int16_t>(angle);
  frame.sprite.shrink = static_cast<int16_t>(shrink);
  // A fixed offset shows that fields other than alpha, angle and shrink are carried from the
  // current frame.
  frame.sprite.offsetX = 7;
  return frame;
}

TEST(Interpolation, MovesAlphaAngleAndShrinkAlongTheCurve) {
  struct Case {
    const char* name;
    MotionFrame frame;
    MotionFrame next;
    bool hasNext;
    int frameTime;
    int alpha, angle, shrink;
  };
  // At time 5 of 10, a linear move from 100 to 200 gives 150. An unblended next frame counts as
  // alpha 255, so 55 moves to 155. Duration 0 counts as 1, so time 1 lands fully on the next
  // frame. Next rules 0 and 2, curve 4 and a missing next frame all return the frame as stored.
  const Case cases[] = {
      {"entry tick: exactly the frame", FrameWith(10, 1, 1, 1, 100, 0, 0),
       FrameWith(10, 1, 1, 1, 200, 100, 500), true, 0, 100, 0, 0},
      {"linear", FrameWith(10, 1, 1, 1, 100, 0, 0), FrameWith(10, 1, 1, 1, 200, 100, 500), true, 5,
       150, 50, 250},
      {"unblended next counts as 255", FrameWith(10, 1, 1, 1, 55, 0, 0),
       FrameWith(10, 1, 1, 0, 0, 0, 0), true, 5, 155, 0, 0},
      {"duration 0 as 1", FrameWith(0, 1, 1, 1, 0, 0, 0), FrameWith(10, 1, 1, 1, 200, -100, 0),
       true, 1, 200, -100, 0},
      {"ease in", FrameWith(10, 1, 2, 1, 0, 0, 0), FrameWith(10, 1, 2, 1, 100, 100, 100), true, 5,
       29, 29, 29},
      {"ease out", FrameWith(10, 1, 3, 1, 0, 0, 0), FrameWith(10, 1, 3, 1, 100, -100, 100), true, 5,
       70, -70, 70},
      {"next rule 0 as stored", FrameWith(10, 0, 1, 1, 0, 0, 0),
       FrameWith(10, 1, 1, 1, 200, 100, 500), true, 5, 0, 0, 0},
      {"next rule 2 as stored", FrameWith(10, 2, 1, 1, 0, 0, 0),
       FrameWith(10, 1, 1, 1, 200, 100, 500), true, 5, 0, 0, 0},
      {"curve 4 as stored", FrameWith(10, 1, 4, 1, 0, 0, 0), FrameWith(10, 1, 1, 1, 200, 100, 500),
       true, 5, 0, 0, 0},
      {"last slot as stored", FrameWith(10, 1, 1, 1, 0, 0, 0), MotionFrame{}, false, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const SpriteRef s = InterpolateSprite(c.frame, c.hasNext ? &c.next : nullptr, c.frameTime);
    EXPECT_EQ(s.alpha, c.alpha) << c.name;
    EXPECT_EQ(s.angle, c.angle) << c.name;
    EXPECT_EQ(s.shrink, c.shrink) << c.name;
    EXPECT_EQ(s.offsetX, 7) << c.name;
  }
}

// An object of motion 0 frame 0 whose picture is image, drawn by a fighter of the set.
GameObject& PlaceObject(MotionSet& set, int owner, kit::ImageHandle image) {
  set.motions[0].frames[0].sprite.image = image;
  set.motions[0].frames[0].duration = 10;
  GameObject& object = PlayerObjects[owner][0];
  object.active = 1;
  object.owner = owner;
  // With the shadow off, the checked pixels show only the picture; the shadow case turns it back
  // on.
  object.noShadow = 1;
  return object;
}

// The flash lands only on the picture's own pixels, whichever way it faces and however the
// screen shakes.
TEST_F(SpriteDrawTest, FlashIsConfinedToThePicture) {
  struct Case {
    int facing;
    int shakeX;
    uint8_t screenFixed;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 3, 0}, Case{1, 3, 1}}) {
    SetUpBattle(ModeVersusHumanBattle, 1);
    FillScreen(kBackground);
    // 8 x 6, the left half opaque grey, the right half clear.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) pixels.push_back(x < 4 ? 0xFF404040u : 0x00FFFFFFu);
    GameObject& object = PlaceObject(P1MotionSet, kOwnerP1, MakePicture(8, 6, pixels));
    object.facing = static_cast<uint8_t>(c.facing);
    object.flashColour = 1;
    object.screenFixed = c.screenFixed;
    Battle.shakeX = c.shakeX;
    DrawObject(P1MotionSet, object, 100, 200, Camera, 0);
    const int shift = c.screenFixed ? 0 : c.shakeX;
    // The 8 by 6 picture covers x 96 to 103 and y 197 to 202 around the anchor (100, 200). Facing
    // 0 puts the opaque half at 96 and facing 1 mirrors it to 100; the shake shifts it unless the
    // object is screen-fixed.
    const int opaqueLeft = (c.facing == 0 ? 96 : 100) + shift;
    for (int y = 190; y < 210; ++y) {
      for (int x = 85; x < 115; ++x) {
        const bool opaque = x >= opaqueLeft && x < opaqueLeft + 4 && y >= 197 && y < 203;
        // On the grey, the flash raises only red, from 0x40 to 0xA4; every other pixel of the 30
        // by 20 window stays background.
        ASSERT_EQ(PixelAt(x, y), opaque ? 0xA44040u : kBackground)
            << "facing " << c.facing << " shake " << c.shakeX << " at " << x << "," << y;
      }
    }
    Battle.shakeX = 0;
  }
}

TEST_F(SpriteDrawTest, StunBarColoursAndWidths) {
  struct Case {
    int stun;
    int posture;
    uint8_t ko;
    uint32_t colour;  // 0: no bar
  };
  // The colour changes between stun 10 and 11 (red to green) and between 30 and 31 (green to
  // cyan). Stun 0 or 500, a standing posture or a KO draw no bar.
  const Case cases[] = {{30, kPostureAirborne, 0, 0x64FF64}, {31, kPostureAirborne, 0, 0x64FFFF},
                        {10, kPostureAirborne, 0, 0xFF6464}, {11, kPostureAirborne, 0, 0x64FF64},
                        {500, kPostureAirborne, 0, 0},       {0, kPostureAirborne, 0, 0},
                        {30, kPostureStanding, 0, 0},        {30, kPostureAirborne, 1, 0}};
  for (const Case& c : cases) {
    SetUpBattle(ModeVersusHumanBattle, 1);
    FillScreen(kBackground);
    GameObject& object = PlaceObject(P1MotionSet, kOwnerP1, -1);
    P1MotionSet.motions[0].frames[0].posture = static_cast<uint8_t>(c.posture);
    object.stun = c.stun;
    object.ko = c.ko;
    DrawObject(P1MotionSet, object, 300, 300, Camera, 0);
    // The bar reaches 2·stun to each side of the anchor. Stun 30 covers x 240 to 359 over rows 320
    // to 324, with black in column 360 and in row 325 from x 241.
    const int e = 2 * c.stun;
    if (c.colour == 0) {
      // The picture handle is -1 and the shadow is off, so with no bar nothing lands at the
      // checked point.
      EXPECT_EQ(PixelAt(300, 322), kBackground) << c.stun;
      continue;
    }
    EXPECT_EQ(PixelAt(300 - e, 320), c.colour) << c.stun;
    EXPECT_EQ(PixelAt(300 + e - 1, 324), c.colour) << c.stun;
    EXPECT_EQ(PixelAt(300 - e - 1, 322), kBackground) << c.stun;
    EXPECT_EQ(PixelAt(300 + e, 322), 0u) << "the shadow one pixel right, stun " << c.stun;
    EXPECT_EQ(PixelAt(300, 325), 0u) << "and one pixel down, stun " << c.stun;
    EXPECT_EQ(PixelAt(300 + e + 1, 322), kBackground) << c.stun;
    EXPECT_EQ(PixelAt(300 - e, 325), kBackground) << c.stun;
  }
}

TEST_F(SpriteDrawTest, ShadowIsTheHalfDarkMirrorBelowTheGroundLine) {
  SetUpBattle(ModeVersusHumanBattle, 1);
  FillScreen(0xC86432);
  GameObject& object = PlaceObject(P1MotionSet, kOwnerP1, MakePicture(2, 2, {0xFFFFFFFF}));
  object.noShadow = 0;
  Camera.y = 0;
  DrawObject(P1MotionSet, object, 100, 400, Camera, 0);
  EXPECT_EQ(PixelAt(100, 400), 0xFFFFFFu) << "the picture";
  // The expected point fits a mirror about y 420, with the picture 20 rows above and the shadow 20
  // below. Each channel halves, so 0xC8 becomes 0x64.
  EXPECT_EQ(PixelAt(100, 440), 0x643219u) << "alpha 128 towards black";
  EXPECT_EQ(PixelAt(100, 420), 0xC86432u) << "nothing between them";
}

TEST_F(SpriteDrawTest, PairDrawsTheLowerPriorityFirstAndPlayerOneOnATie) {
  struct Case {
    int priority1, priority2;
    uint32_t top;
  };
  for (const Case& c : {Case{0, 0, 0xFF0000}, Case{1, 2, 0x0000FF}, Case{3, 2, 0xFF0000}}) {
    SetUpBattle(ModeVersusHumanBattle, 1);
    GameObject& p1 = PlaceObject(P1MotionSet, kOwnerP1, MakePicture(4, 4, {0xFFFF0000}));
    GameObject& p2 = PlaceObject(P2MotionSet, kOwnerP2, MakePicture(4, 4, {0xFF0000FF}));
    p1.x = p2.x = 200;
    p1.y = p2.y = 300;
    p1.drawPriority = c.priority1;
    p2.drawPriority = c.priority2;
    Camera.x = 50;
    DrawPair(p1, p2, Camera);
    // Camera x 50 puts world x 200 at screen x 150. The colour on top is the higher priority, and
    // red for player 1 on a tie.
    EXPECT_EQ(PixelAt(150, 300), c.top) << c.priority1 << " " << c.priority2;
  }
}

}  // namespace
