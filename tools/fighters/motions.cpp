// motions.toml: motions by number and name, their frames, boxes, events and pictures.
#include <cstring>
#include <map>

#include "events.h"
#include "motions_source.h"

namespace fighters {
namespace {

// The stored byte is the number paired with each name. Frame() relies on 0 being motion and 2
// being frame, the only rules that take a target.
const Names kNextRule = {{"motion", 0}, {"next", 1}, {"frame", 2}, {"repeat", 3}};
const Names kInterpolation = {{"none", 0}, {"linear", 1}, {"ease_in", 2}, {"ease_out", 3}};
const Names kPosture = {{"stand", 0}, {"air", 1}, {"crouch", 2}};
const Names kCancel = {{"none", 0}, {"on_connect", 1}, {"any", 2}};
const Names kBlend = {{"opaque", 0}, {"alpha", 1}, {"additive", 2}, {"invert", 3}};
const Names kVelMode = {{"keep", 0}, {"set", 1}, {"add", 2}};

// Collected by the first pass, so a reference in any motion can name a motion or frame defined
// further down. frames[n] maps the frame names of motion n to their indices, and used marks the
// motion numbers already defined so duplicates are refused.
struct MotionNames {
  std::map<std::string, int> motions;
  std::map<std::string, int> frames[kMotionsPerSet];
  bool used[kMotionsPerSet] = {};
};

// Allowed picture stem characters: ASCII letters, digits, underscore and hyphen.
bool StemChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Both Name() and Motion() open a motion table with this same key list.
constexpr std::initializer_list<const char*> kMotionKeys = {"number", "name", "no_chain_repeat", "attack", "frame"};

// Turns the [[motion]] array into MotionSet entries in two passes. Name() records every motion
// number, motion name and frame name, and then Motion() fills each motion's header and frames,
// resolving names through that record. It writes into the caller's set and stem list by reference.
// ReadShapes must run before Read, because Boxes() looks shapes up while frames are read.
class MotionReader {
 public:
  MotionReader(const std::string& file, const MotionDefaults& defaults, MotionSet& set, std::vector<StemUse>& stems)
      : file_(file), defaults_(defaults), set_(set), stems_(stems) {}

  // All names are recorded before any body is read, so a motion can jump to a motion or frame
  // defined later in the file.
  void Read(const toml::array& motions) {
    std::vector<const toml::table*> tables;
    for (const toml::node& n : motions) {
      const toml::table* t = n.as_table();
      if (!t) throw SourceError(file_, LineOf(&n), "motion", "expected a table");
      tables.push_back(t);
      Name(*t);
    }
    for (const toml::table* t : tables) Motion(*t);
  }

  const MotionNames& names() const { return names_; }

  // Keeps only pointers into the parsed document, so the document must stay alive until the frames
  // have been read.
  void ReadShapes(const toml::table& shapes) {
    for (const auto& [key, node] : shapes) {
      const toml::table* t = node.as_table();
      if (!t) throw SourceError(file_, LineOf(&node), "shape." + std::string(key.str()), "expected a table");
      shapes_[std::string(key.str())] = t;
    }
  }

