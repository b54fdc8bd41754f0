// The HUD's own state: knock-out flags, spark lifetimes, combo display and digit pops, the lamp
// pulse, and the life bars' pixels.
#include "game/hud.h"

#include <cstring>

#include "battle_fixture.h"
#include "game/resources.h"
#include "game/startup.h"

namespace {

using HudTest = BattleTest;

// Zeroes the combo display and the per-digit pop state; both are globals that keep their values
// across draws and across tests.
void ClearHudState() {
  std::memset(ComboDisplay, 0, sizeof ComboDisplay);
  std::memset(ComboDigitState, 0, sizeof ComboDigitState);
}

TEST_F(HudTest, LifeBelowZeroRaisesTheKnockOutFlags) {
  struct Case {
    int life1, life2;
    uint8_t ko1, ko2;
  };
  // A life of exactly 0 still stands; only a negative life raises ko, and each side is judged on
  // its own.
  for (const Case& c :
       {Case{0, 10000, 0, 0}, Case{-1, 5, 1, 0}, Case{20000, -3000, 0, 1}, Case{-1, -1, 1, 1}}) {
    SetUpBattle(ModeVersusHumanBattle, 2);
    GameObject& p1 = PlayerObjects[0][0];
    GameObject& p2 = PlayerObjects[1][0];
    p1.life = c.life1;
    p2.life = c.life2;
    DrawBattleHud(Battle, p1, p2);
    EXPECT_EQ(p1.ko, c.ko1) << c.life1;
    EXPECT_EQ(Battle.koP1, c.ko1) << c.life1;
    EXPECT_EQ(p2.ko, c.ko2) << c.life2;
    EXPECT_EQ(Battle.koP2, c.ko2) << c.life2;
  }
}

TEST_F(HudTest, LifeBarsShrinkTowardsTheCentreOverTheRedBackdrop) {
  SetUpBattle(ModeVersusHumanBattle, 2);
  HudImages[HudLifeRed] = MakePicture(4, 4, {0xFFFF0000});
  HudImages[HudLife] = MakePicture(4, 4, {0xFF00FF00});
  GameObject& p1 = PlayerObjects[0][0];
  GameObject& p2 = PlayerObjects[1][0];
  p1.life = 5000;  // 130 px
  p2.life = -500;  // none
  DrawBattleHud(Battle, p1, p2);
  // Player 1's span runs from x 38 to 297, which is 260 pixels, and the bar keeps its centre end:
  // 130 green pixels fill 168 to 297, and red shows from 167 out to 38.
  EXPECT_EQ(PixelAt(297, 45), 0x00FF00u);
  EXPECT_EQ(PixelAt(168, 45), 0x00FF00u);
  EXPECT_EQ(PixelAt(167, 45), 0xFF0000u);
  EXPECT_EQ(PixelAt(38, 45), 0xFF0000u);
  EXPECT_EQ(PixelAt(342, 45), 0xFF0000u) << "player 2 has no life bar left";
  EXPECT_EQ(PixelAt(601, 45), 0xFF0000u);
  HudImages[HudLifeRed] = HudImages[HudLife] = -1;
}

TEST_F(HudTest, SparksLiveTheirDurationAndLevelZeroShowsNothing) {
  struct Case {
    int level;
    bool shows;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
    FillScreen(0);
    HitmarkImage = MakePicture(16, 16, {0xFF808080});
    Camera = CameraState{};
    HitSpark spark{1, 200, 200, 0, 0, 10, c.level};
    // Each draw advances the spark; it stays active through its tenth draw, and the eleventh
    // clears it with the tick at 11.
    for (int frame = 1; frame <= 10; ++frame) {
      DrawHitSpark(spark);
      EXPECT_EQ(spark.active, 1) << "frame " << frame;
    }
    DrawHitSpark(spark);
    EXPECT_EQ(spark.active, 0);
    EXPECT_EQ(spark.tick, 11);
    FillScreen(0);
    spark = HitSpark{1, 200, 200, 45, 0, 10, c.level};
    DrawHitSpark(spark);
    // Only the spark's centre pixel is checked: level 0 leaves it black, and levels 1 and 2 draw
    // over it.
    EXPECT_EQ(PixelAt(200, 200) != 0, c.shows) << "level " << c.level;
    HitmarkImage = -1;
  }
  // Level 1 scales by 1.3, levels 2 and 4 both by 2.0, and a negative level by 0.
  EXPECT_FLOAT_EQ(HitSparkScale(1), 1.3f);
  EXPECT_FLOAT_EQ(HitSparkScale(2), 2.0f);
  EXPECT_FLOAT_EQ(HitSparkScale(4), 2.0f);
  EXPECT_FLOAT_EQ(HitSparkScale(-1), 0.0f);
}

TEST_F(HudTest, ComboDisplayShowsFromTwoHitsForSixtyOneFrames) {
  SetUpBattle(ModeVersusHumanBattle, 2);
  ClearHudState();
  GameObject& p1 = PlayerObjects[0][0];
  GameObject& p2 = PlayerObjects[1][0];
  p2.comboHits = 1;
  p2.comboDamage = 800;
  // One hit keeps the counter hidden, yet the damage, 800, is already copied into the display.
  DrawBattleHud(Battle, p1, p2);
  EXPECT_EQ(ComboDisplay[1].comboVisible, 0) << "a single hit shows nothing";
  EXPECT_EQ(ComboDisplay[1].shownDamage, 800);
  p2.comboHits = 2;
  int visibleFrames = 0;
  for (int frame = 0; frame < 80; ++frame) {
    DrawBattleHud(Battle, p1, p2);
    visibleFrames += ComboDisplay[1].comboVisible;
  }
  EXPECT_EQ(visibleFrames, 60) << "drawn 61 times, off after the last";
  EXPECT_EQ(ComboDisplay[0].comboVisible, 0);
  p2.comboHits = 0;
  p2.comboDamage = 0;
  DrawBattleHud(Battle, p1, p2);
  EXPECT_EQ(ComboDisplay[1].shownDamage, 800) << "the last damage stays";
  p2.comboHits = 3;
  DrawBattleHud(Battle, p1, p2);
  EXPECT_EQ(ComboDisplay[1].comboVisible, 1);
  // With nextPhase at 1 the display is cleared and refilled from the fighter in the same draw, so
  // shown hits read 3, then 0 once comboHits drops.
  Battle.nextPhase = 1;
  DrawBattleHud(Battle, p1, p2);
  EXPECT_EQ(ComboDisplay[1].shownHits, 3) << "taken afresh from the fighter after the clear";
  p2.comboHits = 0;
  DrawBattleHud(Battle, p1, p2);
  EXPECT_EQ(ComboDisplay[1].comboVisible, 0) << "the round start wait clears the display";
  EXPECT_EQ(ComboDisplay[1].shownHits, 0);
}

TEST_F(HudTest, ChangedDigitsPopForFiveFrames) {
  ClearHudState();
  DrawComboDigits(0, 12, 0, 0);  // ones and tens change from 0, hundreds stay 0
  // Index 0 is the ones digit, 1 the tens and 2 the hundreds; a changed digit starts at 5, and an
  // unchanged one reads -1.
  EXPECT_EQ(ComboDigitState[0][0].popTimer, 5);
  EXPECT_EQ(ComboDigitState[0][1].popTimer, 5);
  EXPECT_EQ(ComboDigitState[0][2].popTimer, -1);
  for (int frame = 2; frame <= 5; ++frame) DrawComboDigits(0, 12, 0, 0);
  EXPECT_EQ(ComboDigitState[0][0].popTimer, 1) << "fifth frame still pops";
  // The sixth draw leaves 0, not the -1 of an unchanged digit.
  DrawComboDigits(0, 12, 0, 0);
  EXPECT_EQ(ComboDigitState[0][0].popTimer, 0);
  // From 12 to 13 only the ones change, so they pop again and the tens go to -1.
  DrawComboDigits(0, 13, 0, 0);
  EXPECT_EQ(ComboDigitState[0][0].popTimer, 5);
  EXPECT_EQ(ComboDigitState[0][1].popTimer, -1);
  ClearHudState();
  // The ones, tens and hundreds of 1000 are all 0, as in the cleared state, so none counts as
  // changed.
  DrawComboDigits(1, 1000, 0, 0);
  for (const ComboDigit& digit : ComboDigitState[1]) {
    EXPECT_EQ(digit.lastDigit, 0);
    EXPECT_EQ(digit.popTimer, -1) << "a thousand hits show three zeros, none popping";
  }
}

TEST_F(HudTest, LampPulseClimbsSlowlyToAHundredThenBreathes) {
  GaugePulse = 0;
  GaugePulseStep = 1;
  const GameObject fighter{};
  // From 0 with step 1, a hundred calls land exactly on 100.
  for (int call = 0; call < 100; ++call) DrawGauges(fighter, fighter);
  EXPECT_EQ(GaugePulse, 100);
  for (int call = 0; call < 200; ++call) DrawGauges(fighter, fighter);
  EXPECT_EQ(GaugePulse, 100) << "200 frames later the same phase";
  for (int call = 0; call < 1000000; ++call) DrawGauges(fighter, fighter);
  EXPECT_EQ(GaugePulse, 100) << "and it never runs away";
}

}  // namespace
