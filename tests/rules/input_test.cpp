// Tokens from the pad, the computer and the replay; the history's compaction and the direction
// hold counters.
#include <cstring>

#include "rules_fixture.h"

namespace {

class Tokens : public RulesTest {};

// A token is a number-pad digit, then the letters of newly pressed buttons, then '|'. Input side 1
// swaps left and right, and the cases pin how opposite directions resolve, e.g. left with right
// gives 4 at side 0 and 6 at side 1.
TEST_F(Tokens, PadTokenFollowsTheInputSide) {
  struct Case {
    std::initializer_list<PadFunction> held;
    int inputSide;
    const char* want;
  };
  const Case cases[] = {
      {{}, 0, "0|"},
      {{PadRight}, 0, "6|"},
      {{PadRight}, 1, "4|"},
      {{PadLeft, PadRight}, 0, "4|"},
      {{PadLeft, PadRight}, 1, "6|"},
      {{PadLeft, PadDown}, 0, "1|"},
      {{PadLeft, PadDown}, 1, "3|"},
      {{PadLeft, PadUp}, 0, "7|"},
      {{PadLeft, PadUp}, 1, "9|"},
      {{PadRight, PadUp, PadDown}, 0, "3|"},
      {{PadRight, PadUp, PadDown}, 1, "1|"},
      {{PadUp, PadDown}, 0, "8|"},
      {{PadDown}, 1, "2|"},
      {{PadRight, PadA, PadC}, 0, "6AC|"},
      {{PadA, PadB, PadC}, 1, "0ABC|"},
  };
  for (const Case& c : cases) {
    SetUp();
    Press(0, c.held);
    p1.inputSide = c.inputSide;
    WritePadToken(0, p1);
    EXPECT_EQ(HistoryText(0), c.want) << c.inputSide;
  }
}

TEST_F(Tokens, AHeldButtonGivesItsLetterOnlyOnce) {
  Press(1, {PadB});
  WritePadToken(1, p2);
  Press(1, {PadB}, 2);
  WritePadToken(1, p2);
  EXPECT_EQ(HistoryText(1), "0B|0|");
}

// A config entry of 16 or -1 makes that function read as not held, so Right and A give a neutral
// token.
TEST_F(Tokens, DeadConfigBitsAreNeverHeld) {
  Press(0, {PadRight, PadA});
  PadConfig[PadRight] = 16;
  PadConfig[PadA] = -1;
  WritePadToken(0, p1);
  EXPECT_EQ(HistoryText(0), "0|");
}

// In training, player 2's digit comes from the practice status: 0 for stand, 8 for jump, 2 for
// crouch, 4 for manual, and 0 for any other value. Its A press still adds the letter.
TEST_F(Tokens, TrainingStanceSetsPlayerTwosDigit) {
  struct Case {
    int status;
    const char* want;
  };
  const Case cases[] = {{kPracticeStand, "0A|"}, {kPracticeJump, "8A|"}, {kPracticeCrouch, "2A|"},
                        {kPracticeManual, "4A|"}, {4, "0A|"},           {9, "0A|"}};
  for (const Case& c : cases) {
    SetUp();
    GameMode = ModeTrainingBattle;
    Practice.status = c.status;
    Press(0, {PadRight, PadA});
    Press(1, {PadRight, PadA});
    WritePadToken(0, p1);
    WritePadToken(1, p2);
    EXPECT_EQ(HistoryText(1), c.want) << c.status;
    EXPECT_EQ(HistoryText(0), "6A|") << "player 1 reads its pad";
  }
}

// Digits 5, 10 and negatives are written as 0, and only buttons 1 to 3 add A, B or C.
TEST_F(Tokens, ComputerTokens) {
  struct Case {
    int digit, button;
    const char* want;
  };
  const Case cases[] = {{6, 1, "6A|"}, {2, 3, "2C|"}, {5, 2, "0B|"}, {0, 0, "0|"},
                        {10, 4, "0|"}, {-3, -1, "0|"}, {9, 0, "9|"}};
  for (const Case& c : cases) {
    SetUp();
    WriteCpuToken(1, c.digit, c.button);
    EXPECT_EQ(HistoryText(1), c.want) << c.digit << " " << c.button;
  }
}

// Filled with a repeating alphabet so a moved block can be told apart. 65529 lies below the
// compaction point and 65533 at or past it, and 70000 shows a position beyond the buffer still
// keeps 100 bytes.
TEST_F(Tokens, CompactionKeepsTheHundredBytesBeforeThePosition) {
  char* history = HistoryOf(0);
  for (int i = 0; i < kHistoryBytes; ++i) history[i] = static_cast<char>('a' + i % 26);
  int32_t pos = 65529;
  CompactHistory(history, pos);
  EXPECT_EQ(pos, 65529) << "not yet full";
  char before[100];
  pos = 65533;
  std::memcpy(before, history + pos - 100, sizeof before);
  CompactHistory(history, pos);
  EXPECT_EQ(pos, 100);
  EXPECT_EQ(std::memcmp(history, before, sizeof before), 0);
  for (int i = 100; i < kHistoryBytes; ++i) ASSERT_EQ(history[i], 0) << i;
  pos = 70000;
  CompactHistory(history, pos);
  EXPECT_EQ(pos, 100) << "a position past the end keeps the last 100 bytes";
}

// The reader stops two bytes before the end mark and stays there. An end mark or a zero byte where
// a token should start sends the position to 65530. Starts below 0 or far past the end come back
// within 0 to kCompactPosition.
TEST_F(Tokens, ReplayReaderStepsOverTokensAndHoldsAtTheEnd) {
  struct Case {
    const char* stored;
    std::initializer_list<int> positions;
  };
  const Case cases[] = {
      {"4|6|#", {2, 2, 2}},
      {"6AB|0|2C|#", {4, 6, 7, 7}},
      {"#", {65530, 65530}},
      {"", {65530}},
      {"6|", {2, 65530}},
  };
  for (const Case& c : cases) {
    SetUp();
    std::memcpy(HistoryOf(0), c.stored, std::strlen(c.stored));
    int32_t pos = 0;
    for (int want : c.positions) {
      ReadReplayToken(HistoryOf(0), pos);
      EXPECT_EQ(pos, want) << c.stored;
    }
  }
  for (int32_t start : {-50, 65534, 1 << 30}) {
    int32_t pos = start;
    ReadReplayToken(HistoryOf(0), pos);
    EXPECT_GE(pos, 0);
    EXPECT_LE(pos, kCompactPosition);
  }
}

// Each counter rises by one while the newest token holds its direction and resets to 0 when it
// doesn't, so 3 then 9 gives forward 2, up 1 and down 0. A 5 or an empty token leaves every
// counter as it was.
TEST_F(Tokens, HoldCountersCountTheNewestTokensDirections) {
  struct Case {
    const char* tokens;
    int forward, back, up, down, neutral;
  };
  const Case cases[] = {
      {"6|6A|", 2, 0, 0, 0, 0}, {"1|1|1|", 0, 3, 0, 3, 0}, {"3|9|", 2, 0, 1, 0, 0},
      {"7|4|", 0, 2, 0, 0, 0},  {"0|0B|", 0, 0, 0, 0, 2},  {"2|8|", 0, 0, 1, 0, 0},
      {"6|5|", 1, 0, 0, 0, 0},  {"6||", 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Twelve bytes of neutral tokens put the position past index 10, below which the counters read
    // only one byte.
    Type(0, "0|0|0|0|0|0|");  // the round's first tokens, before the fight
    for (const char* t = c.tokens; *t != 0;) {
      const char* bar = std::strchr(t, '|');
      Type(0, std::string(t, bar + 1));
      UpdateHoldCounters(p1, HistoryOf(0), HistoryPosOf(0));
      t = bar + 1;
    }
    EXPECT_EQ(p1.holdForward, c.forward) << c.tokens;
    EXPECT_EQ(p1.holdBack, c.back) << c.tokens;
    EXPECT_EQ(p1.holdUp, c.up) << c.tokens;
    EXPECT_EQ(p1.holdDown, c.down) << c.tokens;
    EXPECT_EQ(p1.holdNeutral, c.neutral) << c.tokens;
  }
}

TEST_F(Tokens, HoldCountersNeverReadBelowIndexTen) {
  Type(0, "6A|");
  UpdateHoldCounters(p1, HistoryOf(0), HistoryPosOf(0));
  EXPECT_EQ(p1.holdForward, 0) << "only the letter is read near the start";
  Type(0, "6|");
  UpdateHoldCounters(p1, HistoryOf(0), HistoryPosOf(0));
  EXPECT_EQ(p1.holdForward, 1) << "the first byte read is always read";
}

class InputStep : public RulesTest {
 protected:
  // The player's own set and the opponent's set are chosen by index and passed with that player's
  // computer control entries.
  void Step(int player) {
    GameObject& own = player == 0 ? p1 : p2;
    GameObject& other = player == 0 ? p2 : p1;
    ProcessPlayerInput(player, own, player == 0 ? set1 : set2, other, player == 0 ? set2 : set1,
                       CpuControls[player], CpuAiData[player]);
  }
};

// While the fight is stopped only the token is written; once it runs, the next step counts back 1
// and sets the stand guard.
TEST_F(InputStep, CountersGuardsAndCommandsOnlyWhileTheFightRuns) {
  Type(0, "0|0|0|0|0|0|");
  Battle.fightRunning = 0;
  Press(0, {PadLeft});
  Step(0);
  EXPECT_EQ(HistoryText(0), "0|0|0|0|0|0|4|") << "tokens are written all the same";
  EXPECT_EQ(p1.holdBack, 0);
  EXPECT_FALSE(p1.guardStand);
  Battle.fightRunning = 1;
  Step(0);
  EXPECT_EQ(p1.holdBack, 1);
  EXPECT_TRUE(p1.guardStand);
}

// With Cpu.writes false the second frame writes no token, yet the counters read the newest token
// again, so forward reaches 2.
TEST_F(InputStep, ComputerWritesThroughItsOwnTokensOrNone) {
  CpuControls[1].isCpu = 1;
  Type(1, "0|0|0|0|0|0|");
  Cpu.writes = true;
  Cpu.digit = 6;
  Step(1);
  Cpu.writes = false;
  Step(1);
  EXPECT_EQ(Cpu.calls, 2);
  EXPECT_EQ(HistoryText(1), "0|0|0|0|0|0|6|");
  EXPECT_EQ(p2.holdForward, 2) << "the newest token counts again";
}

// Game mode 15 plays the history back: seven steps read the six neutral tokens and 6|, reaching
// 14, and the held Left is ignored.
TEST_F(InputStep, ReplayFeedsTheStoredTokensWithoutCompaction) {
  GameMode = 15;
  const char stored[] = "0|0|0|0|0|0|6|6A|#";
  std::memcpy(HistoryOf(0), stored, sizeof stored - 1);
  HistoryPosOf(0) = 0;
  Press(0, {PadLeft});
  for (int frame = 0; frame < 7; ++frame) Step(0);
  EXPECT_EQ(HistoryPosOf(0), 14);
  EXPECT_EQ(p1.holdForward, 1);
  EXPECT_EQ(p1.holdBack, 0) << "the pad is not read";
  Step(0);
  Step(0);
  EXPECT_EQ(HistoryPosOf(0), 15) << "held two bytes before the end mark";
  EXPECT_EQ(p1.holdForward, 1) << "a bar right before the position reads nothing";

  HistoryPosOf(0) = 65530;
  Step(0);
  EXPECT_EQ(HistoryPosOf(0), 65530) << "no compaction in playback";
}

// Filled with neutral tokens up to kCompactPosition; the step first compacts to 100 and then
// writes player 2's 4| token, ending at 102.
TEST_F(InputStep, RecordingCompactsBeforeTheToken) {
  char* history = HistoryOf(1);
  for (int i = 0; i + 2 <= kCompactPosition; i += 2) std::memcpy(history + i, "0|", 2);
  HistoryPosOf(1) = kCompactPosition;
  Press(1, {PadRight});
  Step(1);
  EXPECT_EQ(HistoryPosOf(1), 102);
  EXPECT_EQ(std::string(history + 98, 4), "0|4|");
}

}  // namespace
