// The static data check: on the real content, and on sets broken in the ways it must catch.
#include <gtest/gtest.h>

#include <cstring>

#include "helpers.h"

using namespace fighters;
using namespace fighters_test;

namespace {

struct Roster {
  std::vector<CompiledSet> sets;
  CompiledSet system;
  std::vector<FighterData> Fighters() const {
    std::vector<FighterData> out;
    for (const CompiledSet& s : sets) out.push_back({s.motions.get(), ParseCommandText(s.commandText), s.ai.get()});
    return out;
  }
};

Roster Load() {
  Roster r;
  for (const char* name : {"Nerevi", "Velka", "Qoru"}) r.sets.push_back(CompileSet(ContentDir(name)));
  r.system = CompileSet(ContentDir("System"));
  return r;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

bool Has(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

bool Has(const std::vector<std::string>& problems, const std::string& who, const std::string& text) {
  for (const std::string& p : problems)
    if (p.rfind(who + ": ", 0) == 0 && p.find(text) != std::string::npos) return true;
  return false;
}

TEST(CheckFighters, TheRealContentIsSound) {
  Roster r = Load();
  std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(CheckFighters, EveryFixedMotionOfTheRosterIsThere) {
  Roster r = Load();
  for (const CompiledSet& s : r.sets)
    for (int m : {0, 7, 8, 10, 11, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27, 35, 36, 40, 41, 42, 43, 44, 45, 47,
                  50, 51, 52, 53, 54, 55, 56, 57, 58, 80, 90, 95, 99})
      EXPECT_NE(s.motions->motions[m].frames[0].duration, 0) << s.name << " motion " << m;
  for (int m : {0, 10, 20, 40, 50, 60, 65, 70, 71, 72, 73, 74})
    EXPECT_NE(r.system.motions->motions[m].frames[0].duration, 0) << "System motion " << m;
}

TEST(CheckFighters, FindsBrokenMotions) {
  struct Case {
    const char* what;
    void (*breakIt)(MotionSet&);
    const char* problem;
  };
  const Case cases[] = {
      {"no knock-out event", [](MotionSet& s) { s.motions[90].frames[1].actionEvents[0] = FrameEvent{}; },
       "motion 90 never reaches the knock-out-fall-finished event"},
      {"a step past frame 19",
       [](MotionSet& s) {
         for (MotionFrame& f : s.motions[0].frames) f = s.motions[0].frames[0];
         for (MotionFrame& f : s.motions[0].frames) f.nextRule = 1;
       },
       "motion 0 frame 19 steps to the next frame past the last one"},
      {"an empty motion reached", [](MotionSet& s) { s.motions[47] = Motion{}; }, "reaches motion 47, which has no frames"},
      {"a next rule outside the record", [](MotionSet& s) { s.motions[11].frames[1].nextTarget = 120; },
       "names motion 120, outside the record"},
      {"a loop outside the record", [](MotionSet& s) { s.motions[0].frames[3].nextTarget = 25; },
       "loops to frame 25, outside the record"},
      {"stepping into the terminator", [](MotionSet& s) { s.motions[95].frames[1].nextRule = 1; s.motions[95].frames[1].duration = 5; },
       "motion 95 frame 2 has duration 0 but is stepped into"},
      {"a projectile that never ends", [](MotionSet& s) { s.motions[70].frames[2].loopFlag = 0; },
       "motion 70 frame 2 never ends"},
      {"a thrown motion without its knock-out jump", [](MotionSet& s) { s.motions[27].frames[0].conditionEvents[0] = FrameEvent{}; },
       "motion 27 holds a thrown fighter but lacks a knock-out jump"},
  };
  for (const Case& c : cases) {
    Roster r = Load();
    c.breakIt(*r.sets[0].motions);
    std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
    EXPECT_TRUE(Has(problems, "Nerevi", c.problem)) << c.what << "\n" << Joined(problems);
  }
}

void KnockOutJump(MotionSet& s, int16_t target) {
  FrameEvent& e = s.motions[0].frames[3].conditionEvents[0];
  e.kind = 4;
  e.a = target;
}

// Relative targets and jump targets are bytes that wrap at 256, as the engine steps them: the check
// follows the wrapped number, accepting what lands in the record and naming what does not.
TEST(CheckFighters, FollowsTheByteWrapOfTargets) {
  struct Case {
    const char* what;
    void (*change)(MotionSet&);
    const char* problem;  // nullptr: the set stays sound
  };
  const Case cases[] = {
      {"a relative loop that wraps to the loop's own start",
       [](MotionSet& s) {
         s.motions[0].frames[3].nextTarget = 253;
         s.motions[0].frames[3].nextRelative = 1;
       },
       nullptr},
      {"a relative loop of 255, one frame back",
       [](MotionSet& s) {
         s.motions[0].frames[3].nextTarget = 255;
         s.motions[0].frames[3].nextRelative = 1;
       },
       nullptr},
      {"a relative loop whose wrapped frame is past the record",
       [](MotionSet& s) {
         s.motions[0].frames[3].nextTarget = 200;
         s.motions[0].frames[3].nextRelative = 1;
       },
       "motion 0 frame 3 loops to frame 203, outside the record"},
      {"a relative motion target that wraps to motion 0",
       [](MotionSet& s) {
         s.motions[11].frames[1].nextTarget = 245;
         s.motions[11].frames[1].nextRelative = 1;
       },
       nullptr},
      {"a frame jump of 258, frame 2", [](MotionSet& s) { KnockOutJump(s, 258); }, nullptr},
      {"a frame jump of -1, frame 255", [](MotionSet& s) { KnockOutJump(s, -1); },
       "motion 0 frame 3 jumps to frame 255, outside the record"},
  };
  for (const Case& c : cases) {
    Roster r = Load();
    c.change(*r.sets[0].motions);
    std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
    if (c.problem)
      EXPECT_TRUE(Has(problems, "Nerevi", c.problem)) << c.what << "\n" << Joined(problems);
    else
      EXPECT_TRUE(problems.empty()) << c.what << "\n" << Joined(problems);
  }
}

TEST(CheckFighters, ThrowsMustAgreeAcrossTheRoster) {
  Roster r = Load();
  r.sets[2].motions->motions[26] = Motion{};  // Qoru could no longer be held by anyone's throw
  std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
  EXPECT_TRUE(Has(problems, "Qoru: a throw of the roster reaches motion 26, which has no frames")) << Joined(problems);
}

TEST(CheckFighters, CommandsAndRules) {
  Roster r = Load();
  r.sets[1].commandText += "236Z,4,1,60,0,0,1\r\nA,0,1,50,0,0,1\r\nB,1,1,77,0,0,1\r\n";
  r.sets[1].ai->rules[98].steps[0] = AiStep{0, 0, 0, 97, {}, 0, 0, 0, 0, 0, 1};
  r.sets[1].ai->rules[96].steps[0] = AiStep{2, 1, 0, 4, {}, 0, 1, 0, 0, 0, 0};
  std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
  EXPECT_TRUE(Has(problems, "Velka: command")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "(236Z) holds a character no input ever has")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "(A) has window 0 and can never match")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "(B) reaches motion 77, which has no frames")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "Velka: rule 98 step 0 branches to rule 97, which has no steps")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "Velka: rule 96 step 0 may end the rule holding a direction")) << Joined(problems);

  for (int i = 0; i < 254; ++i) r.sets[1].commandText += "A,1,1,50,0,0,1\r\n";
  problems = CheckFighters(r.Fighters(), r.system.motions.get());
  EXPECT_TRUE(Has(problems, "Velka: more than 254 commands")) << Joined(problems);
}

TEST(CheckDataRoot, ReportsMissingFilesAndWrongSizes) {
  ScratchDir root;
  Roster r = Load();
  for (const CompiledSet& s : r.sets) WriteSet(s, root.path() + "/data", true);
  WriteSet(r.system, root.path() + "/data", true);
  root.Write("data/Velka/Velka.ai", "short");
  std::filesystem::remove(root.path() + "/data/Qoru/1/stand0.png");
  std::vector<std::string> problems = CheckDataRoot(root.path());
  EXPECT_TRUE(Has(problems, "data/Velka/Velka.ai: 5 bytes, expected 33202")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "data/Qoru/1/stand0.png: missing")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "option.ini: missing")) << Joined(problems);
  EXPECT_FALSE(Has(problems, "Nerevi")) << Joined(problems);
  EXPECT_FALSE(Has(problems, "System")) << Joined(problems);
}

}  // namespace