 private:
  // The motion number must lie in 0..kMotionsPerSet-1 and be unique, and a name is optional but
  // must be unique when given. Frame names map to their position: a third frame named rise maps
  // rise to 2. Non-table frames and frames beyond kFramesPerMotion are refused here, so the second
  // pass can index m.frames without checking again.
  void Name(const toml::table& t) {
    Fields f(file_, t, "motion", kMotionKeys);
    int number = int(f.NeedInt("number", 0, kMotionsPerSet - 1));
    if (names_.used[number]) f.Fail("number", "motion " + std::to_string(number) + " is defined twice");
    names_.used[number] = true;
    std::string name = f.Str("name", "");
    if (!name.empty()) {
      if (names_.motions.count(name)) f.Fail("name", "motion name \"" + name + "\" is used twice");
      names_.motions[name] = number;
    }
    const toml::array* frames = f.Array("frame");
    if (!frames) return;
    int index = 0;
    for (const toml::node& n : *frames) {
      if (index >= kFramesPerMotion)
        throw SourceError(file_, LineOf(&n), Where(number, name) + ".frame", "more than 20 frames");
      const toml::table* ft = n.as_table();
      if (!ft) throw SourceError(file_, LineOf(&n), Where(number, name) + ".frame", "expected a table");
      if (const toml::node* fn = ft->get("name")) {
        auto s = fn->value_exact<std::string>();
        if (!s) throw SourceError(file_, LineOf(fn), Where(number, name) + ".frame.name", "expected a string");
        if (names_.frames[number].count(*s))
          throw SourceError(file_, LineOf(fn), Where(number, name) + ".frame.name", "frame name \"" + *s + "\" is used twice");
        names_.frames[number][*s] = index;
      }
      ++index;
    }
  }

  // Error label: motion[jab] when the motion has a name, motion[7] when it has none.
  static std::string Where(int number, const std::string& name) {
    return "motion[" + (name.empty() ? std::to_string(number) : name) + "]";
  }

  // Fields is opened twice. The first, with the plain motion label, fetches the number and name.
  // The second carries the motion's own label, so later errors point at it.
  void Motion(const toml::table& t) {
    // The first pass has checked the number and the name; here they only label the fields.
    const Fields first(file_, t, "motion", kMotionKeys);
    motion_ = int(first.NeedInt("number", 0, kMotionsPerSet - 1));
    where_ = Where(motion_, first.Str("name", ""));
    const Fields f(file_, t, where_, kMotionKeys);
    ::Motion& m = set_.motions[motion_];
    m.header.noChainRepeat = uint8_t(f.Flag("no_chain_repeat"));
    if (const toml::node* a = t.get("attack")) {
      const toml::table* at = a->as_table();
      if (!at) throw SourceError(file_, LineOf(a), where_ + ".attack", "expected a table");
      Attack(*at, m.header.attack);
    }
    const toml::array* frames = f.Array("frame");
    if (!frames) return;
    // Frame() needs the count to recognise the last frame, whose default next rule differs.
    frameCount_ = int(frames->size());
    int index = 0;
    for (const toml::node& n : *frames) {
      frameIndex_ = index;
      // as_table() cannot be null here, because Name() already refused frames that are not tables.
      Frame(*n.as_table(), m.frames[index]);
      ++index;
    }
  }

  // Fields absent from the source take AttackDefaults() values: guardable in all three postures,
  // level 1, air rows 6 and crouch rows 4, and the rest 0. Flags read without a default and the
  // damage, gauge and proration fields fall back to 0 directly.
  void Attack(const toml::table& t, AttackBlock& a) {
    Fields f(file_, t, where_ + ".attack",
             {"stand_guardable", "air_guardable", "crouch_guardable", "miss_standing", "miss_air", "miss_crouching",
              "hit_sound", "level", "no_attacker_stop", "hit_row_stand", "hit_row_air", "hit_row_crouch",
              "guard_row_stand", "guard_row_air", "guard_row_crouch", "is_throw", "damage", "gauge_gain",
              "proration_mode", "proration_value", "screen_shake", "sets_no_juggle", "not_counted"});
    const AttackBlock d = AttackDefaults();
    a.standGuardable = uint8_t(f.Flag("stand_guardable", d.standGuardable));
    a.airGuardable = uint8_t(f.Flag("air_guardable", d.airGuardable));
    a.crouchGuardable = uint8_t(f.Flag("crouch_guardable", d.crouchGuardable));
    a.missStanding = uint8_t(f.Flag("miss_standing"));
    a.missAir = uint8_t(f.Flag("miss_air"));
    a.missCrouching = uint8_t(f.Flag("miss_crouching"));
    a.hitSound = uint8_t(f.Int("hit_sound", 0, 255, d.hitSound));
    a.level = uint8_t(f.Int("level", 0, 255, d.level));
    a.noAttackerStop = uint8_t(f.Flag("no_attacker_stop"));
    a.hitRowStand = uint8_t(f.Int("hit_row_stand", 0, 255, d.hitRowStand));
    a.hitRowAir = uint8_t(f.Int("hit_row_air", 0, 255, d.hitRowAir));
    a.hitRowCrouch = uint8_t(f.Int("hit_row_crouch", 0, 255, d.hitRowCrouch));
    a.guardRowStand = uint8_t(f.Int("guard_row_stand", 0, 255, d.guardRowStand));
    a.guardRowAir = uint8_t(f.Int("guard_row_air", 0, 255, d.guardRowAir));
    a.guardRowCrouch = uint8_t(f.Int("guard_row_crouch", 0, 255, d.guardRowCrouch));
    a.isThrow = uint8_t(f.Flag("is_throw"));
    a.damage = int16_t(f.Int("damage", -32768, 32767, 0));
    a.gaugeGain = int16_t(f.Int("gauge_gain", -32768, 32767, 0));
    a.prorationMode = uint8_t(f.Int("proration_mode", 0, 255, 0));
    a.prorationValue = uint8_t(f.Int("proration_value", 0, 255, 0));
    a.screenShake = uint8_t(f.Flag("screen_shake"));
    a.setsNoJuggle = uint8_t(f.Flag("sets_no_juggle"));
    a.notCounted = uint8_t(f.Flag("not_counted"));
  }

