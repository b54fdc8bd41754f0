#include <SDL.h>
#include <gtest/gtest.h>

#include "kit/input.h"
#include "lifecycle.h"

namespace {

namespace platform = kit::platform;

// Virtual controllers stand in for real ones: plugged in and out while the layer reads them.
class Pads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    platform::InputStart(true);
  }
  void TearDown() override {
    for (SDL_Joystick* stick : sticks_) SDL_JoystickClose(stick);
    platform::InputStop();
    SDL_Quit();
  }
  SDL_Joystick* Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* stick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (stick) sticks_.push_back(stick);
    Pump();
    return stick;
  }
  void Unplug(SDL_Joystick* stick) {
    int index = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickInstanceID(stick)) index = i;
    }
    std::erase(sticks_, stick);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    Pump();
  }
  static void Pump() {
    SDL_Event event;
    SDL_GameControllerUpdate();
    while (SDL_PollEvent(&event)) platform::InputDeviceEvent(&event);
  }
  static int Read(SDL_Joystick* stick, int pad, int button, int axis = -1, int value = 0) {
    if (button >= 0) SDL_JoystickSetVirtualButton(stick, button, 1);
    if (axis >= 0) SDL_JoystickSetVirtualAxis(stick, axis, int16_t(value));
    Pump();
    int bits = kit::ReadPadState(pad);
    if (button >= 0) SDL_JoystickSetVirtualButton(stick, button, 0);
    if (axis >= 0) SDL_JoystickSetVirtualAxis(stick, axis, 0);
    Pump();
    return bits;
  }

  std::vector<SDL_Joystick*> sticks_;
};

TEST_F(Pads, DirectionsAndButtonsLandOnTheirBits) {
  SDL_Joystick* stick = Plug();
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  struct Case {
    int button, axis, value, bits;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0, 1 << 0},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, 1 << 1},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, 1 << 2},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, 1 << 3},
      {-1, SDL_CONTROLLER_AXIS_LEFTY, 20000, 1 << 0},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, -20000, 1 << 1},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, 20000, 1 << 2},
      {-1, SDL_CONTROLLER_AXIS_LEFTY, -20000, 1 << 3},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, 12000, 0},  // under half way
      {SDL_CONTROLLER_BUTTON_A, -1, 0, 1 << 4},
      {SDL_CONTROLLER_BUTTON_B, -1, 0, 1 << 5},
      {SDL_CONTROLLER_BUTTON_X, -1, 0, 1 << 6},
      {SDL_CONTROLLER_BUTTON_Y, -1, 0, 1 << 7},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 0, 1 << 8},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, 0, 1 << 9},
      {-1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, 1 << 10},
      {-1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000, 1 << 11},
      {SDL_CONTROLLER_BUTTON_BACK, -1, 0, 1 << 12},
      {SDL_CONTROLLER_BUTTON_START, -1, 0, 1 << 13},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, -1, 0, 1 << 14},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, -1, 0, 1 << 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(stick, 1, c.button, c.axis, c.value), c.bits) << c.button << " " << c.axis;
  }
  EXPECT_EQ(kit::ReadPadState(2), 0);
}

TEST_F(Pads, PadsComeAndGoWhileRunning) {
  SDL_Joystick* first = Plug();
  SDL_Joystick* second = Plug();
  ASSERT_TRUE(first && second) << SDL_GetError();
  EXPECT_EQ(Read(second, 2, SDL_CONTROLLER_BUTTON_A), 1 << 4);
  EXPECT_EQ(Read(second, 1, SDL_CONTROLLER_BUTTON_A), 0);
  Unplug(first);
  EXPECT_EQ(kit::ReadPadState(1), 0);
  EXPECT_EQ(Read(second, 2, SDL_CONTROLLER_BUTTON_B), 1 << 5);  // pad 2 stays pad 2
  SDL_Joystick* third = Plug();                                 // takes the free place
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Read(third, 1, SDL_CONTROLLER_BUTTON_Y), 1 << 7);
}

}  // namespace
