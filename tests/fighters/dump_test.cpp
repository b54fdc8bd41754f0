// Dumps: every game file prints as text that compiles back into the same bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "helpers.h"

using namespace fighters;
using namespace fighters_test;

namespace {

// Copies n raw bytes from p so whole records compare with EXPECT_EQ, padding and reserved bytes
// included.
std::vector<uint8_t> Bytes(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}

class ContentRoundTrip : public ::testing::TestWithParam<const char*> {};

// For each content set, the dump must express every byte through named fields with no [[patch]]
// section, and compiling it must give the compiled record back byte for byte.
TEST_P(ContentRoundTrip, DumpCompilesToTheSameBytesWithoutPatches) {
  CompiledSet set = CompileSet(ContentDir(GetParam()));
  std::string text = DumpHa1(*set.motions);
  EXPECT_EQ(text.find("[[patch]]"), std::string::npos) << "the structured dump missed a field";
  EXPECT_EQ(CompileDumpText(text, "dump"), Bytes(set.motions.get(), sizeof(MotionSet)));
  // The ai record is dumped and checked only when the set has ai.
  if (set.hasAi) {
    std::string ai = DumpAi(*set.ai);
    EXPECT_EQ(ai.find("[[patch]]"), std::string::npos);
    EXPECT_EQ(CompileDumpText(ai, "dump"), Bytes(set.ai.get(), sizeof(AiData)));
  }
}

// System goes through the same round trip as the three fighters.
INSTANTIATE_TEST_SUITE_P(Sets, ContentRoundTrip, ::testing::Values("Nerevi", "Velka", "Qoru", "System"));

// Files the compiler would never write: reserved bytes, odd flag values, bytes after a name's end,
// targets outside the record. The dump must still give them back exactly.
TEST(DumpRoundTrip, OddBytesComeBackThroughPatches) {
  auto set = std::make_unique<MotionSet>();
  // The whole record is zeroed first, so every byte not set below has a known value that must come
  // back.
  std::memset(set.get(), 0, sizeof(MotionSet));
  std::strcpy(set->name, "Odd");
  // A byte after the name's terminator must survive the round trip.
  set->name[20] = 'x';
  Motion& m = set->motions[3];
  m.header.reserved0[5] = 7;
  m.header.noChainRepeat = 9;
  m.header.attack.level = 4;
  m.header.attack.reserved35[2] = 1;
  MotionFrame& f = m.frames[0];
  f.duration = 5;
  f.nextRule = 0;
  f.nextTarget = 140;
  f.landingIsMotion = 3;
  f.landingTarget = 30;
  f.free = 2;
  f.reserved341 = 1;
  std::strcpy(f.sprite.file, "we/ird");
  f.sprite.image = 17;
  f.conditionEvents[1] = FrameEvent{3, 4, 1200, 2, 0, 0, 0, 0, 0, 0, 9};
  f.actionEvents[0] = FrameEvent{1, 12, 5, -6, 0x41, 0x3, 0, 0, 0, 0, 0};
  f.actionEvents[2] = FrameEvent{4, 26, 40, 0, 0, 5, 7, 0, 0, 0, 0};
  f.actionEvents[4] = FrameEvent{77, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The last of the 20 frame slots, holding the top duration of the 0..255 range.
  m.frames[19].duration = 255;
  m.frames[19].nextRule = 1;
  std::string text = DumpHa1(*set);
  // At least one odd byte must have been written out as a [[patch]] section.
  EXPECT_NE(text.find("[[patch]]"), std::string::npos);
  EXPECT_EQ(CompileDumpText(text, "dump"), Bytes(set.get(), sizeof(MotionSet)));

  // The ai record gets the same treatment, but only byte equality is checked, not whether patches
  // appear.
  auto ai = std::make_unique<AiData>();
  std::memset(ai.get(), 0, sizeof(AiData));
  ai->guardRate = 200;
  ai->unused1 = 3;
  ai->rules[7].checkDy = 2;
  ai->rules[7].chance = 40;
  ai->rules[7].steps[0] = AiStep{12, 9, 1, 5, {0, 8, 0, 0}, 1, 2, 3, 4, 5, 6};
  ai->rules[99].unused300[31] = 1;
  std::string aiText = DumpAi(*ai);
  EXPECT_EQ(CompileDumpText(aiText, "dump"), Bytes(ai.get(), sizeof(AiData)));
}

// Each string must appear exactly as written, so event kinds, spawn flags, postures and the repeat
// rule are dumped by name rather than as numbers.
TEST(DumpRoundTrip, NamesKnownEventsAndFlags) {
  CompiledSet set = CompileSet(ContentDir("Nerevi"));
  std::string text = DumpHa1(*set.motions);
  for (const char* expected :
       {"kind = \"spawn\", motion = 81, x = 80, y = -130, flags = [\"dies_with_parent_hit\", \"bound\", "
        "\"dies_with_parent_motion\", \"no_shadow\"]",
        "kind = \"release\", opponent_motion = 27, x = 70, row = 7", "kind = \"throw_attempt\", to_motion = 36",
        "kind = \"cancel_on_hit\", to_frame = 3, need = \"connect\"", "posture = \"air\"", "next = \"repeat\""})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

}  // namespace