  // A string must be a motion name recorded by Name(). A number must lie in 0..kMotionsPerSet-1.
  // Any other value type gets the same range message.
  int MotionRef(const Fields& f, const char* key, const toml::node& n) const {
    if (auto s = n.value_exact<std::string>()) {
      auto it = names_.motions.find(*s);
      if (it == names_.motions.end()) throw SourceError(file_, LineOf(&n), f.Field(key), "unknown motion \"" + *s + "\"");
      return it->second;
    }
    auto v = n.value_exact<int64_t>();
    if (!v || *v < 0 || *v >= kMotionsPerSet)
      throw SourceError(file_, LineOf(&n), f.Field(key), "expected a motion name or a number 0..99");
    return int(*v);
  }

  // Names resolve only within the motion being read (motion_), so a frame of another motion can
  // only be given by number.
  int FrameRef(const Fields& f, const char* key, const toml::node& n) const {
    if (auto s = n.value_exact<std::string>()) {
      auto it = names_.frames[motion_].find(*s);
      if (it == names_.frames[motion_].end())
        throw SourceError(file_, LineOf(&n), f.Field(key), "unknown frame \"" + *s + "\" in " + where_);
      return it->second;
    }
    auto v = n.value_exact<int64_t>();
    if (!v || *v < 0 || *v >= kFramesPerMotion)
      throw SourceError(file_, LineOf(&n), f.Field(key), "expected a frame name or a number 0..19");
    return int(*v);
  }

  // A relative target is a step count the engine adds and wraps at 256 (255 is one back); names
  // make no sense there.
  int RefOrOffset(const Fields& f, const char* key, bool relative, bool motion) const {
    // Dereferenced without a check, so callers must test Has(key) first. A relative value is a
    // plain 0..255 count, never a name.
    const toml::node& n = *f.Get(key);
    if (relative) return int(f.Int(key, 0, 255, 0));
    return motion ? MotionRef(f, key, n) : FrameRef(f, key, n);
  }

