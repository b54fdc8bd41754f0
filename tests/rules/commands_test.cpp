// Command lists: reading the file, finding inputs in the history, refusals, taking a command and
// the fix-ups.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "rules_fixture.h"
#include "scratch_folder.h"

namespace {

// Builds an entry that is allowed in all three postures. The input is copied up to the buffer's
// size, and the motion defaults to 60.
CommandEntry Command(const char* input, int window, int motion = 60) {
  CommandEntry command{};
  std::snprintf(command.input, sizeof command.input, "%s", input);
  command.window = window;
  command.motion = motion;
  command.flags[kCommandStanding] = command.flags[kCommandAirborne] = 1;
  command.flags[kCommandCrouching] = 1;
  return command;
}

TEST(CommandSearch, FindsInputsWithinTheirWindows) {
  struct Case {
    const char* history;
    const char* input;
    int window;
    bool found;
  };
  // History tokens end in '|', each with a direction digit and any buttons held. The window is how
  // many tokens each step of the input may take, so "2|0|3|6A|" needs a window of 2. The last step
  // must also lie within the window of the newest token. A token with extra buttons fails a
  // single-button input, and a window of 0 or less finds only the empty input. Malformed inputs
  // such as "66", "|", "x" or "6 6" are never found.
  const Case cases[] = {
      {"2|3|6A|", "236A", 1, true},
      {"2|3|6|0A|", "236A", 1, true},
      {"2|3|6|0|0A|", "236A", 1, false},
      {"2|0|3|6A|", "236A", 1, false},
      {"2|0|3|6A|", "236A", 2, true},
      {"2|0|0|3|6A|", "236A", 2, false},
      {"2|1|", "2V", 1, true},
      {"2|3|", "2V", 1, true},
      {"2|6|", "2V", 1, false},
      {"0A|", "A", 1, true},
      {"0A|0|", "A", 1, true},
      {"0A|0|0|", "A", 1, false},
      {"6AB|0|", "A", 1, false},
      {"6AB|", "AB", 1, true},
      {"0A|", "A", 0, false},
      {"0A|", "A", -4, false},
      {"0A|", "", 0, true},
      {"6|", "66", 9, false},
      {"6|", "|", 9, false},
      {"6|", "x", 9, false},
      {"6|6|", "6 6", 9, false},
      {"6|0|6|", "606", 1, true},
      {"6|6|6|", "606", 6, false},
  };
  for (const Case& c : cases) {
    const std::string history = c.history;
    EXPECT_EQ(FindCommandInput(Command(c.input, c.window), history.data(),
                               static_cast<int32_t>(history.size())),
              c.found)
        << c.history << " " << c.input << " window " << c.window;
  }
  // With a length of 1 the history is just "0", with no closing '|', so not even the empty input
  // is found.
  EXPECT_FALSE(FindCommandInput(Command("", 1), "0|", 1)) << "no token yet";
}

class Matching : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    // Every case starts from six neutral tokens in player 0's history.
    Type(0, "0|0|0|0|0|0|");
  }
  void Add(const CommandEntry& command) { p1.commands[p1.commandCount++] = command; }
  // Matches player 1's command table against its current frame and player 0's history.
  bool Match() {
    return MatchCommands(p1, CurrentFrame(p1, set1), HistoryOf(0), HistoryPosOf(0));
  }
};

// Command 0 is given a window of 0, so it cannot be found. Commands 1 and 2 are both found, and
// the earlier one in the table is taken.
TEST_F(Matching, TheEarlierFoundCommandIsTaken) {
  Add(Command("A", 1, 50));
  Add(Command("236A", 4, 60));
  Add(Command("6A", 1, 70));
  Type(0, "2|3|6A|");
  p1.hitStop = 3;
  p1.commands[0].window = 0;
  p1.commands[1].buffer = 2;
  ASSERT_TRUE(Match());
  EXPECT_EQ(p1.pendingCommand, 1);
  EXPECT_EQ(p1.pendingMotion, 60);
  // The pending timer is the hit stop plus the command's buffer: 3 + 2 = 5.
  EXPECT_EQ(p1.pendingTimer, 5);
  EXPECT_TRUE(p1.pending);
  EXPECT_EQ(p1.pendingFrame, 0);
  EXPECT_EQ(p1.pendingFromCommand, 1);
}

