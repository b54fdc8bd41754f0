// .ha1 and .ai images printed as the same TOML the sources use (numbers in place of names). Any
// byte the structured text cannot say (reserved bytes, odd flag values, stray bytes after a name)
// is carried by [[patch]] tables, so compiling a dump always gives the file back.
#include <cstdio>
#include <cstring>
#include <sstream>

#include "events.h"
#include "motions_source.h"

namespace fighters {
namespace {

// Tells whether n bytes are all zero. It is used throughout to leave out whole boxes, events,
// frames, motions and rules that are unset.
bool Zero(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

std::string BoxText(const Box& b) {
  char text[64];
  std::snprintf(text, sizeof text, "[%d, %d, %d, %d]", b.x1, b.y1, b.x2, b.y2);
  return text;
}

std::string Named(const Names& names, int v) {
  const char* n = NameOf(names, v);
  return n ? Quote(n) : std::to_string(v);
}

std::string FlagText(int v) { return v == 1 ? "true" : std::to_string(v); }

// Boxes after the last non-zero one are dropped, but zero boxes before it are kept so later boxes
// keep their index.
void BoxList(std::ostringstream& o, const char* key, const Box* boxes, int count) {
  int last = -1;
  for (int i = 0; i < count; ++i)
    if (!Zero(&boxes[i], sizeof(Box))) last = i;
  if (last < 0) return;
  o << key << " = [";
  for (int i = 0; i <= last; ++i) o << (i ? ", " : "") << BoxText(boxes[i]);
  o << "]\n";
}

// Writes one event as an inline table. The covered array records which of the ten slots (param,
// a..i) the named keys already express; every other slot is written raw unless it holds its
// default.
std::string EventText(const FrameEvent& e, bool condition) {
  static const char* kRaw[] = {"param", "a", "b", "c", "d", "e", "f", "g", "h", "i"};
  const EventKind* k = KindOf(e, condition);
  std::string out = "{ kind = ";
  bool covered[10] = {};
  if (k) {
    out += Quote(k->name);
    covered[0] = k->param >= 0;
    // A d equal to the kind's non-zero default needs no output, because it is restored on compile.
    if (k->dDefault != 0 && e.d == k->dDefault) covered[4] = true;
    for (const Operand& op : k->ops) {
      int v = Slot(e, op.slot);
      switch (op.type) {
        case OpType::Target:
          // A target of 1000 + m is written as to_motion = m, and one in the frame range as
          // to_frame. Any other value leaves slot a uncovered and falls through to the raw output.
          if (v >= 1000 && v < 1000 + kMotionsPerSet) {
            out += ", to_motion = " + std::to_string(v - 1000);
            covered[1] = true;
          } else if (v >= 0 && v < kFramesPerMotion) {
            out += ", to_frame = " + std::to_string(v);
            covered[1] = true;
          }
          break;
        case OpType::OwnMotion:
        case OpType::OppMotion:
          if (v < kMotionsPerSet) {
            out += std::string(", ") + op.key + " = " + std::to_string(v);
            covered[0] = true;
          }
          break;
        case OpType::Enum:
          if (v) out += std::string(", ") + op.key + " = " + Named(*op.names, v);
          covered[op.slot] = true;
          break;
        case OpType::Int:
          if (v) out += std::string(", ") + op.key + " = " + std::to_string(v);
          covered[op.slot] = true;
          break;
        case OpType::Flags: {
          int known[2] = {0, 0};
          for (const FlagBit& b : SpawnFlags()) known[b.slot - 3] |= b.bit;
          // If c or d holds any bit no spawn flag names, the named list is skipped entirely and
          // both slots go out as raw numbers, so no bit is lost.
          if ((e.c & ~known[0]) || (e.d & ~known[1])) break;
          std::string list;
          for (const FlagBit& b : SpawnFlags())
            if (Slot(e, b.slot) & b.bit) list += std::string(list.empty() ? "" : ", ") + Quote(b.name);
          if (!list.empty()) out += std::string(", ") + op.key + " = [" + list + "]";
          covered[3] = covered[4] = true;
          break;
        }
      }
    }
  } else {
    out += std::to_string(e.kind);
  }
  for (int slot = 0; slot < 10; ++slot) {
    int v = Slot(e, slot);
    // For a known kind, slot d is compared with that kind's default instead of zero.
    bool atDefault = k && slot == 4 ? v == k->dDefault : v == 0;
    if (!covered[slot] && !atDefault) out += std::string(", ") + kRaw[slot] + " = " + std::to_string(v);
  }
  return out + " }";
}

// Events are trimmed the same way as boxes: only up to the last non-zero one of the five.
void EventList(std::ostringstream& o, const char* key, const FrameEvent* events, bool condition) {
  int last = -1;
  for (int i = 0; i < 5; ++i)
    if (!Zero(&events[i], sizeof(FrameEvent))) last = i;
  if (last < 0) return;
  o << key << " = [\n";
  for (int i = 0; i <= last; ++i) o << "  " << EventText(events[i], condition) << ",\n";
  o << "]\n";
}

// Accepts a sprite file name only if a terminator falls within its first 16 bytes and every
// character is a letter, digit, '_' or '-'. Otherwise the sprite key is left out and the patches
// carry those bytes.
bool StemText(const char* file, std::string& stem) {
  size_t n = strnlen(file, 16);
  if (n > 15) return false;
  stem.assign(file, n);
  for (char c : stem)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  return true;
}

void Velocity(std::ostringstream& o, const char* modeKey, const char* velKey, const char* accKey, int mode, int vel,
              int acc) {
  if (vel) o << velKey << " = " << vel << "\n";
  if (acc) o << accKey << " = " << acc << "\n";
  // The mode line is written only when it differs from the one implied by the numbers: with vel_x
  // = 3 and acc_x = 0 the implied mode is 1, so a stored mode of 1 is not printed.
  int implied = (vel || acc) ? 1 : 0;
  if (mode != implied) o << modeKey << " = " << Named(VelModeNames(), mode) << "\n";
}

void FrameText(std::ostringstream& o, const MotionFrame& f) {
  o << "[[motion.frame]]\n";
  o << "duration = " << int(f.duration) << "\n";
  o << "next = " << Named(NextRuleNames(), f.nextRule) << "\n";
  if (f.nextRelative) o << "relative = " << FlagText(f.nextRelative) << "\n";
  // With rule 0 the target is checked against the motion count, and with rule 2 against the frame
  // count. A target that cannot be written this way is left to the patches; for rule 2 it is
  // written as 0.
  if (f.nextRule == 0 && (f.nextTarget || f.nextRelative) && (f.nextRelative || f.nextTarget < kMotionsPerSet))
    o << "to = " << int(f.nextTarget) << "\n";
  if (f.nextRule == 2)
    o << "to = " << (f.nextRelative || f.nextTarget < kFramesPerMotion ? int(f.nextTarget) : 0) << "\n";
  if (f.loopTimes) o << "loop_times = " << int(f.loopTimes) << "\n";
  if (f.loopFlag) o << "loop_count = " << FlagText(f.loopFlag) << "\n";
  if (f.landingRelative) o << "landing_relative = " << FlagText(f.landingRelative) << "\n";
  if (f.afterLoopFrame && (f.landingRelative || f.afterLoopFrame < kFramesPerMotion))
    o << "after_loop = " << int(f.afterLoopFrame) << "\n";
  // Landing targets are emitted only in the forms the sources can express; other byte combinations
  // are restored by patches.
  if (f.landingIsMotion == 1 && (f.landingRelative || f.landingTarget < kMotionsPerSet))
    o << "land_motion = " << int(f.landingTarget) << "\n";
  if (f.landingIsMotion == 0 && f.landingTarget && f.landingTarget < kFramesPerMotion)
    o << "land_frame = " << int(f.landingTarget) << "\n";
  if (f.interpolation) o << "interpolation = " << Named(InterpolationNames(), f.interpolation) << "\n";
  if (f.posture) o << "posture = " << Named(PostureNames(), f.posture) << "\n";
  if (f.cancelKind) o << "cancel = " << Named(CancelNames(), f.cancelKind) << "\n";
  if (f.superCancel) o << "super_cancel = " << FlagText(f.superCancel) << "\n";
  if (f.counterState) o << "counter_state = " << int(f.counterState) << "\n";
  if (f.attackHits) o << "attack_hits = " << int(f.attackHits) << "\n";
  if (f.free) o << "free = " << FlagText(f.free) << "\n";
  std::string stem;
  // An empty stem is treated like no sprite at all.
  if (StemText(f.sprite.file, stem) && !stem.empty()) o << "sprite = " << Quote(stem) << "\n";
  if (f.sprite.offsetX || f.sprite.offsetY) o << "offset = [" << f.sprite.offsetX << ", " << f.sprite.offsetY << "]\n";
  if (f.sprite.shrink) o << "shrink = " << f.sprite.shrink << "\n";
  if (f.sprite.blend) o << "blend = " << Named(BlendNames(), f.sprite.blend) << "\n";
  if (f.sprite.alpha) o << "alpha = " << int(f.sprite.alpha) << "\n";
  if (f.sprite.angle) o << "angle = " << f.sprite.angle << "\n";
  if (f.sprite.image != -1) o << "image = " << f.sprite.image << "\n";
  Velocity(o, "vel_x_mode", "vel_x", "acc_x", f.velXMode, f.velX, f.accX);
  Velocity(o, "vel_y_mode", "vel_y", "acc_y", f.velYMode, f.velY, f.accY);
  if (!Zero(&f.bodyBox, sizeof(Box))) o << "body = " << BoxText(f.bodyBox) << "\n";
  BoxList(o, "hurt", f.hurtBoxes, 6);
  BoxList(o, "clash", f.clashBoxes, 3);
  BoxList(o, "hit", f.attackBoxes, 6);
  EventList(o, "conditions", f.conditionEvents, true);
  EventList(o, "actions", f.actionEvents, false);
}

void AttackText(std::ostringstream& o, const AttackBlock& a) {
  // Each attack field is written only when it differs from AttackDefaults(), or from 0 for fields
  // without a listed default.
  const AttackBlock d = AttackDefaults();
  o << "[motion.attack]\n";
  auto field = [&](const char* key, int v, int def) {
    if (v != def) o << key << " = " << v << "\n";
  };
  field("stand_guardable", a.standGuardable, d.standGuardable);
  field("air_guardable", a.airGuardable, d.airGuardable);
  field("crouch_guardable", a.crouchGuardable, d.crouchGuardable);
  field("miss_standing", a.missStanding, 0);
  field("miss_air", a.missAir, 0);
  field("miss_crouching", a.missCrouching, 0);
  field("hit_sound", a.hitSound, d.hitSound);
  field("level", a.level, d.level);
  field("no_attacker_stop", a.noAttackerStop, 0);
  field("hit_row_stand", a.hitRowStand, d.hitRowStand);
  field("hit_row_air", a.hitRowAir, d.hitRowAir);
  field("hit_row_crouch", a.hitRowCrouch, d.hitRowCrouch);
  field("guard_row_stand", a.guardRowStand, d.guardRowStand);
  field("guard_row_air", a.guardRowAir, d.guardRowAir);
  field("guard_row_crouch", a.guardRowCrouch, d.guardRowCrouch);
  field("is_throw", a.isThrow, 0);
  field("damage", a.damage, 0);
  field("gauge_gain", a.gaugeGain, 0);
  field("proration_mode", a.prorationMode, 0);
  field("proration_value", a.prorationValue, 0);
  field("screen_shake", a.screenShake, 0);
  field("sets_no_juggle", a.setsNoJuggle, 0);
  field("not_counted", a.notCounted, 0);
}

// Compiles the text back and compares it byte by byte with the image. Each mismatch run becomes a
// [[patch]], and a run keeps going until 8 bytes in a row match. Example: mismatches at 10 and 14
// with 11..13 matching give a single patch covering offsets 10..14.
std::string WithPatches(std::string text, const void* image, size_t size) {
  std::vector<uint8_t> back = CompileDumpText(text, "(dump)");
  const uint8_t* want = static_cast<const uint8_t*>(image);
  size_t i = 0;
  while (i < size) {
    if (back[i] == want[i]) {
      ++i;
      continue;
    }
    size_t end = i + 1, gap = 0;
    while (end < size && gap < 8) {
      gap = back[end] == want[end] ? gap + 1 : 0;
      ++end;
    }
    // Drops the matching bytes counted at the end of the scan, so a patch never ends with bytes
    // that already agree.
    end -= gap;
    text += "\n[[patch]]\noffset = " + std::to_string(i) + "\nbytes = [";
    for (size_t j = i; j < end; ++j) text += (j > i ? ", " : "") + std::to_string(want[j]);
    text += "]\n";
    i = end;
  }
  return text;
}

}  // namespace

std::string DumpHa1(const MotionSet& set) {
  std::ostringstream o;
  // The name is read only up to the array's size, so a name that fills the array without a
  // terminator is still read safely.
  std::string name(set.name, strnlen(set.name, sizeof set.name));
  o << "# A motion set as the game reads it. `korvane-data compile` turns this text back into the same bytes.\n";
  o << "format = \"ha1\"\n";
  o << "name = " << Quote(name) << "\n";
  for (int m = 0; m < kMotionsPerSet; ++m) {
    const Motion& mo = set.motions[m];
    // Fully zero motions are omitted, and within a motion only frames up to the last non-zero one
    // are printed.
    if (Zero(&mo, sizeof(Motion))) continue;
    o << "\n[[motion]]\nnumber = " << m << "\n";
    if (mo.header.noChainRepeat) o << "no_chain_repeat = " << FlagText(mo.header.noChainRepeat) << "\n";
    if (!Zero(&mo.header.attack, sizeof(AttackBlock))) AttackText(o, mo.header.attack);
    int last = -1;
    for (int f = 0; f < kFramesPerMotion; ++f)
      if (!Zero(&mo.frames[f], sizeof(MotionFrame))) last = f;
    for (int f = 0; f <= last; ++f) {
      o << "\n# motion " << m << " frame " << f << "\n";
      FrameText(o, mo.frames[f]);
    }
  }
  return WithPatches(o.str(), &set, sizeof(MotionSet));
}

std::string DumpAi(const AiData& ai) {
  std::ostringstream o;
  o << "# Computer-play rules as the game reads them. `korvane-data compile` turns this text back into the same bytes.\n";
  o << "format = \"ai\"\n";
  o << "guard_rate = " << int(ai.guardRate) << "\n";
  // Rule numbering starts at 1, so rule 0 never gets a [[rule]] table; any non-zero bytes in it
  // are restored by the patches.
  for (int r = 1; r < kAiRules; ++r) {
    const AiRule& rule = ai.rules[r];
    if (Zero(&rule, sizeof(AiRule))) continue;
    o << "\n[[rule]]\nnumber = " << r << "\n";
    if (rule.dxMin || rule.dxMax) o << "dx = [" << rule.dxMin << ", " << rule.dxMax << "]\n";
    bool dy = rule.dyMin || rule.dyMax;
    if (dy) o << "dy = [" << rule.dyMin << ", " << rule.dyMax << "]\n";
    // check_dy is printed only when it differs from what the dy range implies: 1 when a range is
    // given, otherwise 0.
    if (rule.checkDy != (dy ? 1 : 0)) o << "check_dy = " << int(rule.checkDy) << "\n";
    if (rule.ownPosture) o << "own = " << Named(AiPostureNames(), rule.ownPosture) << "\n";
    if (rule.oppPosture) o << "opp = " << Named(AiPostureNames(), rule.oppPosture) << "\n";
    if (rule.weight) o << "weight = " << int(rule.weight) << "\n";
    if (rule.chance != 100) o << "chance = " << int(rule.chance) << "\n";
    if (rule.cooldown) o << "cooldown = " << rule.cooldown << "\n";
    int last = -1;
    for (int s = 0; s < kAiStepsPerRule; ++s)
      if (!Zero(&rule.steps[s], sizeof(AiStep))) last = s;
    if (last < 0) continue;
    o << "steps = [\n";
    for (int s = 0; s <= last; ++s) {
      const AiStep& st = rule.steps[s];
      std::string t = "{ dir = " + std::to_string(st.digit);
      static const char* kButtons[] = {"none", "A", "B", "C"};
      // Buttons 1..3 are written by name and larger values as numbers; 0 is left out.
      if (st.button) t += ", button = " + (st.button <= 3 ? Quote(kButtons[st.button]) : std::to_string(st.button));
      if (st.branch) {
        int lastTarget = 0;
        // A branch step lists its duration followed by four branch rules, with trailing zeros
        // dropped but at least one value kept. Duration 5 with rules {2, 0, 0, 0} prints branch =
        // [5, 2].
        const uint8_t targets[5] = {st.duration, st.branchRules[0], st.branchRules[1], st.branchRules[2], st.branchRules[3]};
        for (int i = 0; i < 5; ++i)
          if (targets[i]) lastTarget = i + 1;
        t += ", branch = [";
        for (int i = 0; i < std::max(lastTarget, 1); ++i) t += (i ? ", " : "") + std::to_string(targets[i]);
        t += "]";
      } else if (st.duration) {
        t += ", hold = " + std::to_string(st.duration);
      }
      if (st.endAfter) t += ", end = " + FlagText(st.endAfter);
      if (st.endIfNoConnect) t += ", end_if_no_connect = " + FlagText(st.endIfNoConnect);
      if (st.endIfClose) t += ", end_if_close = " + FlagText(st.endIfClose);
      if (st.advanceOnConnect) t += ", advance_on_connect = " + FlagText(st.advanceOnConnect);
      if (st.endIfNoHit) t += ", end_if_no_hit = " + FlagText(st.endIfNoHit);
      o << "  " << t << " },\n";
    }
    o << "]\n";
  }
  return WithPatches(o.str(), &ai, sizeof(AiData));
}

}  // namespace fighters