  // The next rule is read before to, so the target can be checked against the rule and resolved as
  // a motion or a frame. relative is read before the target and chooses between an offset and a
  // reference.
  void Frame(const toml::table& t, MotionFrame& fr) {
    Fields f(file_, t, where_ + ".frame[" + std::to_string(frameIndex_) + "]",
             {"name", "shape", "body", "hurt", "clash", "hit", "conditions", "actions", "duration", "next", "to",
              "relative", "loop_times", "loop_count", "after_loop", "land_motion", "land_frame", "landing_relative",
              "interpolation", "posture", "cancel", "super_cancel", "counter_state", "attack_hits", "free", "sprite",
              "offset", "shrink", "blend", "alpha", "angle", "image", "vel_x_mode", "vel_x", "acc_x", "vel_y_mode",
              "vel_y", "acc_y"});
    Boxes(f, fr);
    Events(f, "conditions", true, fr.conditionEvents);
    Events(f, "actions", false, fr.actionEvents);
    fr.duration = uint8_t(f.NeedInt("duration", 0, 255));
    // The last frame defaults to rule 0 (motion), and every other frame to 1 (next).
    bool last = frameIndex_ == frameCount_ - 1;
    fr.nextRule = uint8_t(f.Enum("next", kNextRule, 0, 255, last ? 0 : 1));
    fr.nextRelative = uint8_t(f.Flag("relative"));
    if (f.Has("to")) {
      // A target is refused under the next or repeat rules, and the frame rule without a target is
      // refused. The motion rule may leave the target out.
      if (fr.nextRule != 0 && fr.nextRule != 2) f.Fail("to", "only the \"motion\" and \"frame\" rules have a target");
      fr.nextTarget = uint8_t(RefOrOffset(f, "to", fr.nextRelative, fr.nextRule == 0));
    } else if (fr.nextRule == 2) {
      f.Fail("to", "the \"frame\" rule needs the frame to go to");
    }
    fr.landingRelative = uint8_t(f.Flag("landing_relative"));
    fr.loopTimes = uint8_t(f.Int("loop_times", 0, 255, 0));
    fr.loopFlag = uint8_t(f.Flag("loop_count"));
    // after_loop is always a frame. It is read as an offset when landing_relative is set, the same
    // flag that governs the landing target.
    if (f.Has("after_loop")) fr.afterLoopFrame = uint8_t(RefOrOffset(f, "after_loop", fr.landingRelative, false));
    // landingIsMotion records whether the landing target is a motion or a frame. Only land_motion
    // honours landing_relative; land_frame is always resolved as a frame reference.
    if (f.Has("land_motion") && f.Has("land_frame")) f.Fail("land_frame", "give land_motion or land_frame, not both");
    if (f.Has("land_motion")) {
      fr.landingIsMotion = 1;
      fr.landingTarget = uint8_t(RefOrOffset(f, "land_motion", fr.landingRelative, true));
    } else if (f.Has("land_frame")) {
      fr.landingTarget = uint8_t(FrameRef(f, "land_frame", *f.Get("land_frame")));
    }
    fr.interpolation = uint8_t(f.Enum("interpolation", kInterpolation, 0, 255, 0));
    fr.posture = uint8_t(f.Enum("posture", kPosture, 0, 255, 0));
    fr.cancelKind = uint8_t(f.Enum("cancel", kCancel, 0, 255, 0));
    fr.superCancel = uint8_t(f.Flag("super_cancel"));
    fr.counterState = uint8_t(f.Int("counter_state", 0, 255, 0));
    fr.attackHits = uint8_t(f.Int("attack_hits", 0, 255, 0));
    fr.free = uint8_t(f.Flag("free"));
    Sprite(f, fr.sprite);
    Velocity(f, "vel_x_mode", "vel_x", "acc_x", fr.velXMode, fr.velX, fr.accX);
    Velocity(f, "vel_y_mode", "vel_y", "acc_y", fr.velYMode, fr.velY, fr.accY);
  }

  // Fills out[0..size-1], and entries past the given list keep what they held. A list longer than
  // max is refused before anything is written.
  void BoxList(const Fields& f, const char* key, Box* out, int max) {
    const toml::array* a = f.Array(key);
    if (!a) return;
    if (int(a->size()) > max) f.Fail(key, "at most " + std::to_string(max) + " boxes");
    for (size_t i = 0; i < a->size(); ++i) out[i] = f.BoxValue(key, (*a)[i]);
  }

