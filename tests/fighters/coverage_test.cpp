// Across the roster, every engine feature the data can drive is used at least once, so a match
// between the three fighters exercises all of it.
#include <gtest/gtest.h>

#include <functional>

#include "helpers.h"

using namespace fighters;
using namespace fighters_test;

namespace {

// One roster entry: the compiled set and its commands parsed back from commandText, so command
// features are tested on the rows the written text holds.
struct Fighter {
  CompiledSet set;
  std::vector<CommandLine> commands;
};

using FramePredicate = std::function<bool(const MotionHeader&, const MotionFrame&)>;

// Walks every frame slot of every motion of each fighter and stops at the first one p accepts.
// Slots with zero duration are skipped, so a zeroed slot can never satisfy a predicate such as
// nextRule == 0. The motion's header is passed beside the frame because attack data lives on the
// header.
bool AnyFrame(const std::vector<Fighter>& roster, const FramePredicate& p) {
  for (const Fighter& f : roster)
    for (const Motion& m : f.set.motions->motions)
      for (const MotionFrame& fr : m.frames)
        if (fr.duration && p(m.header, fr)) return true;
  // No fighter, no motion or no accepted frame all end here with false.
  return false;
}

// Every slot of a frame's actionEvents reaches p, filled or not, so each action predicate below
// tests kind before any other field.
bool AnyAction(const std::vector<Fighter>& roster, const std::function<bool(const FrameEvent&)>& p) {
  // A frame matches as soon as any one of its action events does; the header is ignored.
  return AnyFrame(roster, [&](const MotionHeader&, const MotionFrame& f) {
    for (const FrameEvent& e : f.actionEvents)
      if (p(e)) return true;
    return false;
  });
}

// Matches a condition event by kind and, when b is 0 or more, by its b field too; b = -1 accepts
// any b. For example, AnyCondition(roster, 3, 1) needs kind 3 with b 1, while AnyCondition(roster,
// 4, -1) needs only kind 4.
bool AnyCondition(const std::vector<Fighter>& roster, int kind, int b) {
  return AnyFrame(roster, [&](const MotionHeader&, const MotionFrame& f) {
    for (const FrameEvent& e : f.conditionEvents)
      if (e.kind == kind && (b < 0 || e.b == b)) return true;
    return false;
  });
}

// Only frames that actually hit count: the header's attack block is tested just where a frame has
// nonzero attackHits, so an attack block on a motion that never hits proves nothing.
bool AnyAttack(const std::vector<Fighter>& roster, const std::function<bool(const AttackBlock&)>& p) {
  return AnyFrame(roster, [&](const MotionHeader& h, const MotionFrame& f) { return f.attackHits && p(h.attack); });
}

// Searches the parsed command rows of each fighter in turn and stops at the first match.
bool AnyCommand(const std::vector<Fighter>& roster, const std::function<bool(const CommandLine&)>& p) {
  for (const Fighter& f : roster)
    for (const CommandLine& c : f.commands)
      if (p(c)) return true;
  return false;
}

// Visits every rule and every step slot of each fighter's ai, handing p the rule together with
// each step, so one walk serves both rule-level and step-level tests. set.ai is read for every
// fighter, so each roster member must have ai data.
bool AnyStep(const std::vector<Fighter>& roster, const std::function<bool(const AiRule&, const AiStep&)>& p) {
  for (const Fighter& f : roster)
    for (const AiRule& r : f.set.ai->rules)
      for (const AiStep& s : r.steps)
        if (p(r, s)) return true;
  return false;
}

// Compiles the three roster fighters from their content folders, then checks that each listed
// feature is used by at least one of them.
TEST(Coverage, EveryFeatureIsUsedSomewhere) {
  std::vector<Fighter> roster;
  for (const char* name : {"Nerevi", "Velka", "Qoru"}) {
    Fighter f{CompileSet(ContentDir(name)), {}};
    // Command features are read from rows parsed back out of commandText, the text the compiler
    // produced.
    f.commands = ParseCommandText(f.set.commandText);
    roster.push_back(std::move(f));
  }
  // A feature's label and whether some fighter uses it.
  struct Feature {
    const char* name;
    bool used;
  };
  using H = const MotionHeader&;
  using F = const MotionFrame&;
  using A = const AttackBlock&;
  using E = const FrameEvent&;
  // Every flag is computed while the array is built, so each walk runs once, before any
  // expectation. An entry tests one field value unless its feature needs several at once. A
  // counted loop needs loopTimes, loopFlag and afterLoopFrame nonzero on one frame. Velocity set
  // needs both axes in mode 1. Heavy guard rows needs all three guard rows on one attack. Each
  // posture-code entry needs both of its codes, which may come from different rules or fighters
  // because each code is a separate walk.
  const Feature features[] = {
      {"next rule 0", AnyFrame(roster, [](H, F f) { return f.nextRule == 0; })},
      {"next rule 1", AnyFrame(roster, [](H, F f) { return f.nextRule == 1; })},
      {"next rule 2", AnyFrame(roster, [](H, F f) { return f.nextRule == 2; })},
      {"next rule repeat", AnyFrame(roster, [](H, F f) { return f.nextRule > 2; })},
      {"counted loop", AnyFrame(roster, [](H, F f) { return f.loopTimes && f.loopFlag && f.afterLoopFrame; })},
      {"landing motion", AnyFrame(roster, [](H, F f) { return f.landingIsMotion; })},
      {"landing frame", AnyFrame(roster, [](H, F f) { return !f.landingIsMotion && f.landingTarget; })},
      {"relative next", AnyFrame(roster, [](H, F f) { return f.nextRelative && f.nextRule == 0; })},
      {"relative landing", AnyFrame(roster, [](H, F f) { return f.landingRelative && f.landingIsMotion; })},
      {"interpolation 1", AnyFrame(roster, [](H, F f) { return f.interpolation == 1; })},
      {"interpolation 2", AnyFrame(roster, [](H, F f) { return f.interpolation == 2; })},
      {"interpolation 3", AnyFrame(roster, [](H, F f) { return f.interpolation == 3; })},
      {"posture 1", AnyFrame(roster, [](H, F f) { return f.posture == 1; })},
      {"posture 2", AnyFrame(roster, [](H, F f) { return f.posture == 2; })},
      {"cancel 1", AnyFrame(roster, [](H, F f) { return f.cancelKind == 1; })},
      {"cancel 2", AnyFrame(roster, [](H, F f) { return f.cancelKind == 2; })},
      {"super cancel", AnyFrame(roster, [](H, F f) { return f.superCancel; })},
      {"counter state 1", AnyFrame(roster, [](H, F f) { return f.counterState == 1; })},
      {"counter state 2", AnyFrame(roster, [](H, F f) { return f.counterState == 2; })},
      {"counter state 3", AnyFrame(roster, [](H, F f) { return f.counterState == 3; })},
      {"several hits", AnyFrame(roster, [](H, F f) { return f.attackHits > 1; })},
      {"velocity set", AnyFrame(roster, [](H, F f) { return f.velXMode == 1 && f.velYMode == 1; })},
      {"velocity add", AnyFrame(roster, [](H, F f) { return f.velXMode == 2; })},
      {"blend 1", AnyFrame(roster, [](H, F f) { return f.sprite.blend == 1; })},
      {"blend 2", AnyFrame(roster, [](H, F f) { return f.sprite.blend == 2; })},
      {"blend 3", AnyFrame(roster, [](H, F f) { return f.sprite.blend == 3; })},
      {"shrink", AnyFrame(roster, [](H, F f) { return f.sprite.shrink != 0; })},
      {"angle", AnyFrame(roster, [](H, F f) { return f.sprite.angle != 0; })},
      {"no chain repeat", AnyFrame(roster, [](H h, F) { return h.noChainRepeat; })},
      {"low", AnyAttack(roster, [](A a) { return !a.standGuardable; })},
      {"overhead", AnyAttack(roster, [](A a) { return !a.crouchGuardable; })},
      {"air unguardable", AnyAttack(roster, [](A a) { return !a.airGuardable; })},
      {"miss standing", AnyAttack(roster, [](A a) { return a.missStanding; })},
      {"miss air", AnyAttack(roster, [](A a) { return a.missAir; })},
      {"miss crouching", AnyAttack(roster, [](A a) { return a.missCrouching; })},
      {"hit sound 1", AnyAttack(roster, [](A a) { return a.hitSound == 1; })},
      {"hit sound 2", AnyAttack(roster, [](A a) { return a.hitSound == 2; })},
      {"level 0", AnyAttack(roster, [](A a) { return a.level == 0; })},
      {"level 3", AnyAttack(roster, [](A a) { return a.level == 3; })},
      {"level 4", AnyAttack(roster, [](A a) { return a.level == 4; })},
      {"no attacker stop", AnyAttack(roster, [](A a) { return a.noAttackerStop; })},
      {"throw attack", AnyAttack(roster, [](A a) { return a.isThrow; })},
      {"not counted", AnyAttack(roster, [](A a) { return a.notCounted; })},
      {"proration 0", AnyAttack(roster, [](A a) { return a.prorationMode == 0 && a.prorationValue; })},
      {"proration 1", AnyAttack(roster, [](A a) { return a.prorationMode == 1; })},
      {"proration 2", AnyAttack(roster, [](A a) { return a.prorationMode == 2; })},
      {"screen shake", AnyAttack(roster, [](A a) { return a.screenShake; })},
      {"no juggle", AnyAttack(roster, [](A a) { return a.setsNoJuggle; })},
      {"row 3", AnyAttack(roster, [](A a) { return a.hitRowStand == 3; })},
      {"row 6 on the ground", AnyAttack(roster, [](A a) { return a.hitRowStand == 6; })},
      {"row 7 launcher", AnyAttack(roster, [](A a) { return a.hitRowStand == 7; })},
      {"row 8", AnyAttack(roster, [](A a) { return a.hitRowAir == 8; })},
      {"row 80", AnyAttack(roster, [](A a) { return a.hitRowStand == 80; })},
      {"heavy guard rows", AnyAttack(roster, [](A a) { return a.guardRowStand == 1 && a.guardRowCrouch == 5 && a.guardRowAir == 7; })},
      {"spawn c bits", AnyAction(roster, [](E e) { return e.kind == 1 && (e.c & 1) && (e.c & 4) && (e.c & 32); })},
      {"spawn no mirror", AnyAction(roster, [](E e) { return e.kind == 1 && (e.c & 2); })},
      {"spawn freeze with parent", AnyAction(roster, [](E e) { return e.kind == 1 && (e.c & 8); })},
      {"spawn d bits", AnyAction(roster, [](E e) { return e.kind == 1 && (e.d & 1) && (e.d & 8) && (e.d & 128); })},
      {"super freezing all", AnyAction(roster, [](E e) { return e.kind == 2 && e.param == 50 && e.c == 0; })},
      {"super freezing the opponent", AnyAction(roster, [](E e) { return e.kind == 2 && e.param == 50 && e.c != 0 && e.d > 0; })},
      {"catch", AnyAction(roster, [](E e) { return e.kind == 4 && e.d <= 0; })},
      {"catch with an angle", AnyAction(roster, [](E e) { return e.kind == 4 && e.d <= 0 && e.c != 0; })},
      {"release", AnyAction(roster, [](E e) { return e.kind == 4 && e.d > 0; })},
      {"afterimage on", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 3 && e.a != 255; })},
      {"afterimage off", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 3 && e.a == 255; })},
      {"gauge cost charge", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 4 && !e.a && !e.b && !e.c; })},
      {"own gauge", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 4 && e.c == 0 && e.b; })},
      {"opponent life", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 4 && e.c == 1 && e.a < 0; })},
      {"turn 0", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 5 && e.a == 0; })},
      {"turn 1", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 5 && e.a == 1; })},
      {"turn 2", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 5 && e.a == 2; })},
      {"move", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 12; })},
      {"projectile up", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 100; })},
      {"projectile down", AnyAction(roster, [](E e) { return e.kind == 6 && e.param == 101; })},
      {"knock-out fall", AnyAction(roster, [](E e) { return e.kind == 255; })},
      {"cancel on hit", AnyCondition(roster, 3, 0)},
      {"cancel on connect", AnyCondition(roster, 3, 1)},
      {"unconditional jump", AnyCondition(roster, 3, 2)},
      {"knock-out jump", AnyCondition(roster, 4, -1)},
      {"clash jump", AnyCondition(roster, 5, -1)},
      {"throw attempt", AnyCondition(roster, 52, -1)},
      {"command flag stand", AnyCommand(roster, [](const CommandLine& c) { return c.flags[0]; })},
      {"command flag air", AnyCommand(roster, [](const CommandLine& c) { return c.flags[1]; })},
      {"command flag crouch", AnyCommand(roster, [](const CommandLine& c) { return c.flags[2]; })},
      {"command flag free", AnyCommand(roster, [](const CommandLine& c) { return c.flags[3]; })},
      {"command flag hit", AnyCommand(roster, [](const CommandLine& c) { return c.flags[5]; })},
      {"command flag lying", AnyCommand(roster, [](const CommandLine& c) { return c.flags[6]; })},
      {"command flag cut-in", AnyCommand(roster, [](const CommandLine& c) { return c.flags[7]; })},
      {"command flag tech", AnyCommand(roster, [](const CommandLine& c) { return c.flags[8]; })},
      {"gauge cost 1250", AnyCommand(roster, [](const CommandLine& c) { return c.gaugeCost == 1250; })},
      {"gauge cost 2500", AnyCommand(roster, [](const CommandLine& c) { return c.gaugeCost == 2500; })},
      {"gauge cost 5000", AnyCommand(roster, [](const CommandLine& c) { return c.gaugeCost == 5000; })},
      {"projectile limit", AnyCommand(roster, [](const CommandLine& c) { return c.projectileLimit > 0; })},
      {"any downward input", AnyCommand(roster, [](const CommandLine& c) { return c.input.find('V') != std::string::npos; })},
      {"double tap", AnyCommand(roster, [](const CommandLine& c) { return c.input == "606"; })},
      {"rule with dy", AnyStep(roster, [](const AiRule& r, const AiStep&) { return r.checkDy; })},
      {"rule of weight 0", AnyStep(roster, [](const AiRule& r, const AiStep& s) { return !r.weight && s.digit; })},
      {"own posture codes", AnyStep(roster, [](const AiRule& r, const AiStep&) { return r.ownPosture == 1; }) &&
                                AnyStep(roster, [](const AiRule& r, const AiStep&) { return r.ownPosture == 3; })},
      {"opponent posture codes", AnyStep(roster, [](const AiRule& r, const AiStep&) { return r.oppPosture == 2; }) &&
                                     AnyStep(roster, [](const AiRule& r, const AiStep&) { return r.oppPosture == 4; })},
      {"branch", AnyStep(roster, [](const AiRule&, const AiStep& s) { return s.branch && s.duration; })},
      {"end after", AnyStep(roster, [](const AiRule&, const AiStep& s) { return s.endAfter; })},
      {"end if no connect", AnyStep(roster, [](const AiRule&, const AiStep& s) { return s.endIfNoConnect; })},
      {"end if close", AnyStep(roster, [](const AiRule&, const AiStep& s) { return s.endIfClose; })},
      {"advance on connect", AnyStep(roster, [](const AiRule&, const AiStep& s) { return s.advanceOnConnect; })},
      {"end if no hit", AnyStep(roster, [](const AiRule&, const AiStep& s) { return s.endIfNoHit; })},
  };
  // Each unused feature fails on its own and is named, so one run lists every gap.
  for (const Feature& f : features) EXPECT_TRUE(f.used) << f.name << " is used by no fighter";
  // Every fighter must also have a positive guard rate in its ai data.
  for (const Fighter& f : roster) EXPECT_GT(f.set.ai->guardRate, 0) << f.set.name;
}

}  // namespace
