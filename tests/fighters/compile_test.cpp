// Compiling sources: the bytes a source says, and the file, line and field of every fault.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "helpers.h"

using namespace fighters;
using namespace fighters_test;

namespace {

// Swaps only the first occurrence of from. If from is absent, the test records a failure naming it
// and the text comes back unchanged, so a case whose search text no longer matches the good source
// is reported by that text, not only by the later "compiled" failure.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One fault case: a label for failure output, the source file to edit and a single textual edit
// that should make CompileSet throw.
struct BadSource {
  const char* what;
  const char* file;  // which source file the fault is put in
  const char* from;  // text of the good source to replace
  // Replacement text; it may swap a whole field for another, as the cases that replace attack_hits
  // = 1 with an actions, conditions or hurt list do.
  const char* to;
  const char* expect;  // expected start of the message after the folder
};

// Runs NamesFileLineAndField once for each BadSource in the Faults list below.
class BadSourceTest : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadSourceTest, NamesFileLineAndField) {
  const BadSource& c = GetParam();
  ScratchDir dir;
  // fighter.toml is written unchanged in every case; only motions, commands or ai receive the
  // edit.
  dir.Write("fighter.toml", kFighterToml);
  std::string motions = kMotionsToml, commands = kCommandsToml, ai = kAiToml;
  // Chooses the copy to edit by file name: motions.toml and commands.toml select their own copies
  // and any other name selects ai. Because target is a reference, the edit lands in that copy.
  std::string& target = std::string(c.file) == "motions.toml" ? motions : std::string(c.file) == "commands.toml" ? commands : ai;
  target = Replace(target, c.from, c.to);
  // All three sources are written after the edit, so exactly one file differs from the good set.
  dir.Write("motions.toml", motions);
  dir.Write("commands.toml", commands);
  dir.Write("ai.toml", ai);
  try {
    // Only SourceError is caught. A compile that succeeds reaches FAIL, and any other exception
    // leaves the try and is reported by gtest as a failure of this case.
    CompileSet(dir.path());
    FAIL() << c.what << ": compiled";
  } catch (const SourceError& e) {
    std::string message = e.what();
    // Only a prefix is compared: the folder, a slash, then the expected text, as in
    // <folder>/motions.toml:44: motion[jab].frame[2].to: ... The syntax case ends its expected
    // text at "(syntax): " so whatever parser detail follows is not checked.
    std::string expected = dir.path() + "/" + c.expect;
    EXPECT_EQ(message.substr(0, expected.size()), expected) << c.what;
  }
}

// Each case edits one token of the good sources. Fields are named by table path, with a motion's
// name or an entry's index in brackets. The defined-twice case renumbers a motion to 0, a number
// already in use, and the empty-motion case points a command at number 51, which has no frames.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadSourceTest,
    ::testing::Values(
        BadSource{"unknown motion name", "motions.toml", "to = \"stand\"", "to = \"stnad\"",
                  "motions.toml:44: motion[jab].frame[2].to: unknown motion \"stnad\""},
        BadSource{"unknown frame name", "motions.toml", "to = \"loop\"", "to = \"lop\"",
                  "motions.toml:22: motion[stand].frame[1].to: unknown frame \"lop\""},
        BadSource{"duration out of range", "motions.toml", "duration = 6", "duration = 300",
                  "motions.toml:42: motion[jab].frame[2].duration: 300 is out of range 0..255"},
        BadSource{"motion number out of range", "motions.toml", "number = 50", "number = 100",
                  "motions.toml:25: motion.number: 100 is out of range 0..99"},
        BadSource{"stem too long", "motions.toml", "sprite = \"jab1\"", "sprite = \"a_very_long_stem1\"",
                  "motions.toml:35: motion[jab].frame[1].sprite: stem \"a_very_long_stem1\" is longer than 15 characters"},
        BadSource{"misspelt field", "motions.toml", "attack_hits = 1", "atack_hits = 1",
                  "motions.toml:37: motion[jab].frame[1].atack_hits: unknown field"},
        BadSource{"unknown event kind", "motions.toml", "attack_hits = 1", "actions = [{ kind = \"explode\" }]",
                  "motions.toml:37: motion[jab].frame[1].actions[0].kind: unknown event kind \"explode\""},
        BadSource{"action kind among conditions", "motions.toml", "attack_hits = 1",
                  "conditions = [{ kind = \"spawn\", motion = \"jab\" }]",
                  "motions.toml:37: motion[jab].frame[1].conditions[0].kind: \"spawn\" is an action event"},
        BadSource{"too many hurt boxes", "motions.toml", "attack_hits = 1", "hurt = [[0,0,1,1],[0,0,1,1],[0,0,1,1],[0,0,1,1],[0,0,1,1],[0,0,1,1],[0,0,1,1]]",
                  "motions.toml:37: motion[jab].frame[1].hurt: at most 6 boxes"},
        BadSource{"motion defined twice", "motions.toml", "number = 50", "number = 0",
                  "motions.toml:25: motion.number: motion 0 is defined twice"},
        BadSource{"syntax", "motions.toml", "damage = 300", "damage = = 300", "motions.toml:28: (syntax): "},
        BadSource{"command with unknown motion", "commands.toml", "motion = \"jab\"", "motion = \"uppercut\"",
                  "commands.toml:4: command[0].motion: unknown motion \"uppercut\""},
        BadSource{"command input character", "commands.toml", "input = \"A\"", "input = \"2 A\"",
                  "commands.toml:3: command[0].input: \"2 A\" may hold only 0-9, A, B, C and V"},
        BadSource{"command for an empty motion", "commands.toml", "motion = \"jab\"", "motion = 51",
                  "commands.toml:4: command[0].motion: motion 51 has no frames"},
        BadSource{"unknown command flag", "commands.toml", "flags = [\"stand\"]", "flags = [\"sit\"]",
                  "commands.toml:5: command[0].flags: unknown flag \"sit\""},
        BadSource{"rule branch to an unknown rule", "ai.toml", "{ dir = 0, hold = 20, end = true }",
                  "{ branch = [\"kick\"] }", "ai.toml:7: rule[1].steps[1].branch: unknown rule \"kick\""},
        BadSource{"posture code name", "ai.toml", "weight = 10", "own = \"sitting\"",
                  "ai.toml:6: rule[1].own: unknown name \"sitting\""}));

