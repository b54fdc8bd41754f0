// Keyboard state in DirectInput key codes and two pads (game controllers or raw joysticks); an
// input script, when given, replaces both.
#include "kit/input.h"

#include <SDL.h>

#include <cstring>

#include "headless.h"
#include "lifecycle.h"

namespace kit {
namespace platform {
namespace {

struct KeyCode {
  SDL_Scancode scancode;
  uint8_t code;
};

// Physical keys, so the numeric keypad reads the same with NumLock on or off.
constexpr KeyCode kKeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

// Pad bits 4..15 of a device SDL maps as a game controller, in this order; the "Config" section of
// option.ini names these bit numbers:
//  4 A (south)   5 B (east)    6 X (west)    7 Y (north)   8 left shoulder   9 right shoulder
// 10 left trigger  11 right trigger  12 back  13 start  14 left stick press  15 right stick press
// A device SDL has no mapping for reports its raw buttons 0..11 on these bits instead.
struct PadButton {
  SDL_GameControllerButton button;
  SDL_GameControllerAxis trigger;  // for the triggers, which are axes
};
constexpr SDL_GameControllerAxis kNoAxis = SDL_CONTROLLER_AXIS_INVALID;
constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kNoAxis},
    {SDL_CONTROLLER_BUTTON_B, kNoAxis},
    {SDL_CONTROLLER_BUTTON_X, kNoAxis},
    {SDL_CONTROLLER_BUTTON_Y, kNoAxis},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kNoAxis},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kNoAxis},
    {SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
    {SDL_CONTROLLER_BUTTON_BACK, kNoAxis},
    {SDL_CONTROLLER_BUTTON_START, kNoAxis},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kNoAxis},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kNoAxis},
};
// The mask has 16 bits, so buttons past these are never reported.
constexpr int kButtonBits = int(sizeof kPadButtons / sizeof kPadButtons[0]);
constexpr int kHalfAxis = 16384;

// One of the two pad places. stick is set while the place is taken: the controller's own joystick,
// or, with no controller, the raw joystick itself.
struct Pad {
  SDL_GameController* controller;
  SDL_Joystick* stick;
};

struct Input {
  bool useDevices = false;
  uint8_t codeOf[SDL_NUM_SCANCODES] = {};
  Pad pads[2] = {};
  uint8_t scriptKeys[256] = {};
  uint16_t scriptPads[2] = {};
};

Input& TheInput() {
  static Input input = [] {
    Input made;
    for (const KeyCode& key : kKeyCodes) made.codeOf[key.scancode] = key.code;
    return made;
  }();
  return input;
}

// Devices SDL has a mapping for (its own, or one from SDL_GAMECONTROLLERCONFIG) open as game
// controllers; every other joystick opens raw, so arcade sticks and unknown pads still play.
void OpenPad(int deviceIndex) {
  Input& input = TheInput();
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0) return;
  for (const Pad& pad : input.pads) {
    if (pad.stick && SDL_JoystickInstanceID(pad.stick) == id) return;
  }
  for (Pad& pad : input.pads) {
    if (pad.stick) continue;
    if (SDL_IsGameController(deviceIndex)) {
      pad.controller = SDL_GameControllerOpen(deviceIndex);
      pad.stick = pad.controller ? SDL_GameControllerGetJoystick(pad.controller) : nullptr;
    } else {
      pad.stick = SDL_JoystickOpen(deviceIndex);
    }
    return;
  }
}

void ClosePad(Pad& pad) {
  if (pad.controller) {
    SDL_GameControllerClose(pad.controller);
  } else if (pad.stick) {
    SDL_JoystickClose(pad.stick);
  }
  pad = {};
}

// Past half way on an axis, towards sign.
bool Tilted(int value, int sign) { return sign * value >= kHalfAxis; }

int DirectionBits(bool down, bool left, bool right, bool up) {
  return down << 0 | left << 1 | right << 2 | up << 3;
}

