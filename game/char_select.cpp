/*
 * Runs the character select screen from loading to fighter setup. CharacterSelectScene clears both
 * motion sets and the CPU controls, places the cursors and gives them their pads. RunSelectScreen
 * then loops over RunSelectFrame, which draws the faces and cursors, applies each side's input,
 * lays the fade-in over the picture and presents it. The loop ends when both cursors have decided,
 * when Start's menu returns to the title, or when the message pump or ClearTarget fails. Each fade
 * keeps its progress in SelectFade, so it continues only if the last fade ran the same way.
 */
#include "game/char_select.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>

#include "game/battle_state.h"
#include "game/fighter_load.h"
#include "game/frame.h"
#include "game/guard_flags.h"
#include "game/list_menu.h"
#include "game/motion.h"
#include "game/resources.h"
#include "game/settings.h"
#include "game/startup.h"
#include "kit/kit.h"

FadeRecord SelectFade;
SelectCursor SelectCursors[2];

namespace {

struct RosterPlace {
  int32_t place;
  int32_t x;  // centre
  int32_t y;
  const char* name;
};

// Only three places hold fighters; the first two centres are also where PlaceCursorsAfresh puts
// player 1's and player 2's cursors.
constexpr RosterPlace kRoster[] = {
    {0, 266, 186, "Nerevi"},
    {1, 372, 186, "Velka"},
    {3, 372, 292, "Qoru"},
};

// The strip has tiles 0..3 only, so the fourth position (tile 4) stays empty.
struct FacePosition {
  int tile;
  int x;  // top-left corner
  int y;
};

constexpr FacePosition kFaces[] = {{0, 227, 147}, {1, 333, 147}, {3, 333, 253}, {4, 439, 253}};

constexpr int kSelectPlaces = 10;
constexpr int kPlaceHalfSize = 40;  // a place is hovered strictly inside its centre +- this
constexpr int kCursorTopSpeed = 6;
// From rest, holding one direction gives moves of 1, 2, 3, 4, 5, 6 pixels and then 5, 6, 5, 6: a
// press adds 2 only while the speed is below 6, and StepTowardsZero then takes 1 off.
constexpr int kCursorAccel = 2;
// pulse climbs by 2 each frame and falls from 102 back to 0, so it takes the 51 values 0, 2, ...
// 100 in each cycle.
constexpr int kPulseWrap = 100;
constexpr int kStartMenuReturnTitle = 1;
constexpr kit::Color kBlack = 0;

struct SelectScreen {
  kit::ImageHandle background;
  kit::ImageHandle cursors[2];
  kit::ImageHandle plates[2];  // drawn under each cursor
  kit::ImageHandle faces[kSelectPlaces];
  int32_t pulse[2];  // 0..100 while undecided
  ListMenu startMenu;
};

SelectScreen Screen;

enum SelectEnd { SelectGoesOn, SelectDone, SelectReturnTitle };

}  // namespace

const char* RosterName(int place) {
  for (const RosterPlace& entry : kRoster) {
    if (entry.place == place) return entry.name;
  }
  return nullptr;
}

// FadeStateReset matches neither fade's own state, so both FadeOutToBlack and FadeInStep restart
// from 0 afterwards.
void ResetFade() {
  SelectFade.value = 0;
  SelectFade.state = FadeStateReset;
  if (FrameCalls.pumpMessages() != 0) return;
  UpdateKeyCounters();
  UpdateFps();
}

static void DrawBlackScreen(int opacity) {
  kit::SetBlendMode(kit::kBlendAlpha, opacity);
  kit::DrawRectangle(0, 0, kit::kScreenWidth, kit::kScreenHeight, kBlack, 1);
}

