#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/input.h"
#include "lifecycle.h"

namespace {

namespace platform = kit::platform;

// What a test holds down on a virtual device for one read; -1 leaves that part alone.
struct Press {
  int button = -1;
  int axis = -1;
  int value = 0;  // of the axis
  int hat = -1;   // hat 0's position
};

// Virtual devices stand in for real ones: plugged in and out while the layer reads them.
class Pads : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { Stop(); }
  void Start() {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    platform::InputStart(true);
  }
  void Stop() {
    for (SDL_Joystick* stick : sticks_) SDL_JoystickClose(stick);
    sticks_.clear();
    platform::InputStop();
    SDL_Quit();
  }

  // A device SDL maps as a game controller by itself.
  static SDL_VirtualJoystickDesc Controller() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    return desc;
  }
  // An arcade stick SDL has no mapping for; 16 buttons, more than the mask has room for.
  static SDL_VirtualJoystickDesc Stick(int hats, const char* name = "Test Stick") {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_ARCADE_STICK;
    desc.naxes = 3;
    desc.nbuttons = 16;
    desc.nhats = uint16_t(hats);
    desc.name = name;
    return desc;
  }

  // Attaches without letting the layer see it yet.
  SDL_Joystick* Attach(const SDL_VirtualJoystickDesc& desc) {
    int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* stick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (stick) sticks_.push_back(stick);
    return stick;
  }
  SDL_Joystick* Plug(const SDL_VirtualJoystickDesc& desc) {
    SDL_Joystick* stick = Attach(desc);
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
  static void Set(SDL_Joystick* stick, const Press& p, bool down) {
    if (p.button >= 0) SDL_JoystickSetVirtualButton(stick, p.button, down);
    if (p.axis >= 0) SDL_JoystickSetVirtualAxis(stick, p.axis, int16_t(down ? p.value : 0));
    if (p.hat >= 0) SDL_JoystickSetVirtualHat(stick, 0, Uint8(down ? p.hat : SDL_HAT_CENTERED));
  }
  static int Read(SDL_Joystick* stick, int pad, const Press& p) {
    Set(stick, p, true);
    Pump();
    int bits = kit::ReadPadState(pad);
    Set(stick, p, false);
    Pump();
    return bits;
  }

  std::vector<SDL_Joystick*> sticks_;
};

struct Case {
  Press press;
  int bits;
};

