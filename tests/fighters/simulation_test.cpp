// The roster played on the engine and the battle rules: commands fed as input tokens start their
// motions, attacks hit an idle opponent, throws catch, release and knock down, supers darken and
// charge their cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "game/battle_loop.h"
#include "helpers.h"
#include "rules_fixture.h"

using namespace fighters;
using namespace fighters_test;

namespace {

constexpr int kReplayMode = 15;  // the input step reads the stored history token by token
const char* kRoster[] = {"Nerevi", "Velka", "Qoru"};

// Compiles each named set once and keeps it in a static map for the whole run; the returned
// reference stays valid as later sets are added, since map entries do not move.
const CompiledSet& Compiled(const std::string& name) {
  static std::map<std::string, CompiledSet> sets;
  auto it = sets.find(name);
  if (it == sets.end()) it = sets.emplace(name, CompileSet(ContentDir(name))).first;
  return it->second;
}

// Input string to tokens as a pad would give them: a digit opens a token, the buttons after it
// join it; "V" reads as down.
std::string Tokens(const std::string& input) {
  // For example, 236A gives 2|3|6A|, a lone A gives 0A|, and V gives 2|.
  std::string out, token;
  for (char c : input) {
    bool digit = (c >= '0' && c <= '9') || c == 'V';
    if (digit || token.empty()) {
      if (!token.empty()) out += token + "|";
      token = digit ? std::string(1, c == 'V' ? '2' : c) : "0";
    }
    if (!digit) token += c;
  }
  return out + token + "|";
}

class FighterSim : public RulesTest {
 protected:
  // Tests call SetUp again inside their loops to start each case over; both players get neutral
  // histories, and the replay mode makes the engine read them.
  void SetUp() override {
    RulesTest::SetUp();
    GameMode = kReplayMode;
    for (int p = 0; p < 2; ++p) Script(p, "");
  }

  // Loads a compiled set into one player's globals: its motions into that player's motion set, its
  // command text parsed line by line into the fighter's command list, and its AI data; the System
  // set's motions are copied on every call.
  void Load(int player, const std::string& name) {
    const CompiledSet& set = Compiled(name);
    std::memcpy(static_cast<void*>(player ? &P2MotionSet : &P1MotionSet), set.motions.get(), sizeof(MotionSet));
    GameObject& f = player ? p2 : p1;
    f.commandCount = 0;
    size_t pos = 0;
    const std::string& text = set.commandText;
    while (pos < text.size()) {
      // Lines are split on CRLF, lines starting with '/' are skipped, and a line that fails to
      // parse ends the load through ASSERT_TRUE.
      size_t end = text.find("\r\n", pos);
      std::string line = text.substr(pos, end - pos);
      pos = end + 2;
      if (!line.empty() && line[0] == '/') continue;
      ASSERT_TRUE(ParseCommandLine(line.c_str(), f.commands[f.commandCount])) << line;
      ++f.commandCount;
    }
    std::memcpy(static_cast<void*>(&CpuAiData[player]), set.ai.get(), sizeof(AiData));
    const CompiledSet& system = Compiled("System");
    std::memcpy(static_cast<void*>(&SystemMotionSet), system.motions.get(), sizeof(MotionSet));
  }

  // The tokens a player's history will give, one per frame, then neutral ones.
  static void Script(int player, const std::string& tokens) {
    // The 300 neutral tokens outlast the longest loop here, 200 frames, and '#' closes the history
    // after them.
    std::string all = tokens;
    for (int i = 0; i < 300; ++i) all += "0|";
    char* h = HistoryOf(player);
    int32_t pos = HistoryPosOf(player);
    std::memcpy(h + pos, all.data(), all.size());
    h[pos + int32_t(all.size())] = '#';
  }

  static void Place(GameObject& f, int x, int y, int facing) {
    // Each position is kept both in px and as posX and posY at 1000 per px, and both are set so
    // they agree.
    f.posX = 1000.0f * float(x);
    f.posY = 1000.0f * float(y);
    f.x = x;
    f.y = y;
    f.facing = uint8_t(facing);
  }