  // A named shape supplies body and hurt boxes first. The frame's own body then replaces that
  // body, and the frame's own hurt list clears all six hurt boxes before filling them. So with a
  // shape of three hurt boxes and a frame with hurt = [one box], boxes 1..5 end up empty.
  void Boxes(const Fields& f, MotionFrame& fr) {
    if (f.Has("shape")) {
      std::string name = f.Str("shape", "");
      auto it = shapes_.find(name);
      if (it == shapes_.end()) f.Fail("shape", "unknown shape \"" + name + "\"");
      Fields s(file_, *it->second, "shape." + name, {"body", "hurt"});
      if (s.Has("body")) fr.bodyBox = s.BoxValue("body", *s.Get("body"));
      BoxList(s, "hurt", fr.hurtBoxes, 6);
    }
    if (f.Has("body")) fr.bodyBox = f.BoxValue("body", *f.Get("body"));
    if (f.Has("hurt")) {
      for (Box& b : fr.hurtBoxes) b = Box{};
      BoxList(f, "hurt", fr.hurtBoxes, 6);
    }
    BoxList(f, "clash", fr.clashBoxes, 3);
    BoxList(f, "hit", fr.attackBoxes, 6);
  }

  // At most five events per list. Event i goes to out[i], and its error label carries the index,
  // for example actions[2].
  void Events(const Fields& f, const char* key, bool condition, FrameEvent* out) {
    const toml::array* a = f.Array(key);
    if (!a) return;
    if (a->size() > 5) f.Fail(key, "at most 5 events");
    for (size_t i = 0; i < a->size(); ++i) {
      const toml::table* t = (*a)[i].as_table();
      if (!t) throw SourceError(file_, LineOf(&(*a)[i]), f.Field(key), "an event is a table { kind = ..., ... }");
      out[i] = Event(*t, f.Field(key) + "[" + std::to_string(i) + "]", condition);
    }
  }

  // The kind is either a name from the event table or a raw number 0..255. A named kind presets
  // the kind byte, any fixed param and operand d, and allows its operand keys, with a Target
  // operand allowing to_motion and to_frame. A raw number allows only param and a..i. Raw keys are
  // applied after named operands, so { kind = "move", x = 5, a = 9 } ends with a = 9.
  FrameEvent Event(const toml::table& t, const std::string& where, bool condition) {
    static const char* kRaw[] = {"param", "a", "b", "c", "d", "e", "f", "g", "h", "i"};
    const toml::node* kn = t.get("kind");
    if (!kn) throw SourceError(file_, LineOf(&t), where + ".kind", "is missing");
    FrameEvent e{};
    const EventKind* kind = nullptr;
    if (auto s = kn->value_exact<std::string>()) {
      for (const EventKind& k : EventKinds())
        if (*s == k.name) kind = &k;
      if (!kind) throw SourceError(file_, LineOf(kn), where + ".kind", "unknown event kind \"" + *s + "\"");
      // A name from the other list is refused, and the message says which list it belongs to.
      if (kind->condition != condition)
        throw SourceError(file_, LineOf(kn), where + ".kind",
                          "\"" + *s + "\" is " + (condition ? "an action" : "a condition") + " event");
    } else {
      auto v = kn->value_exact<int64_t>();
      if (!v || *v < 0 || *v > 255) throw SourceError(file_, LineOf(kn), where + ".kind", "expected a kind name or a number 0..255");
      e.kind = uint8_t(*v);
    }
    std::vector<const char*> allowed = {"kind", "param", "a", "b", "c", "d", "e", "f", "g", "h", "i"};
    if (kind) {
      e.kind = uint8_t(kind->kind);
      if (kind->param >= 0) e.param = uint8_t(kind->param);
      // d always starts from dDefault, so a release gets d = 1 and KindOf() later recognises it as
      // release rather than catch.
      e.d = int16_t(kind->dDefault);
      for (const Operand& op : kind->ops) {
        if (op.type == OpType::Target) {
          allowed.push_back("to_motion");
          allowed.push_back("to_frame");
        } else {
          allowed.push_back(op.key);
        }
      }
    }
    // Every key is checked against the allowed list before any value is read, so a misspelt
    // operand is refused rather than silently dropped.
    for (const auto& [key, node] : t) {
      bool known = false;
      for (const char* k : allowed) known = known || key.str() == k;
      if (!known) throw SourceError(file_, LineOf(&node), where + "." + std::string(key.str()), "unknown field");
    }
    Fields f(file_, t, where, {});
    if (kind)
      for (const Operand& op : kind->ops) EventOperand(f, op, e);
    for (int slot = 0; slot < 10; ++slot) {
      if (!f.Has(kRaw[slot])) continue;
      if (slot == 0)
        e.param = uint8_t(f.Int("param", 0, 255, 0));
      else
        Slot(e, slot) = int16_t(f.Int(kRaw[slot], -32768, 32767, 0));
    }
    return e;
  }