// Compiles the unedited sources and checks a sample of the resulting bytes against the values
// those sources give.
TEST(CompileSet, WritesTheBytesTheSourceSays) {
  ScratchDir dir;
  dir.Write("fighter.toml", kFighterToml);
  dir.Write("motions.toml", kMotionsToml);
  dir.Write("commands.toml", kCommandsToml);
  dir.Write("ai.toml", kAiToml);
  // motions->motions is indexed by motion number; jab is number 50, which is also the motion
  // column of its command row checked below.
  CompiledSet set = CompileSet(dir.path());
  EXPECT_STREQ(set.motions->name, "Tester");
  const Motion& jab = set.motions->motions[50];
  EXPECT_EQ(jab.header.attack.damage, 300);
  EXPECT_EQ(jab.header.attack.standGuardable, 1);  // an [attack] table starts guardable everywhere
  EXPECT_EQ(jab.frames[1].attackHits, 1);
  EXPECT_EQ(jab.frames[1].attackBoxes[0].x2, 90);
  EXPECT_EQ(jab.frames[1].hurtBoxes[0].y1, -240);  // from the shape
  EXPECT_EQ(jab.frames[0].nextRule, 1);             // frames step on by default...
  EXPECT_EQ(jab.frames[2].nextRule, 0);             // ...and the last one ends the motion
  // jab's last frame is frame 2, so slot 3 is left with duration 0.
  EXPECT_EQ(jab.frames[3].duration, 0);
  EXPECT_EQ(jab.frames[0].sprite.image, -1);
  EXPECT_EQ(jab.frames[0].sprite.offsetY, -140);
  // Frame 1 of motion 0 jumps back within its own motion: rule 2, with the target frame's index,
  // 0, in nextTarget.
  const MotionFrame& loop = set.motions->motions[0].frames[1];
  EXPECT_EQ(loop.nextRule, 2);
  EXPECT_EQ(loop.nextTarget, 0);
  EXPECT_EQ(set.motions->motions[0].frames[0].velXMode, 1);  // a speed given is a speed set
  EXPECT_EQ(set.motions->motions[0].frames[1].velXMode, 0);
  // The command list is CRLF text: two comment lines, then one comma-separated row per command in
  // the header's column order. The row A,1,1,50,0,0,1 is input A, window 1, buffer 1, motion 50
  // (jab), no gauge cost, no projectile limit and flags 1.
  EXPECT_EQ(set.commandText, std::string("// Tester command list, made by korvane-data from commands.toml: edit that file\r\n") +
                                 "// input,window,buffer,motion,gaugeCost,projectileLimit,flags 0..8 "
                                 "(stand,air,crouch,free,-,hit,lying,cutin,tech)\r\nA,1,1,50,0,0,1\r\n");
  // rules[1] is the rule that fault messages for ai.toml call rule[1].
  EXPECT_EQ(set.ai->guardRate, 10);
  EXPECT_EQ(set.ai->rules[1].dxMax, 100);
  EXPECT_EQ(set.ai->rules[1].chance, 100);
  EXPECT_EQ(set.ai->rules[1].steps[0].button, 1);
  // The step { dir = 0, hold = 20, end = true } compiles to duration 20 here and endAfter 1 on the
  // next line.
  EXPECT_EQ(set.ai->rules[1].steps[1].duration, 20);
  EXPECT_EQ(set.ai->rules[1].steps[1].endAfter, 1);
}