  // Both fighters standing `distance` px apart, player 1 on the left.
  void Stand(int distance) {
    Place(p1, 200, 420, 0);
    Place(p2, 200 + distance, 420, 1);
    p1.inputSide = 0;
    p2.inputSide = 1;
  }

  // Slot 0 of a side is skipped; only active objects in slots 1 and up count.
  bool SideHasMotion(int owner, int motion) const {
    for (int i = 1; i < kSlotsPerSide; ++i)
      if (PlayerObjects[owner][i].active && PlayerObjects[owner][i].motion == motion) return true;
    return false;
  }
  static bool SystemHas(int motion) {
    for (int i = 1; i < kSlotsPerSide; ++i)
      if (SystemObjects[i].active && SystemObjects[i].motion == motion) return true;
    return false;
  }
};

// Commands that wait for being hit, caught or lying cannot start from neutral.
bool FromNeutral(const CommandEntry& c) { return !c.flags[5] && !c.flags[6]; }

TEST_F(FighterSim, EveryCommandStartsItsMotionFromNeutral) {
  for (const char* name : kRoster) {
    Load(0, name);
    // This first Load only reads the command count; each command then gets a fresh battle, Nerevi
    // 300 px away and a full gauge so supers can be paid.
    int count = p1.commandCount;
    for (int i = 0; i < count; ++i) {
      SetUp();
      Load(0, name);
      Load(1, "Nerevi");
      Stand(300);
      const CommandEntry& c = p1.commands[i];
      if (!FromNeutral(c)) continue;
      p1.gauge = 10000;
      std::string tokens = Tokens(c.input);
      if (!c.flags[0] && !c.flags[2]) tokens = "8|0|0|0|0|0|0|0|" + tokens;  // air only: jump first
      Script(0, tokens);
      std::set<int> seen;
      // Every motion player 1 passes through in 40 frames is kept, so a command passes even if its
      // motion has ended by the last frame.
      for (int frame = 0; frame < 40; ++frame) {
        SimulateBattleFrame();
        seen.insert(p1.motion);
      }
      EXPECT_TRUE(seen.count(c.motion)) << name << " command " << i << " \"" << c.input << "\" never started motion " << c.motion;
    }
  }
}

// The first active hit box of a motion or of the first child it spawns, in px from the fighter.
bool FirstHitBox(const MotionSet& set, int motion, Box& out, int depth = 0) {
  // Frames are read up to the first with zero duration, and a box whose corners coincide counts as
  // empty.
  for (const MotionFrame& f : set.motions[motion].frames) {
    if (!f.duration) break;
    for (const Box& b : f.attackBoxes)
      if (b.x1 != b.x2 || b.y1 != b.y2) {
        out = b;
        return true;
      }
    for (const FrameEvent& e : f.actionEvents)
      if (e.kind == 1 && depth == 0 && FirstHitBox(set, e.param, out, 1)) {
        out.x1 = int16_t(out.x1 + e.a);
        out.x2 = int16_t(out.x2 + e.a);
        return true;
      }
  }
  return false;
}

TEST_F(FighterSim, EveryAttackHitsAnIdleOpponentInRange) {
  for (const char* name : kRoster) {
    Load(0, name);
    std::set<int> motions;
    // The set drops motions shared by several commands; motions without a hit box, and throws, are
    // skipped.
    for (int i = 0; i < p1.commandCount; ++i) motions.insert(p1.commands[i].motion);
    for (int m : motions) {
      Box box{};
      if (!FirstHitBox(P1MotionSet, m, box) || P1MotionSet.motions[m].header.attack.isThrow) continue;
      SetUp();
      Load(0, name);
      Load(1, "Velka");
      bool air = P1MotionSet.motions[m].frames[0].posture == kPostureAirborne;
      // Stands at the middle of the box along x, but at least 70 px: a box from 20 to 90 gives 55,
      // so 70.
      Stand(std::max(70, (box.x1 + box.x2) / 2));
      if (air) Place(p1, 200, 330, 0);
      Enter(p1, m);
      bool hit = false;
      for (int frame = 0; frame < 150 && !hit; ++frame) {
        SimulateBattleFrame();
        // Any drop below 10000 counts as a hit and ends the loop.
        hit = p2.life < 10000;
      }
      EXPECT_TRUE(hit) << name << " motion " << m << " never hit";
    }
  }
}

TEST_F(FighterSim, EveryGroundThrowCatchesReleasesAndKnocksDown) {
  struct Throw {
    const char* thrower;
    int motion;
  };
  // Each pair of thrower and motion is tried against every roster fighter, 70 px apart.
  const Throw throws[] = {{"Nerevi", 35}, {"Velka", 35}, {"Qoru", 35}, {"Qoru", 60}, {"Qoru", 80}};
  for (const Throw& t : throws)
    for (const char* victim : kRoster) {
      SetUp();
      Load(0, t.thrower);
      Load(1, victim);
      Stand(70);
      Enter(p1, t.motion);
      bool caught = false, released = false, down = false;
      for (int frame = 0; frame < 200; ++frame) {
        SimulateBattleFrame();
        caught = caught || p2.caught;
        released = released || (caught && !p2.caught);
        // The flags latch in order: released needs a catch first, and motion 24 counts only after
        // the release.
        down = down || (released && p2.motion == 24);
      }
      EXPECT_TRUE(caught && released && down) << t.thrower << " motion " << t.motion << " on " << victim << ": caught "
                                              << caught << " released " << released << " knocked down " << down;
      EXPECT_LT(p2.life, 10000) << t.thrower << " motion " << t.motion << " on " << victim;
      EXPECT_EQ(p2.motion, 0) << t.thrower << " motion " << t.motion << " on " << victim << ": not back on its feet";
    }
}

TEST_F(FighterSim, EveryFighterTechsAGroundThrow) {
  for (const char* victim : kRoster) {
    SetUp();
    Load(0, "Qoru");
    Load(1, victim);
    Stand(70);
    Enter(p1, 35);
    // Player 2 presses C with 6 on its fourth token.
    Script(1, "0|0|0|6C|");
    bool caught = false, teched = false;
    for (int frame = 0; frame < 60; ++frame) {
      SimulateBattleFrame();
      caught = caught || p2.caught;
      // A tech is both fighters in kMotionHitBody after the catch, with player 2 losing no life.
      teched = teched || (caught && p1.motion == kMotionHitBody && p2.motion == kMotionHitBody);
    }
    EXPECT_TRUE(caught && teched) << victim << ": caught " << caught << " teched " << teched;
    EXPECT_EQ(p2.life, 10000) << victim;
  }
}

TEST_F(FighterSim, TheAirThrowCatchesAJumperAndSlamsIt) {
  for (const char* victim : kRoster) {
    SetUp();
    Load(0, "Qoru");
    Load(1, victim);
    Stand(70);
    // Both fighters start at y 300, 60 px apart, player 1 in motion 37 and player 2 in motion 43.
    Place(p1, 200, 300, 0);
    Place(p2, 260, 300, 1);
    Enter(p1, 37);
    Enter(p2, 43, 1);
    bool caught = false, down = false;
    for (int frame = 0; frame < 200; ++frame) {
      SimulateBattleFrame();
      caught = caught || p2.caught;
      down = down || (caught && !p2.caught && p2.motion == 24);
    }
    EXPECT_TRUE(caught && down) << "Qoru's air throw on " << victim << ": caught " << caught << " knocked down " << down;
    EXPECT_LT(p2.life, 10000) << victim;
  }
}

TEST_F(FighterSim, EverySuperDarkensAndChargesItsCost) {
  for (const char* name : kRoster) {
    SetUp();
    Load(0, name);
    Load(1, "Qoru");
    Stand(400);
    p1.gauge = 10000;
    const CommandEntry* super = nullptr;
    for (int i = 0; i < p1.commandCount; ++i)
      if (p1.commands[i].gaugeCost >= 2500) super = &p1.commands[i];
    ASSERT_NE(super, nullptr) << name;
    Script(0, Tokens(super->input));
    bool darkened = false, flash = false, cutin = false;
    for (int frame = 0; frame < 30; ++frame) {
      SimulateBattleFrame();
      darkened = darkened || Battle.darkenActive;
      flash = flash || SystemHas(kSystemSuperFlash);
      cutin = cutin || SideHasMotion(kOwnerP1, kMotionSuperCutIn);
    }
    EXPECT_TRUE(darkened) << name;
    EXPECT_TRUE(flash) << name;
    EXPECT_TRUE(cutin) << name;
    // The gauge must drop by exactly the cost: a 5000 cost leaves 5000.
    EXPECT_EQ(p1.gauge, 10000 - super->gaugeCost) << name;
  }
}

TEST_F(FighterSim, VelkaRollsUpFromTheFloor) {
  Load(0, "Velka");
  Load(1, "Nerevi");
  Stand(300);
  // Player 1 starts in motion 24 with lying and beingHit set, then reads a single 8.
  Enter(p1, 24, 1);
  p1.lying = 1;
  p1.beingHit = 1;
  Script(0, "8|");
  bool rolled = false;
  for (int frame = 0; frame < 40; ++frame) {
    SimulateBattleFrame();
    rolled = rolled || p1.motion == 29;
  }
  EXPECT_TRUE(rolled);
  EXPECT_EQ(p1.motion, 0);
  EXPECT_FALSE(p1.lying);
}

TEST_F(FighterSim, VelkaCountersAStrikeFromHerStance) {
  Load(0, "Velka");
  Load(1, "Nerevi");
  Stand(90);
  Enter(p1, 63);
  // Player 2 presses A on its fifth token, 90 px away, while player 1 waits in motion 63; reaching
  // 64 counts as the counter.
  Script(1, "0|0|0|0|0A|");
  bool countered = false;
  for (int frame = 0; frame < 60; ++frame) {
    SimulateBattleFrame();
    countered = countered || p1.motion == 64;
  }
  EXPECT_TRUE(countered);
  EXPECT_LT(p2.life, 10000);
  EXPECT_EQ(p1.life, 10000);
}

TEST_F(FighterSim, TheOrbCountsItselfOutOnEveryWayOut) {
  enum Way { kTimeOut, kHit, kClash };
  for (Way way : {kTimeOut, kHit, kClash}) {
    SetUp();
    Load(0, "Nerevi");
    Load(1, "Nerevi");
    Stand(300);
    if (way == kTimeOut)  // an opponent the orb cannot touch: it flies until its loops run out
      for (MotionFrame& f : P2MotionSet.motions[0].frames)
        for (Box& b : f.hurtBoxes) b = Box{};
    if (way == kClash) Script(1, "2|3|6A|");
    // Player 1 inputs the orb twice, ten neutral tokens apart, so the second try can come while
    // the first is still out.
    Script(0, "2|3|6A|0|0|0|0|0|0|0|0|0|0|2|3|6A|");
    int most = 0;
    bool hit = false;
    for (int frame = 0; frame < 200; ++frame) {
      SimulateBattleFrame();
      // most keeps the highest projectile count seen; it must stay 1, and both counts and motion
      // 70 on player 1's side must be gone by frame 200.
      most = std::max(most, int(p1.projectileCount));
      hit = hit || p2.life < 10000;
    }
    EXPECT_EQ(most, 1) << way << ": a second orb must wait for the first";
    EXPECT_EQ(p1.projectileCount, 0) << way;
    EXPECT_EQ(p2.projectileCount, 0) << way;
    EXPECT_FALSE(SideHasMotion(kOwnerP1, 70)) << way;
    EXPECT_EQ(hit, way == kHit) << way;
  }
}

// The tokens a rule's steps write, as the computer player writes them: each step's digit for
// duration + 1 ticks, its button on the first. A branch ends the script here.
std::string RuleTokens(const AiRule& rule) {
  // For example, a step with digit 6, duration 2 and button 1 gives 6A|6|6|; digit 5, or one
  // outside 1 to 9, writes 0, and buttons 1 to 3 map to A to C.
  std::string out;
  for (const AiStep& step : rule.steps) {
    if (step.branch) break;
    for (int t = 0; t <= step.duration; ++t) {
      bool digit = step.digit >= 1 && step.digit <= 9 && step.digit != 5;
      out += digit ? char('0' + step.digit) : '0';
      if (t == 0 && step.button >= 1 && step.button <= 3) out += char('A' + step.button - 1);
      out += '|';
    }
    if (step.endAfter) break;
  }
  return out;
}

// True if any step before the first branch has a button from 1 to 3.
bool Pressed(const AiRule& rule) {
  for (const AiStep& step : rule.steps) {
    if (step.branch) break;
    if (step.button >= 1 && step.button <= 3) return true;
  }
  return false;
}

// Every rule that presses a button makes its fighter act (an attack, a special, a throw, a
// super or a taunt), not merely walk or jump: its inputs spell a command of the list.
TEST_F(FighterSim, EveryComputerRuleThatPressesAButtonActs) {
  // Motions that count as merely moving; any other motion of player 1 counts as acting.
  const std::set<int> movement = {0, 7, 8, 10, 11, 40, 41, 42, 43, 44, 45, 47};
  for (const char* name : kRoster) {
    for (int r = 1; r < kAiRules; ++r) {
      SetUp();
      Load(0, name);
      Load(1, "Velka");
      const AiRule& rule = CpuAiData[0].rules[r];
      if (!Pressed(rule)) continue;
      // Stands at the middle of the rule's dx range held to 60..400, or at 70 when both ends are
      // 0: a range of 0 to 100 gives 50, so 60.
      int distance = rule.dxMin || rule.dxMax ? std::clamp((rule.dxMin + rule.dxMax) / 2, 60, 400) : 70;
      Stand(distance);
      // For opponent posture 2, player 2 is placed at y 300 in motion 43; for 4, it enters motion
      // 10.
      if (rule.oppPosture == 2) {
        Place(p2, 200 + distance, 300, 1);
        Enter(p2, 43, 1);
      }
      if (rule.oppPosture == 4) Enter(p2, 10, 1);
      p1.gauge = 10000;
      std::string tokens = RuleTokens(rule);
      Script(0, tokens);
      bool acted = false;
      // tokens.size() counts characters, at least one per token, so this bound covers the whole
      // script plus 30 frames.
      for (int frame = 0; frame < int(tokens.size()) + 30 && !acted; ++frame) {
        SimulateBattleFrame();
        acted = !movement.count(p1.motion);
      }
      EXPECT_TRUE(acted) << name << " rule " << r << " (" << tokens << ") only moved";
    }
  }
}

TEST_F(FighterSim, KnockOutEndsTheFall) {
  for (const char* name : kRoster) {
    SetUp();
    Load(0, "Nerevi");
    Load(1, name);
    Stand(300);
    // Player 2 is knocked out with life -1 in kMotionKnockOut; the loop stops once koFallDoneP2 is
    // set, or after 200 frames.
    p2.ko = 1;
    p2.life = -1;
    Enter(p2, kMotionKnockOut);
    for (int frame = 0; frame < 200 && !Battle.koFallDoneP2; ++frame) SimulateBattleFrame();
    EXPECT_TRUE(Battle.koFallDoneP2) << name;
  }
}

}  // namespace