TEST_F(Matching, Refusals) {
  struct Case {
    const char* what;
    void (*set)(CommandEntry&, GameObject&, MotionFrame&);
    bool taken;
  };
  const Case cases[] = {
      {"plain", [](CommandEntry&, GameObject&, MotionFrame&) {}, true},
      {"needs a free frame", [](CommandEntry& c, GameObject&, MotionFrame& f) {
         c.flags[kCommandNeedsFree] = 1;
         f.free = 0;
       }, false},
      {"needs a free frame, lying", [](CommandEntry& c, GameObject& o, MotionFrame& f) {
         c.flags[kCommandNeedsFree] = 1;
         f.free = 0;
         o.lying = 1;
       }, true},
      {"standing not allowed", [](CommandEntry& c, GameObject&, MotionFrame&) {
         c.flags[kCommandStanding] = 0;
       }, false},
      {"airborne not allowed", [](CommandEntry& c, GameObject&, MotionFrame& f) {
         c.flags[kCommandAirborne] = 0;
         f.posture = kPostureAirborne;
       }, false},
      {"crouching not allowed", [](CommandEntry& c, GameObject&, MotionFrame& f) {
         c.flags[kCommandCrouching] = 0;
         f.posture = kPostureCrouching;
       }, false},
      {"odd posture is not tested", [](CommandEntry& c, GameObject&, MotionFrame& f) {
         c.flags[kCommandStanding] = c.flags[kCommandAirborne] = c.flags[kCommandCrouching] = 0;
         f.posture = 5;
       }, true},
      {"being hit", [](CommandEntry&, GameObject& o, MotionFrame&) { o.beingHit = 1; }, false},
      {"caught", [](CommandEntry&, GameObject& o, MotionFrame&) { o.caught = 1; }, false},
      {"only while hit, and hit", [](CommandEntry& c, GameObject& o, MotionFrame&) {
         c.flags[kCommandWhileHit] = 1;
         o.caught = 1;
       }, true},
      {"only while hit, free", [](CommandEntry& c, GameObject&, MotionFrame&) {
         c.flags[kCommandWhileHit] = 1;
       }, false},
      {"only while lying", [](CommandEntry& c, GameObject&, MotionFrame&) {
         c.flags[kCommandWhileLying] = 1;
       }, false},
      {"gauge short", [](CommandEntry& c, GameObject& o, MotionFrame&) {
         c.gaugeCost = 2500;
         o.gauge = 2499;
       }, false},
      {"gauge enough", [](CommandEntry& c, GameObject& o, MotionFrame&) {
         c.gaugeCost = 2500;
         o.gauge = 2500;
       }, true},
      {"projectile limit reached", [](CommandEntry& c, GameObject& o, MotionFrame&) {
         c.projectileLimit = 1;
         o.projectileCount = 1;
       }, false},
      {"projectile limit 0 is none", [](CommandEntry& c, GameObject& o, MotionFrame&) {
         c.projectileLimit = 0;
         o.projectileCount = 5;
       }, true},
      {"commands locked", [](CommandEntry&, GameObject& o, MotionFrame&) {
         o.commandsLocked = 1;
       }, false},
      {"pending timer below 0", [](CommandEntry&, GameObject& o, MotionFrame&) {
         o.pendingTimer = -1;
       }, false},
  };
  // Each case resets the fixture, then tries the command "6" with a window of 1 against the
  // history "6|". Lying waives the need for a free frame, and posture 5 skips all three posture
  // flags. Being caught counts as being hit, a gauge exactly equal to the cost is enough, a
  // projectile limit of 0 means no limit, and a negative pending timer refuses the command.
  for (const Case& c : cases) {
    SetUp();
    CommandEntry command = Command("6", 1);
    MotionFrame& frame = set1.motions[0].frames[0];
    c.set(command, p1, frame);
    Add(command);
    Type(0, "6|");
    EXPECT_EQ(Match(), c.taken) << c.what;
    EXPECT_EQ(p1.pending, c.taken) << c.what;
  }
}

TEST_F(Matching, AnEmptyLineIsRefusedInEveryPosture) {
  CommandEntry empty{};
  // An empty line parses, but the entry it gives is refused in postures 0, 1 and 2.
  ASSERT_TRUE(ParseCommandLine("", empty));
  Add(empty);
  for (int posture = 0; posture < 3; ++posture) {
    set1.motions[0].frames[0].posture = static_cast<uint8_t>(posture);
    EXPECT_FALSE(Match()) << posture;
  }
}