// A direction is held on the d-pad or past half way on the left stick.
bool Direction(SDL_GameController* pad, SDL_GameControllerButton button,
               SDL_GameControllerAxis axis, int sign) {
  return SDL_GameControllerGetButton(pad, button) ||
         Tilted(SDL_GameControllerGetAxis(pad, axis), sign);
}

int ControllerBits(SDL_GameController* pad) {
  int bits = DirectionBits(
      Direction(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, 1),
      Direction(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, -1),
      Direction(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, 1),
      Direction(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_LEFTY, -1));
  for (int i = 0; i < kButtonBits; ++i) {
    const PadButton& b = kPadButtons[i];
    bool down = b.trigger == kNoAxis ? SDL_GameControllerGetButton(pad, b.button) != 0
                                     : Tilted(SDL_GameControllerGetAxis(pad, b.trigger), 1);
    bits |= int(down) << (4 + i);
  }
  return bits;
}

// Directions from hat 0, or, on a device without a hat, from axes 0 and 1 as a stick.
int StickBits(SDL_Joystick* stick) {
  int bits = 0;
  if (SDL_JoystickNumHats(stick) > 0) {
    Uint8 hat = SDL_JoystickGetHat(stick, 0);
    bits = DirectionBits(hat & SDL_HAT_DOWN, hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT,
                         hat & SDL_HAT_UP);
  } else if (SDL_JoystickNumAxes(stick) >= 2) {
    int x = SDL_JoystickGetAxis(stick, 0);
    int y = SDL_JoystickGetAxis(stick, 1);
    bits = DirectionBits(Tilted(y, 1), Tilted(x, -1), Tilted(x, 1), Tilted(y, -1));
  }
  int buttons = SDL_JoystickNumButtons(stick);
  for (int i = 0; i < kButtonBits && i < buttons; ++i) {
    bits |= int(SDL_JoystickGetButton(stick, i) != 0) << (4 + i);
  }
  return bits;
}

}  // namespace

uint8_t KeyCodeForScancode(int scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return TheInput().codeOf[scancode];
}

void InputStart(bool useDevices) {
  Input& input = TheInput();
  input.useDevices = useDevices;
  if (useDevices) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
  }
  InputTickBegins(0);
}

void InputStop() {
  for (Pad& pad : TheInput().pads) ClosePad(pad);
  TheInput().useDevices = false;
}

void InputTickBegins(int64_t tick) {
  Input& input = TheInput();
  if (headless::Current().hasScript) {
    headless::ScriptStateAt(headless::Current().script, tick, input.scriptKeys, input.scriptPads);
  }
}

void InputDeviceEvent(const void* sdlEvent) {
  const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
  if (!TheInput().useDevices) return;
  // Joystick events come for both kinds of device: "added" names a device index, "removed" an
  // instance id.
  if (event.type == SDL_JOYDEVICEADDED) OpenPad(event.jdevice.which);
  if (event.type != SDL_JOYDEVICEREMOVED) return;
  for (Pad& pad : TheInput().pads) {
    if (pad.stick && SDL_JoystickInstanceID(pad.stick) == event.jdevice.which) ClosePad(pad);
  }
}

}  // namespace platform

int ReadKeyboardState(uint8_t keys[256]) {
  if (!keys) return -1;
  platform::Input& input = platform::TheInput();
  std::memset(keys, 0, 256);
  if (headless::Current().hasScript) {
    std::memcpy(keys, input.scriptKeys, 256);
  } else if (input.useDevices) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count && scancode < SDL_NUM_SCANCODES; ++scancode) {
      if (state[scancode] && input.codeOf[scancode]) keys[input.codeOf[scancode]] = 1;
    }
  }
  return 0;
}

int ReadPadState(int pad) {
  if (pad < 1 || pad > 2) return 0;
  platform::Input& input = platform::TheInput();
  if (headless::Current().hasScript) return input.scriptPads[pad - 1];
  const platform::Pad& device = input.pads[pad - 1];
  if (!input.useDevices || !device.stick) return 0;
  return device.controller ? platform::ControllerBits(device.controller)
                           : platform::StickBits(device.stick);
}

}  // namespace kit
