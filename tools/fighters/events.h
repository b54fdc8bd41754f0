// The frame event kinds under their source names, with the operands each reads. The reader and
// the dump share this one table, so a name means the same bytes both ways.
#pragma once
#include <vector>

#include "toml_fields.h"

namespace fighters {

enum class OpType {
  Int,       // a signed operand
  Target,    // jump target: to_motion (1000 + motion) or to_frame (frame of this motion)
  OwnMotion, // a motion of this set, stored in param
  OppMotion, // a motion of the opponent's set (the same number in every fighter)
  Enum,      // a name from the operand's list, or a number
  Flags,     // spawn flags, spread over operands c and d
};

// slot 0 is param, 1..9 the operands a..i.
struct Operand {
  const char* key;
  int slot;
  OpType type;
  const Names* names;
};

struct EventKind {
  const char* name;
  bool condition;
  int kind;
  int param;      // -1: param is an operand
  int dDefault;   // operand d when not given (the release needs d above 0)
  std::vector<Operand> ops;
};

const std::vector<EventKind>& EventKinds();
// The table entry that describes an event's bytes, or nullptr for a raw event.
const EventKind* KindOf(const FrameEvent& e, bool condition);

// Spawn flag bits by name: bit values of operand c and of operand d.
struct FlagBit {
  const char* name;
  int slot;  // 3 = c, 4 = d
  int bit;
};
const std::vector<FlagBit>& SpawnFlags();

int16_t& Slot(FrameEvent& e, int slot);  // slot 1..9
int Slot(const FrameEvent& e, int slot);  // slot 0..9 (0 = param)

}  // namespace fighters