TEST_F(Matching, NeutralFixupsEndWalkingAndCrouching) {
  Build(set1, kMotionWalkForward).Frame(10, 2, 0).Free();
  Build(set1, kMotionCrouch).Frame(10, 2, 0).Free().Posture(kPostureCrouching);
  struct Case {
    int motion, neutral, wantMotion;
  };
  // Each case gives a start motion, a holdNeutral value and the expected motion. Neutral 1 ends a
  // forward walk, neutral 3 ends a back walk, and a crouch turns into a crouch end. Motion 50 is
  // left alone.
  const Case cases[] = {{kMotionWalkForward, 1, 0}, {kMotionWalkBack, 3, 0},
                        {kMotionCrouch, 1, kMotionCrouchEnd}, {kMotionWalkForward, 0, 7},
                        {50, 1, 50}};
  for (const Case& c : cases) {
    Enter(p1, c.motion, 0);
    p1.frameTick = 4;
    p1.pending = 1;
    p1.facing = 1;
    p1.holdNeutral = c.neutral;
    RunNeutralFixups(p1);
    EXPECT_EQ(p1.motion, c.wantMotion) << c.motion;
    // When the motion changes, the pending command is dropped and the frame tick restarts at 0.
    if (c.wantMotion != c.motion) {
      EXPECT_FALSE(p1.pending);
      EXPECT_EQ(p1.frameTick, 0);
    }
    // Facing is reset to 0 only in the cases that end in motion 0.
    EXPECT_EQ(p1.facing, c.wantMotion == 0 ? 0 : 1) << "a walk that ends faces the opponent";
  }
}

TEST_F(Matching, IdleFixupsOnlyOnFreeFrames) {
  Build(set1, kMotionCrouch).Frame(10, 2, 0).Free().Posture(kPostureCrouching);
  Build(set1, 12).Frame(10, 2, 0).Posture(kPostureCrouching);
  Build(set1, kMotionWalkBack).Frame(10, 2, 0).Free();
  struct Case {
    int motion, wantMotion;
  };
  // Only frames marked free are fixed up: motion 12 has a non-free crouching frame and keeps its
  // motion, while a back walk ends and a crouch turns into a crouch end.
  const Case cases[] = {{kMotionWalkBack, 0}, {kMotionCrouch, kMotionCrouchEnd}, {12, 12},
                        {0, 0}};
  for (const Case& c : cases) {
    Enter(p1, c.motion);
    p1.pending = 1;
    RunIdleFixups(p1, CurrentFrame(p1, set1));
    EXPECT_EQ(p1.motion, c.wantMotion) << c.motion;
  }
  Build(set1, kMotionCrouchEnd).Frame(10, 2, 0).Free().Posture(kPostureCrouching);
  Enter(p1, kMotionCrouchEnd, 0);
  p1.frameTick = 6;
  p1.pending = 1;
  // Already in the crouch end, the pending command is still dropped, but the frame tick is not
  // restarted.
  RunIdleFixups(p1, CurrentFrame(p1, set1));
  EXPECT_FALSE(p1.pending);
  EXPECT_EQ(p1.frameTick, 6) << "already ending the crouch";
}

TEST_F(Matching, ANeutralTokenEndsAWalkInTheSameFrame) {
  Build(set1, kMotionWalkForward).Frame(10, 2, 0).Free();
  Add(Command("6", 1, kMotionWalkForward));
  Enter(p1, kMotionWalkForward);
  p1.facing = 1;
  // Only neutral tokens are in the history, so "6" is not found, and the same call ends the walk
  // and resets facing.
  ProcessPlayerInput(0, p1, set1, p2, set2, CpuControls[0], CpuAiData[0]);
  EXPECT_EQ(p1.motion, 0);
  EXPECT_EQ(p1.facing, 0);
}