  // A Target operand writes to a: 1000 plus the motion for to_motion, or the frame index for
  // to_frame, so to_motion = 12 stores 1012. Giving both is refused. OwnMotion and OppMotion both
  // store the motion in param, resolved through this set's names. Enum and Int operands write
  // their slot only when the key is present, and otherwise keep the preset.
  void EventOperand(const Fields& f, const Operand& op, FrameEvent& e) {
    switch (op.type) {
      case OpType::Target:
        if (f.Has("to_motion") && f.Has("to_frame")) f.Fail("to_frame", "give to_motion or to_frame, not both");
        if (f.Has("to_motion")) e.a = int16_t(1000 + MotionRef(f, "to_motion", *f.Get("to_motion")));
        if (f.Has("to_frame")) e.a = int16_t(FrameRef(f, "to_frame", *f.Get("to_frame")));
        return;
      case OpType::OwnMotion:
      case OpType::OppMotion:
        if (f.Has(op.key)) e.param = uint8_t(MotionRef(f, op.key, *f.Get(op.key)));
        return;
      case OpType::Enum:
        if (f.Has(op.key)) Slot(e, op.slot) = int16_t(f.Enum(op.key, *op.names, -32768, 32767, 0));
        return;
      case OpType::Int:
        if (f.Has(op.key)) Slot(e, op.slot) = int16_t(f.Int(op.key, -32768, 32767, 0));
        return;
      case OpType::Flags:
        SpawnFlagList(f, op.key, e);
        return;
    }
  }

  // Each flag name ORs its bit into operand c or d, as its slot says, on top of what the slot
  // already holds. For example, ["no_mirror", "bound"] sets c to 2 | 4 = 6. A non-string or
  // unknown entry is refused.
  void SpawnFlagList(const Fields& f, const char* key, FrameEvent& e) {
    const toml::array* a = f.Array(key);
    if (!a) return;
    for (const toml::node& n : *a) {
      auto s = n.value_exact<std::string>();
      const FlagBit* bit = nullptr;
      for (const FlagBit& b : SpawnFlags())
        if (s && *s == b.name) bit = &b;
      if (!bit) throw SourceError(file_, LineOf(&n), f.Field(key), "unknown spawn flag" + (s ? " \"" + *s + "\"" : std::string()));
      Slot(e, bit->slot) = int16_t(Slot(e, bit->slot) | bit->bit);
    }
  }

