/*
 * Draws the battle HUD and keeps the per-frame state behind its animations. DrawBattleHud turns
 * each fighter's life into a bar, raising the knock-out flags on the way. It then reads comboHits
 * and comboDamage into ComboDisplay and draws each side's fading combo counter. DrawGauges and
 * DrawHitSpark are separate entry points for the super gauges and the sparks that hit resolution
 * fills. ComboDisplay, ComboDigitState and the gauge pulse are advanced by the drawing calls
 * themselves, so calling one twice in a frame speeds its animation.
 */
#include "game/hud.h"

#include <cmath>
#include <cstdio>

#include "game/font.h"
#include "game/input_history.h"
#include "game/resources.h"
#include "game/settings.h"
#include "game/sprite_draw.h"
#include "game/startup.h"
#include "kit/draw.h"

ComboDisplaySide ComboDisplay[2];
// Each digit place remembers its last digit so a change can make it pop.
ComboDigit ComboDigitState[2][3];
int32_t GaugePulse = 0;
int32_t GaugePulseStep = 1;

namespace {

// For example, a life of 5000 out of 10000 gives a 130 px bar.
constexpr int kLifeBarLength = 260;
constexpr int kGaugeBarLength = 138;
// Each 2500 gauge lights one stock lamp, up to four.
constexpr int kGaugeStock = 2500;
constexpr int kFullValue = 10000;
// Lamps past this many would all lie off the screen; a replay file may ask for any number.
constexpr int kMostRoundLamps = 16;

// The pulse's phase repeats every 400 steps; keeping it below 500 changes no lamp and lets the
// game run for ever without the counter overflowing.
constexpr int32_t kPulsePeriod = 400;

void Quad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, kit::ImageHandle image) {
  kit::DrawImageQuad(x1, y1, x2, y2, x3, y3, x4, y4, image, 1);
}

// Below 100 the step toggles between 1 and 0 on each call, so the pulse climbs 2 every other call.
// From 100 on the step stays 1 and it climbs 2 per call, wrapping from 500 back to 100.
int PulseParam() {
  if (GaugePulse < 100) GaugePulseStep = 1 - GaugePulseStep;
  GaugePulse += 2 * GaugePulseStep;
  if (GaugePulse >= 100 + kPulsePeriod) GaugePulse -= kPulsePeriod;
  return 200 + EaseOut(55, GaugePulse);
}

// Lamp k lights at 2500 × k and sits at firstX + stepX × k. For player 1 (227, −35) the lamps fall
// at x 192, 157, 122 and 87.
void DrawStockLamps(int gauge, int firstX, int stepX, int lampParam) {
  kit::SetBlendMode(kit::kBlendAdd, lampParam);
  for (int k = 1; k <= 4; ++k) {
    if (gauge >= kGaugeStock * k) kit::DrawImage(firstX + stepX * k, 451, HudImages[HudSpGE], 1);
  }
  kit::SetBlendMode(kit::kBlendNone, 0);
}

int LifeLength(GameObject& fighter, uint8_t& koFlag) {
  if (fighter.life < 0) {
    fighter.ko = 1;
    koFlag = 1;
  }
  // The product is taken in 64 bits so a large life cannot overflow it. A negative length is shown
  // as an empty bar.
  const int length =
      static_cast<int>(static_cast<int64_t>(fighter.life) * kLifeBarLength / kFullValue);
  return length < 0 ? 0 : length;
}

void DrawLifeBars(int length1, int length2) {
  kit::DrawImage(0, 0, HudImages[HudGuage], 1);
  kit::DrawImageMirrored(320, 0, HudImages[HudGuage], 1);
  // The red bar always spans the full 260 px. The life bar is anchored at the centre side: x 298
  // for player 1, growing left, and x 342 for player 2, growing right.
  Quad(38, 37, 298, 37, 298, 54, 38, 54, HudImages[HudLifeRed]);
  Quad(298 - length1, 37, 298, 37, 298, 54, 298 - length1, 54, HudImages[HudLife]);
  Quad(602, 37, 342, 37, 342, 54, 602, 54, HudImages[HudLifeRed]);
  Quad(342, 37, 342 + length2, 37, 342 + length2, 54, 342, 54, HudImages[HudLife]);
}