void FadeOutToBlack() {
  if (SelectFade.state != FadeStateOut) SelectFade.value = 0;
  kit::ImageHandle capture = kit::CreateBlankImage(kit::kScreenWidth, kit::kScreenHeight, 0);
  // The screen is captured once and redrawn under the growing black on each frame, so the picture
  // stays frozen during the fade.
  kit::CopyScreenToImage(0, 0, kit::kScreenWidth, kit::kScreenHeight, capture, 1);
  for (int pump = FrameCalls.pumpMessages(); pump == 0; pump = FrameCalls.pumpMessages()) {
    UpdateKeyCounters();
    UpdateFps();
    if (SelectFade.value >= 255) break;
    SelectFade.value += 10;
    kit::ClearTarget();
    kit::DrawImage(0, 0, capture, 1);
    DrawBlackScreen(SelectFade.value);
    kit::PresentFrame();
    kit::SetBlendMode(kit::kBlendNone, 0);
  }
  kit::DeleteImage(capture);
  SelectFade.state = FadeStateOut;
  kit::SetBlendMode(kit::kBlendNone, 0);
}

// The screen comes up from black over its first 26 frames.
static void FadeInStep() {
  // Runs once per select frame after the cursors are drawn, so the black lies over the whole
  // picture; the first frame draws it at 245, the next at 235, and so on.
  if (SelectFade.state != FadeStateIn) SelectFade.value = 0;
  if (FrameCalls.pumpMessages() == 0) {
    UpdateKeyCounters();
    UpdateFps();
    if (SelectFade.value < 255) {
      SelectFade.value += 10;
      DrawBlackScreen(255 - SelectFade.value);
    }
  }
  kit::SetBlendMode(kit::kBlendNone, 0);
  SelectFade.state = FadeStateIn;
}

static void LoadSelectPictures() {
  Screen.background = kit::LoadImageFile("./grp/chrselect/bg.png", 0);
  Screen.cursors[0] = kit::LoadImageFile("./grp/chrselect/cursor1.png", 0);
  Screen.plates[0] = kit::LoadImageFile("./grp/chrselect/cursor1_p.png", 0);
  Screen.cursors[1] = kit::LoadImageFile("./grp/chrselect/cursor2.png", 0);
  Screen.plates[1] = kit::LoadImageFile("./grp/chrselect/cursor2_p.png", 0);
  std::fill(std::begin(Screen.faces), std::end(Screen.faces), -1);
  kit::LoadImageTiles("./grp/chrselect/face.png", kSelectPlaces, 4, 1, 80, 80, Screen.faces);
}

// The face tiles stay: the next LoadResources frees them with everything else.
static void DeleteSelectPictures() {
  kit::DeleteImage(Screen.background);
  for (int side = 0; side < 2; ++side) {
    kit::DeleteImage(Screen.cursors[side]);
    kit::DeleteImage(Screen.plates[side]);
  }
}

static void DrawSelectBackground() {
  kit::DrawImage(0, 0, Screen.background, 0);
  for (const FacePosition& face : kFaces) kit::DrawImage(face.x, face.y, Screen.faces[face.tile], 1);
}

// An undecided cursor sends out a copy of itself that grows to three times its size while it
// fades, once every 51 frames.
static void DrawCursor(int side, const SelectCursor& cursor) {
  kit::DrawImageRotated(cursor.x, cursor.y, 1.0, 0.0, Screen.plates[side], 1, 0);
  kit::DrawImageRotated(cursor.x, cursor.y, 1.0, 0.0, Screen.cursors[side], 1, 0);
  if (!cursor.decided) {
    int32_t& pulse = Screen.pulse[side];
    pulse += 2;
    if (pulse > kPulseWrap) pulse = 0;
    // pulse maps to 0..90 degrees, so s runs from 0 to 1; at pulse 50 the angle is 45 degrees, s
    // is about 0.707, the copy is drawn at scale 2.12 and the blend value is 255 - 180 = 75.
    float angle = static_cast<float>(pulse * 0.9 * std::numbers::pi / 180.0);
    double s = std::sin(angle);
    kit::SetBlendMode(kit::kBlendMul, 255 - static_cast<int>(255 * s));
    kit::DrawImageRotated(cursor.x, cursor.y, static_cast<int>(300 * s) / 100.0, 0.0,
                          Screen.cursors[side], 1, 0);
  }
  kit::SetBlendMode(kit::kBlendNone, 0);
}

