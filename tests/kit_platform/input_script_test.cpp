/*
 * Tests the headless input-script and capture-frame parsers. A script line gives a tick or a
 * first-last range, then key names, key=0xNN codes and padN=0xNNNN masks. ScriptStateAt fills the
 * keys and pad masks held at one tick. ParseCaptureFrames accepts "every:N" or a comma list, and
 * CaptureMatches tests a tick against the parsed form.
 */
#include <gtest/gtest.h>

#include "headless.h"

namespace {

using kit::headless::CaptureFrames;
using kit::headless::InputScript;

// Output of one ScriptStateAt call: a flag per key code and one mask each for pad1 (index 0) and
// pad2.
struct Held {
  uint8_t keys[256];
  uint16_t pads[2];
};

// held is left uninitialised, so the checks below pass only if ScriptStateAt writes every key and
// both pads, zeros included.
Held StateAt(const InputScript& script, int64_t tick) {
  Held held;
  kit::headless::ScriptStateAt(script, tick, held.keys, held.pads);
  return held;
}

// Each held key reads as 1, so the sum is the number of keys down.
int KeysDown(const Held& held) {
  int count = 0;
  for (uint8_t k : held.keys) count += k;
  return count;
}

TEST(InputScript, NamedKeysMapToTheirCodes) {
  struct Case {
    const char* name;
    int code;
  };
  // Names match in any case ("esc"), and key= takes hex with a 0x prefix over the whole 0x00 to
  // 0xFF range.
  const Case cases[] = {{"Z", 0x2C},    {"X", 0x2D},        {"C", 0x2E},        {"H", 0x23},
                        {"U", 0x16},    {"K", 0x25},        {"J", 0x24},        {"ESC", 0x01},
                        {"LEFT", 0xCB}, {"UP", 0xC8},       {"RIGHT", 0xCD},    {"DOWN", 0xD0},
                        {"NUM0", 0x52}, {"NUM1", 0x4F},     {"NUM2", 0x50},     {"NUM3", 0x51},
                        {"esc", 0x01},  {"key=0x1c", 0x1C}, {"key=0xFF", 0xFF}, {"KEY=0x0", 0x00}};
  // Each entry is tested alone on tick 0 and must set its own code and nothing else.
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(kit::headless::ParseInputScript(std::string("0 ") + c.name, script, error))
        << c.name;
    Held held = StateAt(script, 0);
    EXPECT_EQ(held.keys[c.code], 1) << c.name;
    EXPECT_EQ(KeysDown(held), 1) << c.name;
  }
}

TEST(InputScript, RangesHoldFromFirstToLastTickInclusive) {
  InputScript script;
  std::string error;
  // Blank lines and lines whose first non-space character is # are skipped, and a CRLF line ending
  // is accepted.
  const char* text =
      "# menu walk\n"
      "\n"
      "  # indented comment\n"
      "3-5 Z pad1=0x10\r\n"
      "5 DOWN pad2=0xFFFF pad1=0x1\n"
      "7\n";
  ASSERT_TRUE(kit::headless::ParseInputScript(text, script, error)) << error;
  EXPECT_EQ(KeysDown(StateAt(script, 2)), 0);
  EXPECT_EQ(StateAt(script, 3).keys[0x2C], 1);
  EXPECT_EQ(StateAt(script, 3).pads[0], 0x10);
  EXPECT_EQ(StateAt(script, 3).pads[1], 0);
  Held five = StateAt(script, 5);
  EXPECT_EQ(five.keys[0x2C] + five.keys[0xD0], 2);
  // The 3-5 and 5 lines both cover tick 5, and their pad1 masks OR together: 0x10 | 0x1 = 0x11.
  // Item order within a line does not matter.
  EXPECT_EQ(five.pads[0], 0x11);
  EXPECT_EQ(five.pads[1], 0xFFFF);
  EXPECT_EQ(KeysDown(StateAt(script, 6)), 0);
  EXPECT_EQ(StateAt(script, 6).pads[0], 0);
  // The lone "7" is a valid line with nothing held.
  EXPECT_EQ(KeysDown(StateAt(script, 7)), 0);
}