TEST_F(Pads, ControllerDirectionsAndButtonsLandOnTheirBits) {
  SDL_Joystick* stick = Plug(Controller());
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  const Case cases[] = {
      {{.button = SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 1 << 0},
      {{.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 1 << 1},
      {{.button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 1 << 2},
      {{.button = SDL_CONTROLLER_BUTTON_DPAD_UP}, 1 << 3},
      {{.axis = SDL_CONTROLLER_AXIS_LEFTY, .value = 20000}, 1 << 0},
      {{.axis = SDL_CONTROLLER_AXIS_LEFTX, .value = -20000}, 1 << 1},
      {{.axis = SDL_CONTROLLER_AXIS_LEFTX, .value = 20000}, 1 << 2},
      {{.axis = SDL_CONTROLLER_AXIS_LEFTY, .value = -20000}, 1 << 3},
      {{.axis = SDL_CONTROLLER_AXIS_LEFTX, .value = 12000}, 0},  // under half way
      {{.button = SDL_CONTROLLER_BUTTON_A}, 1 << 4},
      {{.button = SDL_CONTROLLER_BUTTON_B}, 1 << 5},
      {{.button = SDL_CONTROLLER_BUTTON_X}, 1 << 6},
      {{.button = SDL_CONTROLLER_BUTTON_Y}, 1 << 7},
      {{.button = SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, 1 << 8},
      {{.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}, 1 << 9},
      {{.axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT, .value = 30000}, 1 << 10},
      {{.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT, .value = 30000}, 1 << 11},
      {{.button = SDL_CONTROLLER_BUTTON_BACK}, 1 << 12},
      {{.button = SDL_CONTROLLER_BUTTON_START}, 1 << 13},
      {{.button = SDL_CONTROLLER_BUTTON_LEFTSTICK}, 1 << 14},
      {{.button = SDL_CONTROLLER_BUTTON_RIGHTSTICK}, 1 << 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(stick, 1, c.press), c.bits) << c.press.button << " " << c.press.axis;
  }
  EXPECT_EQ(kit::ReadPadState(2), 0);
}

// A device SDL cannot map: hat 0 gives the directions, raw button n gives bit 4 + n.
TEST_F(Pads, UnmappedStickReportsItsHatAndRawButtons) {
  SDL_Joystick* stick = Plug(Stick(1));
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(0));
  const Case cases[] = {
      {{.hat = SDL_HAT_DOWN}, 1 << 0},
      {{.hat = SDL_HAT_LEFT}, 1 << 1},
      {{.hat = SDL_HAT_RIGHT}, 1 << 2},
      {{.hat = SDL_HAT_UP}, 1 << 3},
      {{.hat = SDL_HAT_RIGHTDOWN}, 1 << 0 | 1 << 2},
      {{.hat = SDL_HAT_LEFTUP}, 1 << 1 | 1 << 3},
      {{.axis = 0, .value = 30000}, 0},  // with a hat, the axes are not directions
      {{.button = 0}, 1 << 4},
      {{.button = 1}, 1 << 5},
      {{.button = 5}, 1 << 9},
      {{.button = 11}, 1 << 15},
      {{.button = 12}, 0},  // past the mask
      {{.button = 15}, 0},
      {{.button = 3, .hat = SDL_HAT_UP}, 1 << 3 | 1 << 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(stick, 1, c.press), c.bits) << c.press.button << " " << c.press.hat;
  }
}

TEST_F(Pads, UnmappedStickWithoutHatSteersWithItsFirstAxes) {
  SDL_Joystick* stick = Plug(Stick(0));
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  const Case cases[] = {
      {{.axis = 1, .value = 20000}, 1 << 0},
      {{.axis = 0, .value = -20000}, 1 << 1},
      {{.axis = 0, .value = 20000}, 1 << 2},
      {{.axis = 1, .value = -20000}, 1 << 3},
      {{.axis = 0, .value = 16384}, 1 << 2},  // exactly half way
      {{.axis = 0, .value = 12000}, 0},
      {{.axis = 1, .value = -12000}, 0},
      {{.axis = 2, .value = 30000}, 0},
      {{.button = 2}, 1 << 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(stick, 1, c.press), c.bits) << c.press.axis << " " << c.press.value;
  }
}

// A mapping, from the program or from SDL_GAMECONTROLLERCONFIG, turns a raw stick into a
// controller: its buttons then follow the controller layout, not their raw order.
TEST_F(Pads, MappedStickKeepsTheControllerLayout) {
  SDL_VirtualJoystickDesc desc = Stick(1, "Mapped Stick");
  desc.vendor_id = 0x1234;  // a device of its own, so the mapping fits no other stick
  desc.product_id = 0x5678;
  char guid[33] = {};
  {
    SDL_Joystick* probe = Attach(desc);
    ASSERT_NE(probe, nullptr) << SDL_GetError();
    SDL_JoystickGUID id = SDL_JoystickGetGUID(probe);
    id.data[2] = id.data[3] = 0;  // the name's checksum, which mappings leave out
    SDL_JoystickGetGUIDString(id, guid, sizeof guid);
    Unplug(probe);
  }
  const std::string mapping = std::string(guid) +
                              ",Mapped Stick,a:b3,b:b2,x:b1,y:b0,start:b11,lefttrigger:a2,"
                              "dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,";
  const Case cases[] = {
      {{.button = 3}, 1 << 4},
      {{.button = 0}, 1 << 7},
      {{.button = 11}, 1 << 13},
      {{.button = 4}, 0},  // not in the mapping
      {{.axis = 2, .value = 30000}, 1 << 10},
      {{.hat = SDL_HAT_LEFT}, 1 << 1},
  };
  for (bool fromEnvironment : {false, true}) {
    SCOPED_TRACE(fromEnvironment ? "SDL_GAMECONTROLLERCONFIG" : "SDL_GameControllerAddMapping");
    SDL_Joystick* stick = nullptr;
    if (fromEnvironment) {
      Stop();
      setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
      Start();
      unsetenv("SDL_GAMECONTROLLERCONFIG");
      stick = Plug(desc);
    } else {
      stick = Attach(desc);
      ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
      Pump();
    }
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    for (const Case& c : cases) {
      EXPECT_EQ(Read(stick, 1, c.press), c.bits) << c.press.button << " " << c.press.axis;
    }
    Unplug(stick);
  }
}

// Both kinds share the two places; a place freed by unplugging goes to the next device plugged.
TEST_F(Pads, PadsOfBothKindsComeAndGoWhileRunning) {
  SDL_Joystick* stick = Plug(Stick(1));
  SDL_Joystick* controller = Plug(Controller());
  ASSERT_TRUE(stick && controller) << SDL_GetError();
  EXPECT_EQ(Read(stick, 1, {.button = 0}), 1 << 4);
  EXPECT_EQ(Read(controller, 2, {.button = SDL_CONTROLLER_BUTTON_B}), 1 << 5);
  EXPECT_EQ(Read(controller, 1, {.button = SDL_CONTROLLER_BUTTON_B}), 0);

  SDL_Joystick* third = Plug(Stick(0));  // no place left: ignored
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Read(third, 1, {.button = 1}), 0);
  EXPECT_EQ(Read(third, 2, {.button = 1}), 0);
  Unplug(third);

  Unplug(stick);
  EXPECT_EQ(kit::ReadPadState(1), 0);
  EXPECT_EQ(Read(controller, 2, {.button = SDL_CONTROLLER_BUTTON_Y}), 1 << 7);  // stays pad 2
  SDL_Joystick* second = Plug(Controller());  // takes the free place
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Read(second, 1, {.button = SDL_CONTROLLER_BUTTON_A}), 1 << 4);

  Unplug(controller);
  EXPECT_EQ(kit::ReadPadState(2), 0);
  EXPECT_EQ(Read(second, 1, {.button = SDL_CONTROLLER_BUTTON_A}), 1 << 4);
  stick = Plug(Stick(1));
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(Read(stick, 2, {.hat = SDL_HAT_UP}), 1 << 3);
}

}  // namespace