void DrawRoundLamps(const BattleState& state) {
  if (GameMode == ModeTrainingBattle) return;
  // Training shows no lamps. A replay shows the replay's rounds to win, and lamps beyond 16 are
  // dropped.
  int lamps = GameMode == ModeReplayBattle ? Replay.roundsToWin : RoundsToWin;
  if (lamps > kMostRoundLamps) lamps = kMostRoundLamps;
  for (int i = 0; i < lamps; ++i) {
    // Lamp i lights once that side has won at least i + 1 rounds; player 1's lamps step left from
    // 265 and player 2's step right from 363.
    const bool won1 = state.roundWinsP1 >= i + 1, won2 = state.roundWinsP2 >= i + 1;
    kit::DrawImageMirrored(265 - 20 * i, 65, HudImages[won1 ? HudPoint1 : HudPoint0], 1);
    kit::DrawImageMirrored(363 + 20 * i, 65, HudImages[won2 ? HudPoint1 : HudPoint0], 1);
  }
}

void DrawFps() {
  char text[32];
  // A frame rate of 0 is shown as 60.
  std::snprintf(text, sizeof text, "%2d", Fps == 0 ? 60 : Fps);
  DrawFontText(320, 30, text, AlignCentre, 1.0f);
}

void DrawNamesAndTallies(const GameObject& fighter1, const GameObject& fighter2) {
  DrawFontText(60, 0, fighter1.name, AlignLeft, 1.0f);
  DrawFontText(580, 0, fighter2.name, AlignRight, 1.0f);
  if (GameMode != ModeVersusHumanBattle) return;
  char text[32];
  std::snprintf(text, sizeof text, "%dwin", MatchWins[0]);
  DrawFontText(280, 2, text, AlignRight, 1.0f);
  std::snprintf(text, sizeof text, "%dwin", MatchWins[1]);
  DrawFontText(360, 0, text, AlignLeft, 1.0f);
}

void ClearComboDigits(int side) {
  for (ComboDigit& digit : ComboDigitState[side]) digit = ComboDigit{};
}

// A next phase of 1 clears both sides. A comboHits of exactly 1 sets shownHits to 1 without
// showing anything, so a fresh combo's second hit always differs from it and restarts the 60-frame
// display. A zero comboDamage keeps the last damage on screen.
void UpdateCombo(const BattleState& state, const GameObject* fighters[2]) {
  if (state.nextPhase == 1) {
    for (int side = 0; side < 2; ++side) {
      ComboDisplay[side].comboVisible = 0;
      ComboDisplay[side].shownHits = 0;
      ComboDisplay[side].displayTimer = 0;
      ClearComboDigits(side);
    }
  }
  for (int side = 0; side < 2; ++side) {
    ComboDisplaySide& shown = ComboDisplay[side];
    const GameObject& fighter = *fighters[side];
    if (fighter.comboHits == 1) shown.shownHits = 1;
    if (fighter.comboHits >= 2 && fighter.comboHits != shown.shownHits) {
      shown.shownHits = fighter.comboHits;
      shown.displayTimer = 60;
      shown.comboVisible = 1;
      ClearComboDigits(side);
    }
    if (fighter.comboDamage != 0) shown.shownDamage = fighter.comboDamage;
  }
}

void DrawComboSide(int side, int hitX, int digitsX, int damageX) {
  kit::SetBlendMode(kit::kBlendNone, 0);
  ComboDisplaySide& shown = ComboDisplay[side];
  if (!shown.comboVisible || shown.shownHits < 2) return;
  // The fade starts once more than 75% of the 60 frames are used. For example, a timer of 15 gives
  // 76.7% used and an alpha of about 238.
  const double used = (61 - shown.displayTimer) * 100 / 60.0;
  if (used > 75)
    kit::SetBlendMode(kit::kBlendAlpha, static_cast<int>(255 - (used - 75) / 25 * 255));
  // The timer drops once per draw, and the counter hides once it goes below 0.
  if (--shown.displayTimer < 0) shown.comboVisible = 0;
  kit::DrawImage(hitX, 100, HudImages[HudHit], 1);
  DrawComboDigits(side, shown.shownHits, digitsX, 87);
  char text[32];
  std::snprintf(text, sizeof text, "%04d Damage", shown.shownDamage);
  DrawFontText(damageX, 150, text, AlignRight, 1.0f);
}

}  // namespace

// Level 0 or below scales the spark to nothing.
float HitSparkScale(int level) {
  if (level == 1) return 1.3f;
  if (level >= 2) return 2.0f;  // the heavier levels 3 and 4 show as large as level 2
  return 0.0f;
}