// The hover boxes are 80 px wide and lie 106 px apart, so at most one matches; the result is -1
// when the cursor is over none.
static int HoveredPlace(const SelectCursor& cursor) {
  int hovered = -1;
  for (const RosterPlace& entry : kRoster) {
    if (entry.x - kPlaceHalfSize < cursor.x && cursor.x < entry.x + kPlaceHalfSize &&
        entry.y - kPlaceHalfSize < cursor.y && cursor.y < entry.y + kPlaceHalfSize) {
      hovered = entry.place;
    }
  }
  return hovered;
}

static int ControlsOf(const SelectCursor& cursor) { return cursor.pad == 0 ? 0 : 1; }

static int StepTowardsZero(int speed) { return speed > 0 ? speed - 1 : speed < 0 ? speed + 1 : 0; }

// Held in one direction the speed settles alternating between 6 and 5 pixels per frame.
static void MoveCursor(SelectCursor& cursor, int player) {
  if (IsHeld(GetFunctionCount(player, PadLeft)) && cursor.velX > -kCursorTopSpeed) cursor.velX -= kCursorAccel;
  if (IsHeld(GetFunctionCount(player, PadRight)) && cursor.velX < kCursorTopSpeed) cursor.velX += kCursorAccel;
  if (IsHeld(GetFunctionCount(player, PadUp)) && cursor.velY > -kCursorTopSpeed) cursor.velY -= kCursorAccel;
  if (IsHeld(GetFunctionCount(player, PadDown)) && cursor.velY < kCursorTopSpeed) cursor.velY += kCursorAccel;
  cursor.velX = StepTowardsZero(cursor.velX);
  cursor.velY = StepTowardsZero(cursor.velY);
  cursor.x = std::clamp(cursor.x + cursor.velX, 0, kit::kScreenWidth);
  cursor.y = std::clamp(cursor.y + cursor.velY, 0, kit::kScreenHeight);
}

// On a shared pad, B on the second cursor before it has chosen hands the choice back to the
// first one.
static void UndoChoice(SelectCursor& self, SelectCursor& other, bool sharedPad) {
  PlaySoundEffect(SoundNG);
  if (self.decided) {
    self.decided = 0;
  } else if (sharedPad) {
    other.decided = 0;
  }
}

// Hover is recomputed from the current position before input is read, so A picks the place under
// the cursor now; A pressed off every place or after deciding falls through to the B test.
static void HandleCursor(SelectCursor& self, SelectCursor& other, bool sharedPad) {
  int player = ControlsOf(self);
  self.hoveredSlot = HoveredPlace(self);
  if (IsPressed(GetFunctionCount(player, PadA)) && self.hoveredSlot != -1 && !self.decided) {
    PlaySoundEffect(SoundOK);
    self.decided = 1;
    // palette becomes 1 when the other side has already decided on the same place, else 0.
    self.palette = other.decided && other.chosenSlot == self.hoveredSlot ? 1 : 0;
  } else if (IsPressed(GetFunctionCount(player, PadB))) {
    UndoChoice(self, other, sharedPad);
  }
  if (self.decided) {
    // A decided cursor does not move, so chosenSlot keeps the place it was decided on; zeroing the
    // velocity makes it start from rest after an undo.
    self.chosenSlot = self.hoveredSlot;
    self.velX = 0;
    self.velY = 0;
  } else {
    MoveCursor(self, player);
  }
}

// Two pads steer both cursors at once; one pad picks for player 1 first, then for player 2.
static void HandleCursors(SelectCursor& p1, SelectCursor& p2) {
  // On a shared pad only one cursor takes input per frame: player 1's until it decides, then
  // player 2's, whose B can hand control back through UndoChoice.
  if (p1.pad != p2.pad) {
    HandleCursor(p1, p2, false);
    HandleCursor(p2, p1, false);
  } else if (!p1.decided) {
    HandleCursor(p1, p2, true);
  } else {
    HandleCursor(p2, p1, true);
  }
}

static bool StartMenuReturnsToTitle() {
  for (int player = 0; player < 2; ++player) {
    // Either player's Start opens the menu; player 1 is asked first, and if player 1 does not
    // choose Return Title, player 2's Start can still open it in the same frame.
    if (!IsPressed(GetFunctionCount(player, PadStart))) continue;
    if (RunListMenu(player, &Screen.startMenu) == kStartMenuReturnTitle) return true;
  }
  return false;
}