TEST(CompileSet, RefusesMoreThanTwentyFramesAndMoreThan254Commands) {
  ScratchDir dir;
  dir.Write("fighter.toml", kFighterToml);
  std::string motions = "[[motion]]\nnumber = 0\n";
  for (int i = 0; i < 21; ++i) motions += "[[motion.frame]]\nduration = 1\n";
  dir.Write("motions.toml", motions);
  try {
    CompileSet(dir.path());
    FAIL();
  } catch (const SourceError& e) {
    EXPECT_NE(std::string(e.what()).find("motions.toml:43: motion[0].frame: more than 20 frames"), std::string::npos) << e.what();
  }
  // Good motions are restored so the second failure can only come from commands.toml; ai.toml is
  // never written in this test.
  dir.Write("motions.toml", kMotionsToml);
  std::string commands;
  for (int i = 0; i < 255; ++i) commands += "[[command]]\ninput = \"A\"\nmotion = \"jab\"\n";
  dir.Write("commands.toml", commands);
  try {
    CompileSet(dir.path());
    FAIL();
  } catch (const SourceError& e) {
    EXPECT_NE(std::string(e.what()).find("commands.toml:763: command: more than 254 commands"), std::string::npos) << e.what();
  }
}

TEST(WriteSet, RefusesAMissingPictureAndWritesNothing) {
  ScratchDir src, out;
  src.Write("fighter.toml", kFighterToml);
  src.Write("motions.toml", kMotionsToml);
  src.Write("commands.toml", kCommandsToml);
  src.Write("ai.toml", kAiToml);
  CompiledSet set = CompileSet(src.path());
  // Writes each picture for both p = 0 and p = 1 except 1/jab1.png, leaving exactly one missing.
  for (const char* stem : {"stand0", "stand1", "jab0", "jab1"})
    for (int p = 0; p < 2; ++p)
      if (!(p == 1 && std::string(stem) == "jab1")) out.Write("Tester/" + std::to_string(p) + "/" + stem + ".png", "x");
  try {
    // With the last argument false, a missing picture is a SourceError pinned to the sprite field
    // of the frame that names jab1.
    WriteSet(set, out.path(), false);
    FAIL();
  } catch (const SourceError& e) {
    EXPECT_NE(std::string(e.what()).find("motions.toml:35: motion[jab].frame[1].sprite: picture "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Tester/1/jab1.png is missing"), std::string::npos) << e.what();
  }
  // The failed write leaves none of the three output files behind.
  EXPECT_FALSE(std::filesystem::exists(out.path() + "/Tester/Tester.ha1"));
  EXPECT_FALSE(std::filesystem::exists(out.path() + "/Tester/Tester_c.txt"));
  EXPECT_FALSE(std::filesystem::exists(out.path() + "/Tester/Tester.ai"));

  // Once the picture is present the same set writes, and the two binary files must have exactly
  // these sizes.
  out.Write("Tester/1/jab1.png", "x");
  WriteSet(set, out.path(), false);
  EXPECT_EQ(std::filesystem::file_size(out.path() + "/Tester/Tester.ha1"), 790432u);
  EXPECT_EQ(std::filesystem::file_size(out.path() + "/Tester/Tester.ai"), 33202u);
}

TEST(WriteSet, StandInPicturesOnlyWhenAskedFor) {
  ScratchDir src, out;
  src.Write("fighter.toml", kFighterToml);
  src.Write("motions.toml", kMotionsToml);
  CompiledSet set = CompileSet(src.path());
  // No pictures exist under out, so with the flag false the write fails.
  EXPECT_THROW(WriteSet(set, out.path(), false), SourceError);
  // With the flag true, a picture is written for every stem under both p values.
  WriteSet(set, out.path(), true);
  for (const char* stem : {"stand0", "stand1", "jab0", "jab1"})
    for (int p = 0; p < 2; ++p)
      EXPECT_TRUE(std::filesystem::exists(out.path() + "/Tester/" + std::to_string(p) + "/" + stem + ".png")) << stem;
  EXPECT_FALSE(std::filesystem::exists(out.path() + "/Tester/Tester.ai"));  // no ai.toml, no rules file
}

}  // namespace