void DrawHitSpark(HitSpark& spark) {
  // The tick advances even for an inactive spark, so a spark ends after duration draws.
  if (++spark.tick > spark.duration) {
    spark.active = 0;
    return;
  }
  if (!spark.active) return;
  int width = 0, height = 0;
  kit::GetImageSize(HitmarkImage, &width, &height);
  const float progress = static_cast<float>(spark.tick) / static_cast<float>(spark.duration);
  const float scale = HitSparkScale(spark.level);
  int corners[8];
  for (int k = 0; k < 4; ++k) {
    const float radians = static_cast<float>(spark.angle + 90 * k) * kRadiansPerDegree;
    // Corners 0 and 2 shrink while 1 and 3 stretch as the spark ages. At half its life they sit at
    // 0.5 and 1.5 times the half image size.
    const float factor = k % 2 == 0 ? 1.0f - progress : 1.0f + progress;
    corners[2 * k] =
        static_cast<int>(std::cos(radians) * static_cast<float>(width / 2) * factor * scale +
                         static_cast<float>(spark.x - Camera.x));
    corners[2 * k + 1] =
        static_cast<int>(std::sin(radians) * static_cast<float>(height / 2) * factor * scale +
                         static_cast<float>(spark.y - Camera.y));
  }
  kit::SetBlendMode(kit::kBlendAdd, 200);
  kit::DrawImageQuad(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5],
                     corners[6], corners[7], HitmarkImage, 1);
  kit::SetBlendMode(kit::kBlendNone, 0);
}

void DrawComboDigits(int side, int value, int x, int y) {
  // Always draws three places, ones at x + 114, tens at x + 76 and hundreds at x + 38, with
  // leading zeros. A changed digit uses the first image set for 5 draws. Negative values draw the
  // absolute digit.
  for (int place = 0; place < 3; ++place) {
    ComboDigit& digit = ComboDigitState[side][place];
    const int d = value % 10;
    if (d != digit.lastDigit) digit.popTimer = 6;
    --digit.popTimer;
    const kit::ImageHandle* images = digit.popTimer > 0 ? ComboDigitImages0 : ComboDigitImages1;
    kit::DrawImage(x + 114 - 38 * place, y, images[d < 0 ? -d : d], 1);
    digit.lastDigit = d;
    value /= 10;
  }
}

void DrawGauges(const GameObject& fighter1, const GameObject& fighter2) {
  // 138 px per 10000 gauge. Player 1's bar grows left from 224 and player 2's grows right from
  // 416; the frame image is drawn over both bars.
  const int length1 =
      static_cast<int>(static_cast<int64_t>(fighter1.gauge) * kGaugeBarLength / kFullValue);
  const int length2 =
      static_cast<int>(static_cast<int64_t>(fighter2.gauge) * kGaugeBarLength / kFullValue);
  // Read once per call so both sides' lamps pulse together.
  const int lampParam = PulseParam();
  Quad(224, 450, 224 - length1, 450, 224 - length1, 464, 224, 464, HudImages[HudSpG]);
  DrawStockLamps(fighter1.gauge, 227, -35, lampParam);
  Quad(416, 450, 416 + length2, 450, 416 + length2, 464, 416, 464, HudImages[HudSpG]);
  DrawStockLamps(fighter2.gauge, 381, 35, lampParam);
  kit::DrawImage(0, 0, HudImages[HudGuageF], 1);
  kit::DrawImageMirrored(320, 0, HudImages[HudGuageF], 1);
  kit::DrawImage(226, 449, HudImages[fighter1.gauge >= kFullValue ? HudSpChance1 : HudSpChance0],
                 1);
  kit::DrawImage(363, 449, HudImages[fighter2.gauge >= kFullValue ? HudSpChance1 : HudSpChance0],
                 1);
}

void DrawBattleHud(BattleState& state, GameObject& fighter1, GameObject& fighter2) {
  const int length1 = LifeLength(fighter1, state.koP1);
  const int length2 = LifeLength(fighter2, state.koP2);
  DrawLifeBars(length1, length2);
  DrawFps();
  DrawRoundLamps(state);
  DrawNamesAndTallies(fighter1, fighter2);
  const GameObject* fighters[2] = {&fighter1, &fighter2};
  UpdateCombo(state, fighters);
  DrawComboSide(0, 175, 16, 266);
  DrawComboSide(1, 500, 341, 591);
  kit::SetBlendMode(kit::kBlendNone, 0);
}
