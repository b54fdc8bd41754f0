// World rectangles, clash lists, pushing apart, the screen limits and the pair hit test.
#include "rules_fixture.h"

namespace {

// Builds a WorldRect from left, top, right, bottom, narrowing each value to int16_t.
WorldRect R(int l, int t, int r, int b) {
  return {static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
          static_cast<int16_t>(b)};
}

// Keeps the fine position and the whole-pixel x in step. These tests use posX in thousandths of a
// pixel, so 46000 gives x 46.
void Place(GameObject& object, float posX) {
  object.posX = posX;
  object.x = WholePixels(posX);
}

TEST(Boxes, OverlapDepthIsStrictAndSided) {
  struct Case {
    WorldRect a, b;
    int flag, depth;
  };
  // Flag 0 measures a.right - b.left (10 - 7 = 3), and flag 1 gives the negative of b.right -
  // a.left (-(10 - 7) = -3). Edges that only touch give 0, and so does a rectangle with no width
  // and no height. A rectangle with no height still counts, as in the last case: 10 - 0 = 10.
  const Case cases[] = {
      {R(0, 0, 10, 10), R(7, 0, 20, 10), 0, 3},
      {R(7, 0, 20, 10), R(0, 0, 10, 10), 1, -3},
      {R(0, 0, 10, 10), R(10, 0, 20, 10), 0, 0},  // touching edges
      {R(0, 0, 10, 10), R(0, 10, 10, 20), 0, 0},
      {R(5, 5, 5, 5), R(0, 0, 10, 10), 0, 0},  // empty
      {R(0, 0, 10, 10), R(5, 5, 5, 5), 1, 0},
      {R(0, 0, 10, 0), R(0, -5, 10, 5), 0, 10},  // a line is not empty
  };
  for (const Case& c : cases) EXPECT_EQ(BoxOverlapDepth(c.a, c.b, c.flag), c.depth);
}

TEST(Boxes, WorldRectMirrorsForObjectsFacingLeft) {
  GameObject object{};
  object.x = 100;
  object.y = 420;
  Box box;
  SetBox(box, 10, -80, 40, -20);
  const WorldRect right = ToWorldRect(box, object);
  EXPECT_EQ(right.left, 110);
  EXPECT_EQ(right.right, 140);
  EXPECT_EQ(right.top, 340);
  EXPECT_EQ(right.bottom, 400);
  object.facing = 1;
  // Facing 1 mirrors the box about x. Left becomes x - box.right (100 - 40 = 60) and right becomes
  // x - box.left (90), while the vertical edges stay the same.
  const WorldRect left = ToWorldRect(box, object);
  EXPECT_EQ(left.left, 60);
  EXPECT_EQ(left.right, 90);
  EXPECT_EQ(left.top, 340);
}

TEST_F(RulesTest, ClashListsAddTestAgainstTheOtherSideAndClear) {
  // A side adds to its own list, and a test from the other side looks at that list. Here side 1's
  // rectangle overlaps the one side 0 added.
  EXPECT_EQ(UpdateClashList(0, kClashAdd, R(0, 0, 10, 10)), 0);
  EXPECT_EQ(UpdateClashList(1, kClashTest, R(5, 5, 15, 15)), 1);
  EXPECT_EQ(UpdateClashList(0, kClashTest, R(5, 5, 15, 15)), 0) << "own list is not tested";
  EXPECT_EQ(UpdateClashList(1, kClashTest, R(10, 0, 20, 10)), 0) << "touching";
  EXPECT_EQ(UpdateClashList(1, kClashTest, R(5, 5, 5, 5)), 0) << "empty";
  // Operation 4 is none of the known ones, and it reports no clash.
  EXPECT_EQ(UpdateClashList(1, 4, R(5, 5, 15, 15)), 0) << "unknown operation";
  // After the clear made from side 1, list 0 holds nothing and the same test no longer hits.
  EXPECT_EQ(UpdateClashList(1, kClashClear, R(0, 0, 0, 0)), 0);
  EXPECT_EQ(ClashLists[0].count, 0);
  EXPECT_EQ(UpdateClashList(1, kClashTest, R(5, 5, 15, 15)), 0);
}

TEST_F(RulesTest, ClashListDropsRectanglesPastSixtyFour) {
  // The rectangles sit at i*10 to i*10+5. Rectangle 63 spans 630 to 635 and is kept; rectangle 64
  // spans 640 to 645 and is past the cap of kClashRectsPerSide.
  for (int i = 0; i < 70; ++i) UpdateClashList(1, kClashAdd, R(i * 10, 0, i * 10 + 5, 5));
  EXPECT_EQ(ClashLists[1].count, kClashRectsPerSide);
  EXPECT_EQ(UpdateClashList(0, kClashTest, R(631, 0, 634, 5)), 1);
  EXPECT_EQ(UpdateClashList(0, kClashTest, R(641, 0, 644, 5)), 0) << "the 65th was dropped";
}

TEST_F(RulesTest, PushSplitsTheOverlapAndTruncatesWholePixels) {
  // The camera is moved far left so that the screen limits do not clamp these negative positions.
  Camera.x = -600;
  Place(p1, -268000.0f);
  Place(p2, -231000.0f);  // bodies overlap by 3 px
  PushApart(p1, p2, set1, set2);
  // Each fighter takes half of the 3 px overlap, 1.5 px. Whole pixels truncate toward zero, so
  // -269.5 becomes -269 and -229.5 becomes -229.
  EXPECT_EQ(p1.posX, -269500.0f);
  EXPECT_EQ(p2.posX, -229500.0f);
  EXPECT_EQ(p1.x, -269);
  EXPECT_EQ(p2.x, -229);
  // The order of the pair is swapped, and bodies left exactly touching are not moved.
  PushApart(p2, p1, set2, set1);
  EXPECT_EQ(p1.posX, -269500.0f) << "bodies that only touch stay";
}

TEST_F(RulesTest, PushAtTheSamePlaceMovesTheFasterTowardsTheCentre) {
  struct Case {
    int vel1, vel2;
    bool beingHit, guarding;
    float want1, want2;
  };
  // From the same spot, the fighter with the larger absolute speed ends at 320000, whichever way
  // it moves. With equal speeds, or with player 1 being hit or guarding, player 1 ends at 280000
  // instead.
  const Case cases[] = {
      {5, 2, false, false, 320000.0f, 280000.0f},
      {-5, 2, false, false, 320000.0f, 280000.0f},
      {2, 2, false, false, 280000.0f, 320000.0f},
      {5, 2, true, false, 280000.0f, 320000.0f},
      {5, 2, false, true, 280000.0f, 320000.0f},
  };
  for (const Case& c : cases) {
    // SetUp is rerun for each case so that the fighters, the camera and the flags start over.
    SetUp();
    Place(p1, 300000.0f);
    Place(p2, 300000.0f);
    p1.velX = static_cast<int16_t>(c.vel1);
    p2.velX = static_cast<int16_t>(c.vel2);
    p1.beingHit = c.beingHit;
    p1.guarding = c.guarding;
    PushApart(p1, p2, set1, set2);
    EXPECT_EQ(p1.posX, c.want1) << c.vel1 << " " << c.beingHit << c.guarding;
    EXPECT_EQ(p2.posX, c.want2);
  }
}

TEST_F(RulesTest, PushKeepsFightersOnScreenAndBesideOneAtTheEdge) {
  // Empty body boxes mean that only the screen limits and the at-edge placement move the fighters.
  set1.motions[0].frames[0].bodyBox = Box{};
  set2.motions[0].frames[0].bodyBox = Box{};
  Place(p1, 30000.0f);
  Place(p2, 40000.0f);
  PushApart(p1, p2, set1, set2);
  // Player 1 already sits exactly on the left limit, so it stays there and is flagged at the edge,
  // and player 2 is moved out to 46000.
  EXPECT_EQ(p1.posX, 30000.0f) << "exactly on the limit stays";
  EXPECT_TRUE(p1.atScreenEdge);
  EXPECT_EQ(p2.posX, 46000.0f);
  EXPECT_EQ(p2.x, 46);

  // With the camera at 100, player 2 is clamped to 710000. The fighter beside it may go no further
  // right than 694000, so 690000 stays and 700000 is pulled back to 694000.
  Camera.x = 100;
  Place(p1, 690000.0f);
  Place(p2, 720000.0f);
  p1.atScreenEdge = 0;
  PushApart(p2, p1, set2, set1);
  EXPECT_EQ(p2.posX, 710000.0f);
  EXPECT_EQ(p1.posX, 690000.0f) << "the right limit beside is camera x + 594";
  Place(p1, 700000.0f);
  PushApart(p2, p1, set2, set1);
  EXPECT_EQ(p1.posX, 694000.0f);
}

TEST_F(RulesTest, PushChangesNothingWhileFrozenAndDoesNotPushTheCaught) {
  Place(p1, 300000.0f);
  Place(p2, 320000.0f);
  p1.atScreenEdge = 1;
  // While everything is frozen, no position and no edge flag changes.
  Battle.freezeAll = 1;
  PushApart(p1, p2, set1, set2);
  EXPECT_EQ(p1.posX, 300000.0f);
  EXPECT_TRUE(p1.atScreenEdge) << "not even the edge flags";
  Battle.freezeAll = 0;
  // A caught fighter is still clamped to the screen, here to 610000, but it does not push player
  // 1, and player 1's edge flag is cleared.
  p2.caught = 1;
  Place(p2, 650000.0f);
  PushApart(p1, p2, set1, set2);
  EXPECT_EQ(p2.posX, 610000.0f) << "clamped";
  Place(p2, 320000.0f);
  PushApart(p1, p2, set1, set2);
  EXPECT_EQ(p1.posX, 300000.0f) << "not pushed";
  EXPECT_FALSE(p1.atScreenEdge);
}

class HitDetection : public RulesTest {
 protected:
  // Player 2 stands at 300 px, and both sets give frame 0 the same hurt box, 40 px wide and 80 px
  // tall above the feet.
  void SetUp() override {
    RulesTest::SetUp();
    Place(p2, 300000.0f);  // hurt box 280..320 x 340..420, body clear of player 1's
    SetBox(set2.motions[0].frames[0].hurtBoxes[0], -20, -80, 20, 0);
    SetBox(set1.motions[0].frames[0].hurtBoxes[0], -20, -80, 20, 0);
  }
};

TEST_F(HitDetection, HitPointLiesInTheLastOverlap) {
  Arm(p1, set1, 50).damage = 100;
  MotionFrame& defender = set2.motions[0].frames[0];
  SetBox(defender.hurtBoxes[0], -20, -80, 20, -66);  // overlap y 350..354
  SetBox(defender.hurtBoxes[1], -20, -60, 20, -40);  // overlap y 360..370
  // The round is repeated 20 times so that any spread in where the spark lands is caught by the
  // bounds. The spark must fall within the second hurt box's overlap, not the first. A damage of
  // 100 takes life from 10000 to 9900 and spends the single hit.
  for (int round = 0; round < 20; ++round) {
    SetUp();
    SetBox(defender.hurtBoxes[0], -20, -80, 20, -66);
    SetBox(defender.hurtBoxes[1], -20, -60, 20, -40);
    Arm(p1, set1, 50).damage = 100;
    DetectHits(p1, p2);
    ASSERT_TRUE(HitSparks[0].active);
    EXPECT_GE(HitSparks[0].x, 280);
    EXPECT_LE(HitSparks[0].x, 320);
    EXPECT_GE(HitSparks[0].y, 360);
    EXPECT_LE(HitSparks[0].y, 370);
    EXPECT_EQ(p2.life, 9900);
    EXPECT_EQ(p1.hitsLeft, 0);
  }
}

TEST_F(HitDetection, SidesAreSkippedOrThePairEnds) {
  struct Case {
    const char* what;
    bool p1Throw, p2Attacks, p2Throw;
    int p1Hits, p2StrikeInvuln, p2ThrowInvuln, p1StrikeInvuln;
    bool p2NoJuggle;
    bool wantP2Hit, wantP1Hit;
  };
  // Columns: whether player 1 throws, whether player 2 attacks and throws, player 1's hits, the
  // invulnerability counts, player 2's juggle flag, then the expected hits. Strike invulnerability
  // on the defender ends the pair, so the defender's own attack is not tested. A throw beats a
  // strike, and two throws cancel.
  const Case cases[] = {
      {"both strikes trade", false, true, false, 1, 0, 0, 0, false, true, true},
      {"no hits left", false, false, false, 0, 0, 0, 0, false, false, false},
      {"defender out of juggles", false, true, false, 1, 0, 0, 0, true, false, true},
      {"strike invulnerable ends the pair", false, true, false, 1, 1, 0, 0, false, false, false},
      {"throw invulnerable lets a strike in", false, false, false, 1, 0, 3, 0, false, true, false},
      {"throw meets throw invulnerable", true, false, false, 1, 0, 3, 0, false, false, false},
      {"player 1 invulnerable: its own attack is tested", false, true, false, 1, 0, 0, 1, false,
       true, false},
      {"an active throw beats a strike", false, true, true, 1, 0, 0, 0, false, false, true},
      {"two throws cancel", true, true, true, 1, 0, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Arm(p1, set1, 50, c.p1Hits).isThrow = c.p1Throw;
    if (c.p2Attacks) Arm(p2, set2, 51).isThrow = c.p2Throw;
    p2.strikeInvuln = c.p2StrikeInvuln;
    p2.throwInvuln = c.p2ThrowInvuln;
    p1.strikeInvuln = c.p1StrikeInvuln;
    p2.noJuggle = c.p2NoJuggle;
    DetectHits(p1, p2);
    EXPECT_EQ(p2.beingHit, c.wantP2Hit) << c.what;
    EXPECT_EQ(p1.beingHit, c.wantP1Hit) << c.what;
  }
}

TEST_F(HitDetection, PostureMissesByTheDefendersFrame) {
  // Postures 0, 1 and 2 pair with the standing, air and crouching miss flags. The hit lands unless
  // the flag set matches the defender's frame posture.
  for (int posture = 0; posture < 3; ++posture) {
    for (int miss = 0; miss < 3; ++miss) {
      SetUp();
      AttackBlock& attack = Arm(p1, set1, 50);
      attack.missStanding = miss == 0;
      attack.missAir = miss == 1;
      attack.missCrouching = miss == 2;
      set2.motions[0].frames[0].posture = static_cast<uint8_t>(posture);
      DetectHits(p1, p2);
      EXPECT_EQ(p2.beingHit, posture != miss) << posture << " " << miss;
    }
  }
}

TEST_F(HitDetection, NothingForAnInactiveObjectAndNoDamageFollowsTheKnockOut) {
  Arm(p1, set1, 50).damage = 100;
  p2.active = 0;
  // An inactive defender takes nothing, and the attacker keeps its hit.
  DetectHits(p1, p2);
  EXPECT_EQ(p1.hitsLeft, 1);
  p2.active = 1;
  // After the attacker is knocked out, the hit still lands on player 2, but it is marked as no
  // damage and life stays at 10000.
  p1.ko = 1;
  DetectHits(p1, p2);
  EXPECT_TRUE(p2.noDamage);
  EXPECT_FALSE(p1.noDamage);
  EXPECT_EQ(p2.life, 10000);
  EXPECT_TRUE(p2.beingHit);
}

TEST_F(HitDetection, ClashBoxesAreAddedOncePerPair) {
  // Player 1's standing frame has two clash boxes. Two pairs tested, one with player 2 and one
  // with player 2's child, put 2 x 2 = 4 rectangles in list 0, and list 1 stays empty.
  Build(set1, kMotionStand).Frame(10, 2, 0).Free().Clash(0, -80, 30, -40).Clash(0, -40, 30, 0);
  GameObject& child = Child(kOwnerP2, 40);
  child.x = 600;
  DetectHits(p1, p2);
  DetectHits(p1, child);
  EXPECT_EQ(ClashLists[0].count, 4);
  EXPECT_EQ(ClashLists[1].count, 0);
  EXPECT_EQ(UpdateClashList(1, kClashTest, R(225, 350, 230, 360)), 1);
}

TEST_F(HitDetection, ShakeFollowsTheStopUnlessThePairEndedEarly) {
  // With no attack, a shake already running (3 frames) is set to the hit stop of 7, and a shake at
  // 0 stays 0.
  p1.shake.frames = 3;
  p1.hitStop = 7;
  p2.shake.frames = 0;
  p2.hitStop = 4;
  DetectHits(p1, p2);
  EXPECT_EQ(p1.shake.frames, 7);
  EXPECT_EQ(p2.shake.frames, 0);
  p1.shake.frames = 3;
  Arm(p1, set1, 50);
  // Strike invulnerability ends the pair before the shake is updated, so it stays at 3.
  p2.strikeInvuln = 1;
  DetectHits(p1, p2);
  EXPECT_EQ(p1.shake.frames, 3);
}

TEST_F(HitDetection, SpawnedObjectsMeetOnlyTheOtherFighter) {
  // Player 1's own attack has no hits left, so player 2 can only be hit by player 1's shot.
  Arm(p1, set1, 50, 0);
  GameObject& shot1 = Child(kOwnerP1, 50);
  Place(shot1, 220000.0f);
  shot1.hitsLeft = 1;
  GameObject& shot2 = Child(kOwnerP2, 51);
  Arm(shot2, set2, 51);
  Place(shot2, 230000.0f);  // its box reaches player 1's fighter and overlaps player 1's shot
  shot2.facing = 1;
  // Each shot spends its single hit on the opposing fighter, and neither shot is hit, even though
  // shot 2 overlaps shot 1.
  DetectAllHits();
  EXPECT_TRUE(p2.beingHit);
  EXPECT_TRUE(p1.beingHit);
  EXPECT_EQ(shot1.hitsLeft, 0);
  EXPECT_EQ(shot2.hitsLeft, 0);
  EXPECT_FALSE(shot1.beingHit || shot2.beingHit);
}

}  // namespace
