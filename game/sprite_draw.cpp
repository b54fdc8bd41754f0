/*
 * Draws battle objects. DrawPair orders the two sides' objects and passes each one to DrawObject
 * with camera-relative coordinates. DrawObject looks up the current and next motion frames and
 * advances the object's own shake. It eases the sprite with InterpolateSprite, lets DrawSprite
 * draw the shadow, picture and optional flash, and then draws the stun bar. Blend mode, brightness
 * and depth are global kit state, so each step sets what it uses. DrawSprite puts blend and
 * brightness back to none and full when it finishes.
 */
#include "game/sprite_draw.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "game/engine.h"
#include "kit/draw.h"

namespace {

// Sprite and object angles use these units. 2502 units are 2502 / 27.8 = 90 degrees.
constexpr float kUnitsPerDegree = 27.8f;
// Stun values from this limit up draw no bar.
constexpr int kStunBarLimit = 500;

const kit::Color kFlashColours[] = {0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// Angle and sine in single precision, so a full quarter turn reaches exactly 1.
float QuarterTurnSine(int t, float extraDegrees) {
  // t is a percentage scaled by 0.9 degrees, so t = 100 is 90 degrees and t = 50 is 45.
  const float radians = (static_cast<float>(t) * 0.9f + extraDegrees) * kRadiansPerDegree;
  return std::sin(radians);
}

// Codes outside 1..4 give colour 0.
kit::Color FlashColourOf(int code) { return code >= 1 && code <= 4 ? kFlashColours[code] : 0; }

// The blend a picture is drawn with: from the object when it overrides, else from the sprite.
struct SpriteBlend {
  int value;
  int param;
};

SpriteBlend BlendOf(const SpriteRef& sprite, const GameObject& object) {
  if (object.blendOverride) return {object.blendMode, object.alpha};
  return {sprite.blend, sprite.alpha};
}

// Values above 3 set no mode at all, so the shadow then draws solid black.
void SetShadowBlend(SpriteBlend blend) {
  // Mode 0 draws the shadow at alpha 128. Modes 1..3 halve the picture's parameter, so 200 becomes
  // 100.
  if (blend.value == 0)
    kit::SetBlendMode(kit::kBlendAlpha, 128);
  else if (blend.value <= 3)
    kit::SetBlendMode(kit::kBlendAlpha, blend.param / 2);
}

// Returns the flash strength base.
int SetPictureBlend(SpriteBlend blend) {
  // An unblended picture gives 255, which makes its flash strength 100.
  if (blend.value == 0 || blend.value > 3) return 255;
  kit::SetBlendMode(blend.value, blend.param);
  return blend.param;
}

// Shadows pass 180 extra degrees so they are drawn turned half a circle.
double RadiansOf(int units, float extraDegrees) {
  return static_cast<double>((static_cast<float>(units) / kUnitsPerDegree + extraDegrees) *
                             kRadiansPerDegree);
}

void AdvanceShake(ShakeState& shake, int& x, int& y) {
  // The object's own shake runs down one frame per draw and moves the draw position, separately
  // from the screen-wide shake.
  if (shake.frames <= 0) return;
  --shake.frames;
  StepShakeAxis(shake.offsetX, shake.velX, shake.limitX);
  StepShakeAxis(shake.offsetY, shake.velY, shake.limitY);
  x += shake.offsetX;
  y += shake.offsetY;
}

}  // namespace

SpriteRef InterpolateSprite(const MotionFrame& frame, const MotionFrame* next, int frameTime) {
  SpriteRef sprite = frame.sprite;
  // Only frames whose next rule steps within the record (rule 1) are eased. Every other frame
  // keeps its own sprite.
  if (!next || frame.nextRule != 1) return sprite;
  // A duration of 0 counts as 1 so the divisions below cannot divide by zero.
  const int duration = frame.duration == 0 ? 1 : frame.duration;
  // An unblended next frame counts as fully opaque, so alpha eases towards 255.
  const int nextAlpha = next->sprite.blend != 0 ? next->sprite.alpha : 255;
  const int deltas[3] = {nextAlpha - sprite.alpha, next->sprite.angle - sprite.angle,
                         next->sprite.shrink - sprite.shrink};
  int moved[3] = {};
  // frameTime 3 of a duration of 6 gives percent 50. The linear curve then moves each value half
  // of its delta.
  const int percent = frameTime * 100 / duration;
  for (int i = 0; i < 3; ++i) {
    switch (frame.interpolation) {
      case 1: moved[i] = deltas[i] * frameTime / duration; break;
      case 2: moved[i] = EaseIn(deltas[i], percent); break;
      case 3: moved[i] = EaseOut(deltas[i], percent); break;
      // An unknown curve number abandons easing and returns the frame's sprite as it is.
      default: return sprite;
    }
  }
  // The sums are cast back to the sprite's field types and wrap if they fall outside them.
  sprite.alpha = static_cast<uint8_t>(sprite.alpha + moved[0]);
  sprite.angle = static_cast<int16_t>(sprite.angle + moved[1]);
  sprite.shrink = static_cast<int16_t>(sprite.shrink + moved[2]);
  return sprite;
}

namespace {

// extent is twice the stun, so the colour changes at stun above 30 and above 10.
kit::Color StunBarColour(int extent) {
  if (extent > 60) return kit::MakeColor(100, 255, 255);
  if (extent > 20) return kit::MakeColor(100, 255, 100);
  return kit::MakeColor(255, 100, 100);
}

void DrawStunBar(const GameObject& object, const MotionFrame& frame, int x, int y) {
  if (object.stun <= 0 || object.stun >= kStunBarLimit) return;
  // The bar is drawn only when the frame's posture equals kPostureAirborne and the object is not
  // knocked out.
  if (frame.posture != kPostureAirborne || object.ko) return;
  kit::SetDepthTest(1);
  // The bar is drawn at depth value 0.5 with the depth test on. The value goes back to 1.0 and the
  // test is switched off afterwards, so later draws are not affected.
  kit::SetDepthValue(0.5f);
  const int extent = 2 * object.stun;
  // A colour-0 copy is drawn one pixel right and down first as a drop edge. Stun 25 makes extent
  // 50, so the bar spans x-50 to x+50.
  kit::DrawRectangle(x - extent + 1, y + 21, x + extent + 1, y + 26, 0, 1);
  kit::DrawRectangle(x - extent, y + 20, x + extent, y + 25, StunBarColour(extent), 1);
  kit::SetDepthValue(1.0f);
  kit::SetDepthTest(0);
}

void DrawShadow(int x, int y, const SpriteRef& sprite, const GameObject& object, int facing,
                const CameraState& camera, int pivotX, int pivotY, double scale, int angleUnits) {
  kit::SetBrightness(0, 0, 0);
  SetShadowBlend(BlendOf(sprite, object));
  const int shadowX = facing == 0 ? x + sprite.offsetX : x - sprite.offsetX;
  // The picture is reflected about the ground line's screen y. With camera.y 0 and a picture at y
  // 380, the ground is at 420 and the shadow lands at 460.
  const int shadowY = 2 * (kGroundY - camera.y) - (y + sprite.offsetY);
  const double angle = RadiansOf(angleUnits, 180.0f);
  // The mirror flag is the opposite of the picture's facing. Together with the extra half turn,
  // this gives an upside-down reflection.
  const int mirror = facing == 0 ? 1 : 0;
  // Screen-fixed objects skip the screen shake; the others go through DrawPivotShaken.
  if (object.screenFixed) {
    kit::DrawImageRotatedPivot(shadowX, shadowY, pivotX, pivotY, scale, angle, sprite.image, 1,
                               mirror);
  } else {
    DrawPivotShaken(sprite.image, shadowX, shadowY, pivotX, pivotY, scale, angle, mirror);
  }
}

// The depth buffer is the mask: everything to 0.0, the picture's shape to 1.0, then a
// full-screen box that the depth test lets through only on the shape.
void DrawFlash(int x, int y, const SpriteRef& sprite, int colourCode, int strength, double scale,
               double angle, int facing) {
  // The flash is added on top of the picture at the given strength, so it brightens rather than
  // covers.
  kit::SetBlendMode(kit::kBlendAdd, strength);
  kit::SetDepthTest(1);
  // First the whole screen's depth is set to 0.0, then the picture's shape is written as 1.0. The
  // coloured box therefore shows only on that shape.
  kit::DrawBoxToDepth(0, 0, kit::kScreenWidth, kit::kScreenHeight, 1, 0);
  kit::DrawImageRotatedToDepth(x, y, scale, angle, sprite.image, 1, facing);
  kit::DrawRectangle(0, 0, kit::kScreenWidth, kit::kScreenHeight, FlashColourOf(colourCode), 1);
  kit::SetDepthTest(0);
  kit::SetBlendMode(kit::kBlendNone, 0);
}

}  // namespace

int EaseOut(int a, int t) {
  // With a = 100 and t = 50, the result is 100 * sin 45 degrees, truncated to 70.
  return static_cast<int>(static_cast<float>(a) * QuarterTurnSine(t, 0.0f));
}

int EaseIn(int a, int t) {
  // The sine shifted by 90 degrees is the cosine. With a = 100 and t = 50, (0.707 - 1) * 100
  // truncates to -29, and the negation gives 29.
  return -static_cast<int>((QuarterTurnSine(t, 90.0f) - 1.0f) * static_cast<float>(a));
}

void DrawPivotShaken(kit::ImageHandle image, int x, int y, int pivotX, int pivotY, double scale,
                     double angle, int mirror) {
  kit::DrawImageRotatedPivot(x + Battle.shakeX, y + Battle.shakeY, pivotX, pivotY, scale, angle,
                             image, 1, mirror);
}

void DrawSprite(int x, int y, const SpriteRef& sprite, const GameObject& object, int facing,
                const CameraState& camera) {
  int width = 0, height = 0;
  kit::GetImageSize(sprite.image, &width, &height);
  const int pivotX = width / 2, pivotY = height / 2;
  // Shrink is in thousandths: a shrink of 250 draws at scale 0.75.
  const double scale = static_cast<double>(static_cast<float>(1000 - sprite.shrink) / 1000.0f);
  // A caught object is drawn at the angle set for the catch instead of its sprite's angle.
  const int angleUnits = object.caught ? object.caughtAngle : sprite.angle;
  if (!object.noShadow) {
    DrawShadow(x, y, sprite, object, facing, camera, pivotX, pivotY, scale, angleUnits);
  }
  kit::SetBrightness(255, 255, 255);
  // The blend is reset first because SetPictureBlend sets a mode only for values 1..3.
  kit::SetBlendMode(kit::kBlendNone, 0);
  const int flashBase = SetPictureBlend(BlendOf(sprite, object));
  int pictureX = facing == 0 ? x + sprite.offsetX : x - sprite.offsetX;
  int pictureY = y + sprite.offsetY;
  if (!object.screenFixed) {
    pictureX += Battle.shakeX;
    pictureY += Battle.shakeY;
  }
  const double angle = RadiansOf(angleUnits, 0.0f);
  kit::DrawImageRotatedPivot(pictureX, pictureY, pivotX, pivotY, scale, angle, sprite.image, 1,
                             facing);
  if (object.flashColour != 0) {
    // The flash strength is the blend base rescaled to 0..100: 255 gives 100 and 128 gives 50.
    DrawFlash(pictureX, pictureY, sprite, object.flashColour, flashBase * 100 / 255, scale, angle,
              facing);
  }
  kit::SetBlendMode(kit::kBlendNone, 0);
  kit::SetBrightness(255, 255, 255);
}

void DrawObject(const MotionSet& set, GameObject& object, int x, int y, const CameraState& camera,
                int layer) {
  if (!object.active) return;
  // Player-side objects draw whatever layer is asked for.
  if (object.owner == kOwnerSystem && object.drawLayer != layer) return;
  const MotionFrame& frame = FrameAt(set, object.motion, object.frame);
  // The last frame slot of a motion has no next frame, so easing is skipped for it.
  const bool hasNext = InRecord(object.motion, object.frame + 1);
  const MotionFrame* next = hasNext ? &FrameAt(set, object.motion, object.frame + 1) : nullptr;
  AdvanceShake(object.shake, x, y);
  const SpriteRef sprite = InterpolateSprite(frame, next, object.frameTime);
  DrawSprite(x, y, sprite, object, object.noMirror ? 0 : object.facing, camera);
  DrawStunBar(object, frame, x, y);
}

void DrawPair(GameObject& p1Object, GameObject& p2Object, const CameraState& camera) {
  GameObject* first = &p2Object;
  GameObject* second = &p1Object;
  // The first object drawn lies underneath. On a tie player 2's object goes first, so player 1's
  // ends on top.
  if (p1Object.drawPriority < p2Object.drawPriority) std::swap(first, second);
  for (GameObject* object : {first, second}) {
    const MotionSet& set = object == &p1Object ? P1MotionSet : P2MotionSet;
    DrawObject(set, *object, object->x - camera.x, object->y - camera.y, camera, 0);
  }
}