  // image defaults to -1. The stem is capped at 15 characters and copied byte for byte without a
  // terminating zero. Each distinct stem is recorded once, at its first use, so a missing picture
  // can be reported at that line. The offset falls back to the set-wide default from defaults_.
  void Sprite(const Fields& f, SpriteRef& s) {
    s.image = int32_t(f.Int("image", INT32_MIN, INT32_MAX, -1));
    std::string stem = f.Str("sprite", "");
    if (stem.size() > 15) f.Fail("sprite", "stem \"" + stem + "\" is longer than 15 characters");
    for (char c : stem)
      if (!StemChar(c)) f.Fail("sprite", "stem \"" + stem + "\" may hold only letters, digits, '_' and '-'");
    std::memcpy(s.file, stem.data(), stem.size());
    if (!stem.empty()) {
      bool seen = false;
      for (const StemUse& u : stems_) seen = seen || u.stem == stem;
      if (!seen) stems_.push_back({stem, file_, f.Line("sprite"), f.Field("sprite")});
    }
    s.offsetX = int16_t(defaults_.offsetX);
    s.offsetY = int16_t(defaults_.offsetY);
    if (f.Has("offset")) {
      auto [x, y] = f.Pair("offset");
      s.offsetX = int16_t(x);
      s.offsetY = int16_t(y);
    }
    s.shrink = int16_t(f.Int("shrink", -32768, 32767, 0));
    s.blend = uint8_t(f.Enum("blend", kBlend, 0, 255, 0));
    s.alpha = uint8_t(f.Int("alpha", 0, 255, 0));
    s.angle = int16_t(f.Int("angle", -32768, 32767, 0));
  }

  // Giving a speed without a mode means setting it: the common case reads as plainly as it can.
  void Velocity(const Fields& f, const char* modeKey, const char* velKey, const char* accKey, uint8_t& mode,
                int16_t& vel, int16_t& acc) {
    vel = int16_t(f.Int(velKey, -32768, 32767, 0));
    acc = int16_t(f.Int(accKey, -32768, 32767, 0));
    // The mode falls back to set (1) when a speed or an acceleration is given, and to keep (0)
    // otherwise; an explicit mode always wins. For example, vel_x = 4 alone gives mode set, speed
    // 4 and acceleration 0.
    int fallback = (f.Has(velKey) || f.Has(accKey)) ? 1 : 0;
    mode = uint8_t(f.Enum(modeKey, kVelMode, 0, 255, fallback));
  }

  // These four are the caller's objects held by reference, so the reader must not outlive them.
  const std::string& file_;
  const MotionDefaults& defaults_;
  MotionSet& set_;
  std::vector<StemUse>& stems_;
  // Filled by the first pass and read by the second.
  MotionNames names_;
  std::map<std::string, const toml::table*> shapes_;
  // The motion and frame currently being read, which give references and error labels their
  // context.
  int motion_ = 0;
  std::string where_;
  int frameIndex_ = 0;
  int frameCount_ = 0;
};

}  // namespace

// Used by Attack() for every field an attack table leaves out.
AttackBlock AttackDefaults() {
  AttackBlock a{};
  a.standGuardable = 1;
  a.airGuardable = 1;
  a.crouchGuardable = 1;
  a.level = 1;
  a.hitRowAir = 6;
  a.hitRowCrouch = 4;
  a.guardRowAir = 6;
  a.guardRowCrouch = 4;
  return a;
}

const Names& NextRuleNames() { return kNextRule; }
const Names& InterpolationNames() { return kInterpolation; }
const Names& PostureNames() { return kPosture; }
const Names& CancelNames() { return kCancel; }
const Names& BlendNames() { return kBlend; }
const Names& VelModeNames() { return kVelMode; }

// Shapes are read before motions because frames may refer to them by name. A missing or non-array
// motion key is reported at the document's line. Returns the map from motion names to numbers.
std::map<std::string, int> ReadMotions(const std::string& file, const toml::table& doc, const MotionDefaults& defaults,
                                       MotionSet& set, std::vector<StemUse>& stems) {
  MotionReader reader(file, defaults, set, stems);
  if (const toml::node* s = doc.get("shape")) {
    const toml::table* t = s->as_table();
    if (!t) throw SourceError(file, LineOf(s), "shape", "expected a table of shapes");
    reader.ReadShapes(*t);
  }
  const toml::node* m = doc.get("motion");
  const toml::array* motions = m ? m->as_array() : nullptr;
  if (!motions) throw SourceError(file, LineOf(&doc), "motion", "no [[motion]] tables");
  reader.Read(*motions);
  return reader.names().motions;
}

}  // namespace fighters