TEST(CommandLines, FieldsAsTheFileGivesThem) {
  CommandEntry c{};
  // Fields are input, window, buffer, motion, gauge cost and projectile limit, then flags. A
  // leading space or '+' is accepted, and junk after the digits is ignored, so "-2x" gives -2. A
  // nonzero flag such as 7 is stored as 1.
  ASSERT_TRUE(ParseCommandLine("236236C,5, 1,80,+2500,-2x,1,0,1,0,0,0,0,1,7", c));
  EXPECT_STREQ(c.input, "236236C");
  EXPECT_EQ(c.window, 5);
  EXPECT_EQ(c.buffer, 1);
  EXPECT_EQ(c.motion, 80);
  EXPECT_EQ(c.gaugeCost, 2500);
  EXPECT_EQ(c.projectileLimit, -2);
  const int flags[] = {1, 0, 1, 0, 0, 0, 0, 1, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(c.flags[i], flags[i]) << i;

  // The input is cut to 31 characters, and a window that is not a number gives 0.
  ASSERT_TRUE(ParseCommandLine("0123456789ABCDEFGHIJ0123456789ABCDEF,x,,0", c));
  EXPECT_STREQ(c.input, "0123456789ABCDEFGHIJ0123456789A");
  EXPECT_EQ(c.window, 0);

  // Spaces in the input are kept, and numbers out of range saturate to INT32_MAX and INT32_MIN.
  ASSERT_TRUE(ParseCommandLine(" 6 ,99999999999,-99999999999,0", c));
  EXPECT_STREQ(c.input, " 6 ");
  EXPECT_EQ(c.window, INT32_MAX);
  EXPECT_EQ(c.buffer, INT32_MIN);

  std::string line = "A,1,1,0,0,0";
  // Field 7 is flags[0], so fields 38 and 39 set flags[31] and flags[32], and flags[30] (field 37)
  // stays 0.
  for (int field = 7; field <= 70; ++field) line += field == 38 || field == 39 ? ",1" : ",0";
  ASSERT_TRUE(ParseCommandLine(line.c_str(), c));
  EXPECT_EQ(c.flags[31], 1);
  EXPECT_EQ(c.flags[30], 0);

  // The motion must lie between 0 and 99.
  EXPECT_FALSE(ParseCommandLine("A,1,1,100", c));
  EXPECT_FALSE(ParseCommandLine("A,1,1,-1", c));
  EXPECT_TRUE(ParseCommandLine("A,1,1,99", c));
}

class CommandFile : public RulesTest {
 protected:
  void SetUp() override {
    // The scratch folder member is built before SetUp runs, and the command file is then read from
    // the relative path data/<name>/<name>_c.txt.
    RulesTest::SetUp();
    std::filesystem::create_directories("data/Tess");
    std::snprintf(p1.name, sizeof p1.name, "Tess");
  }
  static void Write(const std::string& text) {
    // Binary mode keeps the CRLF line ends exactly as written.
    std::ofstream("data/Tess/Tess_c.txt", std::ios::binary) << text;
  }

 private:
  ScratchFolder folder_{"rules"};
};

TEST_F(CommandFile, CommentsEmptyLinesLongLinesAndBadMotions) {
  std::string text = "// Tess\r\n6C,3,1,35,0,0,1\r\n\r\nA,1,1,150,0,0,1\r\n/x\r\n";
  // 300 bytes: the first 255 name motion 7777... and are dropped, the rest is a command.
  text += "B,1,1," + std::string(294, '7') + "\r\n";
  text += "C,1,1,52,0,0,1\r\n";
  Write(text);
  LoadCommandList(p1);
  // Four entries survive: the comment line, the motion-150 line, "/x" and the over-long first
  // piece are all dropped.
  ASSERT_EQ(p1.commandCount, 4);
  EXPECT_STREQ(p1.commands[0].input, "6C");
  EXPECT_EQ(p1.commands[0].motion, 35);
  EXPECT_STREQ(p1.commands[1].input, "") << "the empty line is a command";
  EXPECT_EQ(p1.commands[2].input, std::string(31, '7')) << "the line's last 45 bytes";
  EXPECT_STREQ(p1.commands[3].input, "C");
}

TEST_F(CommandFile, KeepsTheFirst254Commands) {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += std::to_string(i % 10) + ",1,1," + std::to_string(i % 100) + "\r\n";
  Write(text);
  LoadCommandList(p1);
  // Only kCommandsPerTable entries are kept, and the last one, entry 253, has motion 253 % 100 =
  // 53.
  EXPECT_EQ(p1.commandCount, kCommandsPerTable);
  EXPECT_EQ(p1.commands[253].motion, 53);
}

TEST_F(CommandFile, AMissingFileChangesNothing) {
  p1.commandCount = 3;
  std::snprintf(p1.name, sizeof p1.name, "Nobody");
  // With no file for this name, the table that is already there is left as it was.
  LoadCommandList(p1);
  EXPECT_EQ(p1.commandCount, 3);
}

}  // namespace
