/*
 * Holds the one table of named frame events and the named spawn flag bits. Each event entry ties a
 * source name to a kind byte, a fixed param (or -1 when param is an operand), a default for
 * operand d, and the operands it reads. The motions reader finds an entry by name through
 * EventKinds(), while KindOf() goes the other way, from an event's bytes back to its entry. Slot()
 * turns an operand's slot number into the event field it names, so the tables can refer to
 * operands by number.
 */
#include "events.h"

namespace fighters {

namespace {
const Names kNeed = {{"hit", 0}, {"connect", 1}, {"always", 2}};
const Names kFreeze = {{"all", 0}, {"opponent", 1}};
const Names kColour = {{"none", 0}, {"red", 1}, {"green", 2}, {"blue", 3}, {"yellow", 4}, {"off", 255}};
const Names kWho = {{"self", 0}, {"opponent", 1}};
const Names kTurn = {{"flip", 0}, {"face_opponent", 1}, {"flip_if_back", 2}};
}  // namespace

// Built on the first call and kept for the life of the program, so the entry pointers that
// KindOf() and the reader hand out stay valid.
const std::vector<EventKind>& EventKinds() {
  static const std::vector<EventKind> kinds = {
      {"cancel_on_hit", true, 3, 0, 0, {{"target", 1, OpType::Target, nullptr}, {"need", 2, OpType::Enum, &kNeed}}},
      {"on_knockout", true, 4, 0, 0, {{"target", 1, OpType::Target, nullptr}}},
      {"on_clash", true, 5, 0, 0, {{"target", 1, OpType::Target, nullptr}}},
      {"throw_attempt", true, 52, 0, 0, {{"target", 1, OpType::Target, nullptr}}},
      {"spawn", false, 1, -1, 0,
       {{"motion", 0, OpType::OwnMotion, nullptr}, {"x", 1, OpType::Int, nullptr}, {"y", 2, OpType::Int, nullptr},
        {"flags", 3, OpType::Flags, nullptr}}},
      {"super", false, 2, 50, 0,
       {{"x", 1, OpType::Int, nullptr}, {"y", 2, OpType::Int, nullptr}, {"freeze", 3, OpType::Enum, &kFreeze},
        {"ticks", 4, OpType::Int, nullptr}}},
      {"catch", false, 4, -1, 0,
       {{"opponent_motion", 0, OpType::OppMotion, nullptr}, {"x", 1, OpType::Int, nullptr}, {"y", 2, OpType::Int, nullptr},
        {"angle", 3, OpType::Int, nullptr}}},
      {"release", false, 4, -1, 1,
       {{"opponent_motion", 0, OpType::OppMotion, nullptr}, {"x", 1, OpType::Int, nullptr}, {"y", 2, OpType::Int, nullptr},
        {"row", 5, OpType::Int, nullptr}}},
      {"afterimage", false, 6, 3, 0, {{"colour", 1, OpType::Enum, &kColour}, {"interval", 3, OpType::Int, nullptr}}},
      {"life_gauge", false, 6, 4, 0,
       {{"life", 1, OpType::Int, nullptr}, {"gauge", 2, OpType::Int, nullptr}, {"who", 3, OpType::Enum, &kWho}}},
      {"turn", false, 6, 5, 0, {{"how", 1, OpType::Enum, &kTurn}}},
      {"move", false, 6, 12, 0, {{"x", 1, OpType::Int, nullptr}, {"y", 2, OpType::Int, nullptr}}},
      {"projectile_up", false, 6, 100, 0, {}},
      {"projectile_down", false, 6, 101, 0, {}},
      {"ko_fall_done", false, 255, 0, 0, {}},
  };
  return kinds;
}

const std::vector<FlagBit>& SpawnFlags() {
  static const std::vector<FlagBit> flags = {
      {"dies_with_parent_hit", 3, 1},   {"no_mirror", 3, 2},          {"bound", 3, 4},
      {"freeze_with_parent_stop", 3, 8}, {"dies_with_parent_motion", 3, 32}, {"no_shadow", 4, 1},
      {"stop_freezes_owner", 4, 8},     {"extra_stop_freezes_owner", 4, 128},
  };
  return flags;
}

// Writable view of operands a..i only: slot 1 is a and slot 9 is i. Param is not a 16-bit field,
// so callers must pass 1..9.
int16_t& Slot(FrameEvent& e, int slot) {
  int16_t* ops[] = {&e.a, &e.b, &e.c, &e.d, &e.e, &e.f, &e.g, &e.h, &e.i};
  return *ops[slot - 1];
}

// Read view that also covers param as slot 0, widened to int. For example, slot 4 reads d.
int Slot(const FrameEvent& e, int slot) {
  if (slot == 0) return e.param;
  const int16_t ops[] = {e.a, e.b, e.c, e.d, e.e, e.f, e.g, e.h, e.i};
  return ops[slot - 1];
}

// Returns the first entry in table order whose condition side and kind byte both match. A fixed
// param must also match, so kind 6 events are told apart by param (3 is afterimage, 5 is turn).
// Kind 4 is settled by operand d: release (dDefault 1) needs d above 0, and catch needs d of 0 or
// less. The condition event on_knockout shares kind 4, so it also matches only when d is 0 or
// below.
const EventKind* KindOf(const FrameEvent& e, bool condition) {
  for (const EventKind& k : EventKinds()) {
    if (k.condition != condition || k.kind != e.kind) continue;
    if (k.param >= 0 && k.param != e.param) continue;
    if (k.kind == 4 && (k.dDefault > 0) != (e.d > 0)) continue;
    return &k;
  }
  return nullptr;
}

}  // namespace fighters