static SelectEnd RunSelectFrame(SelectCursor& p1, SelectCursor& p2) {
  if (kit::ClearTarget() != 0) return SelectDone;
  UpdateKeyCounters();
  UpdateButtonCounters(0);
  UpdateButtonCounters(1);
  DrawSelectBackground();
  // hoveredSlot is cleared and the cursors are drawn before HandleCursors moves them, so each
  // frame shows the positions from the frame before.
  p1.hoveredSlot = -1;
  p2.hoveredSlot = -1;
  DrawCursor(0, p1);
  DrawCursor(1, p2);
  HandleCursors(p1, p2);
  FadeInStep();
  kit::PresentFrame();
  if (StartMenuReturnsToTitle()) return SelectReturnTitle;
  if (p1.decided && p2.decided) return SelectDone;
  return FrameCalls.pumpMessages() == 0 ? SelectGoesOn : SelectDone;
}

int RunSelectScreen(SelectCursor& p1, SelectCursor& p2) {
  LoadSelectPictures();
  ResetFade();
  SetListMenu(Screen.startMenu, " - MENU - ", {"Continue", "Return Title"});
  Screen.pulse[0] = 0;
  Screen.pulse[1] = 0;
  SelectEnd end = FrameCalls.pumpMessages() == 0 ? SelectGoesOn : SelectDone;
  while (end == SelectGoesOn) end = RunSelectFrame(p1, p2);
  // Return Title fades out, then ResetBattle reloads the shared resources and clears the round and
  // the battle record.
  if (end == SelectReturnTitle) {
    ResetFade();
    FadeOutToBlack();
    ResetBattle();
    return 1;
  }
  DeleteSelectPictures();
  FadeOutToBlack();
  return 0;
}

static void PlaceCursorsAfresh() {
  SelectCursors[0] = SelectCursor{};
  SelectCursors[1] = SelectCursor{};
  SelectCursors[0].x = kRoster[0].x;
  SelectCursors[0].y = kRoster[0].y;
  SelectCursors[1].x = kRoster[1].x;
  SelectCursors[1].y = kRoster[1].y;
}

// Versus human gives each side its own controls; versus CPU and training steer both cursors with
// player 1's. The computer takes player 2 only here and in the practice menu.
static void AssignControls() {
  switch (GameMode) {
    case ModeVersusHumanSelect:
      SelectCursors[0].pad = 0;
      SelectCursors[1].pad = 1;
      break;
    case ModeTrainingSelect:
      SelectCursors[0].pad = 0;
      SelectCursors[1].pad = 0;
      break;
    case ModeVersusCpuSelect:
      SelectCursors[0].pad = 0;
      SelectCursors[1].pad = 0;
      CpuControls[1].isCpu = 1;
      break;
    default: break;
  }
}

int CharacterSelectScene(int resetCursors) {
  PlayBgm("./sound/BG/bg90.ogg");
  // The memset below wipes everything the sets hold, so their images are freed first.
  DeleteMotionImages(P1MotionSet);
  DeleteMotionImages(P2MotionSet);
  DeleteMotionImages(SystemMotionSet);
  CpuControls[0] = CpuControl{};
  CpuControls[1] = CpuControl{};
  std::memset(&P1MotionSet, 0, sizeof P1MotionSet);
  std::memset(&P2MotionSet, 0, sizeof P2MotionSet);
  // Only the decisions are cleared, so the cursors come back where they were left, unless x is 0
  // (read as never placed) or resetCursors is 1.
  SelectCursors[0].decided = 0;
  SelectCursors[1].decided = 0;
  if (SelectCursors[0].x == 0 || resetCursors == 1) PlaceCursorsAfresh();
  AssignControls();
  // 1 means Return Title; GameMode goes to the title and the fighters are not loaded.
  if (RunSelectScreen(SelectCursors[0], SelectCursors[1]) == 1) {
    GameMode = ModeTitle;
    StopBgm();
    return 1;
  }
  // The select music plays on through the loading screens.
  SetupFighters(SelectCursors[0], SelectCursors[1]);
  StopBgm();
  return 0;
}
