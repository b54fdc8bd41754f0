// Turning objects into pixels: the picture of the current motion frame eased towards the next one,
// its ground shadow, an optional colour flash masked to the picture's own pixels, and the stun bar.
#pragma once
#include "game/battle_state.h"
#include "game/motion.h"
#include "game/objects.h"
#include "kit/types.h"

constexpr int kGroundY = 420;  // world y of the ground line
constexpr float kRadiansPerDegree = 0.017453292f;

// Quarter-turn easing curves over a percentage t (0..100).
int EaseOut(int a, int t);  // a * sin(t * 0.9 deg): fast at first
int EaseIn(int a, int t);   // a * (1 - cos(t * 0.9 deg)): slow at first

// The frame's sprite with alpha, angle and shrink moved part of the way to the next frame's along
// the frame's curve; next is null for the last frame slot.
SpriteRef InterpolateSprite(const MotionFrame& frame, const MotionFrame* next, int frameTime);

// (x, y) is the screen position of the object's origin. System objects draw only in their own
// layer; player-side objects ignore it. Advances the object's own shake.
void DrawObject(const MotionSet& set, GameObject& object, int x, int y, const CameraState& camera,
                int layer);
// One resolved sprite; facing is 0 or 1, already forced to 0 by noMirror.
void DrawSprite(int x, int y, const SpriteRef& sprite, const GameObject& object, int facing,
                const CameraState& camera);
// A pivoted draw moved by the screen shake, with transparency.
void DrawPivotShaken(kit::ImageHandle image, int x, int y, int pivotX, int pivotY, double scale,
                     double angle, int mirror);
// Slot i of both sides, the lower draw priority first; on a tie player 1's lands on top.
void DrawPair(GameObject& p1Object, GameObject& p2Object, const CameraState& camera);