// Lines out of order, a long hold under many short ones, and a gap the long hold bridges: each
// tick holds exactly the lines that cover it.
TEST(InputScript, LinesInAnyOrderHoldOnlyTheirOwnTicks) {
  InputScript script;
  std::string error;
  const char* text =
      "40-41 pad2=0x2\n"
      "0-100 Z\n"
      "10-11 pad1=0x1\n"
      "20-21 pad1=0x4\n"
      "5-30 pad2=0x8\n"
      "20 DOWN\n"
      "200 pad1=0x10\n";
  ASSERT_TRUE(kit::headless::ParseInputScript(text, script, error)) << error;
  struct Case {
    int64_t tick;
    int keys;
    uint16_t pad1, pad2;
  };
  // Tick 12 is past the 10-11 line, so pad1 is 0 while 5-30 still gives pad2 0x8. At 20, 0-100 Z
  // and 20 DOWN make two keys. Tick 31 is just past 5-30.
  const Case cases[] = {{0, 1, 0, 0},       {5, 1, 0, 0x8},  {11, 1, 0x1, 0x8}, {12, 1, 0, 0x8},
                        {20, 2, 0x4, 0x8},  {21, 1, 0x4, 0x8}, {31, 1, 0, 0},   {40, 1, 0, 0x2},
                        {100, 1, 0, 0},     {101, 0, 0, 0},   {199, 0, 0, 0},   {200, 0, 0x10, 0},
                        {201, 0, 0, 0}};
  for (const Case& c : cases) {
    Held held = StateAt(script, c.tick);
    EXPECT_EQ(KeysDown(held), c.keys) << "tick " << c.tick;
    EXPECT_EQ(held.pads[0], c.pad1) << "tick " << c.tick;
    EXPECT_EQ(held.pads[1], c.pad2) << "tick " << c.tick;
  }
}

TEST(InputScript, BadLinesNameTheirLineNumber) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The line number counts every line, blanks and comments included, as the third case shows.
  const Case cases[] = {
      {"Q", "line 1:"},                 // no tick
      {"1 Z\n2 Q", "line 2:"},          // unknown key name
      {"5-3 Z", "line 1:"},             // range backwards
      {"-3 Z", "line 1:"},              // negative
      {"1-Z", "line 1:"},               // not a number
      {"0 key=0x100", "line 1:"},       // code out of range
      {"0 key=12", "line 1:"},          // code not hex
      {"0 pad1=0x10000", "line 1:"},    // mask too wide
      {"0 pad3=0x1", "line 1:"},        // no such pad
      {"0 pad1=0x", "line 1:"},         // no digits
      {"#\n\n0 Z # note", "line 3:"},   // comments only at the start of a line
      {"99999999999999 Z", "line 1:"},  // beyond every run
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(kit::headless::ParseInputScript(c.text, script, error)) << c.text;
    // rfind(prefix, 0) == 0 checks that the message begins with the expected "line N:".
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << " -> " << error;
    // A failed parse leaves nothing behind from the lines that did parse.
    EXPECT_TRUE(script.empty());
  }
}

TEST(CaptureFrames, EveryAndListForms) {
  CaptureFrames frames;
  ASSERT_TRUE(kit::headless::ParseCaptureFrames("every:3", frames));
  // every:3 matches multiples of 3, tick 0 included.
  EXPECT_TRUE(kit::headless::CaptureMatches(frames, 0));
  EXPECT_FALSE(kit::headless::CaptureMatches(frames, 4));
  EXPECT_TRUE(kit::headless::CaptureMatches(frames, 9));
  ASSERT_TRUE(kit::headless::ParseCaptureFrames("2,10,11", frames));
  EXPECT_TRUE(kit::headless::CaptureMatches(frames, 10));
  // 3 matched the earlier every:3 form, so a second parse replaces the old form rather than adding
  // to it.
  EXPECT_FALSE(kit::headless::CaptureMatches(frames, 3));
  // Rejected: a zero period, a missing or non-numeric period, an empty list, an empty item, a
  // non-numeric item and a negative tick.
  for (const char* bad : {"every:0", "every:", "every:x", "", "1,,2", "1,a", "-1"}) {
    EXPECT_FALSE(kit::headless::ParseCaptureFrames(bad, frames)) << bad;
  }
}

}  // namespace
