/*
 * Drives the engine with motion sets, command tables, per-frame fighter disturbances and clash
 * answers, all drawn from one byte buffer. After each frame it checks that every active object's
 * motion and frame lie inside the records. A ByteSource hands out the bytes in order and wraps to
 * the start, so a short buffer still feeds a long run. FillRecords takes its bytes first, then
 * each frame takes bytes for both fighters and the clash answer in a fixed order.
 */
#include "random_battle.h"

#include <cstring>

#include "engine_frame.h"
#include "fakes.h"
#include "game/battle_state.h"
#include "game/engine.h"

namespace {

class ByteSource {
 public:
  ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // The index is taken modulo size_, so size_ must not be zero; RunBattleOnBytes returns before
  // building one when size is 0.
  uint8_t Next() { return data_[next_++ % size_]; }
  // The bytes from the current place on, repeated until `count` are written.
  void Fill(void* out, size_t count) {
    auto* bytes = static_cast<uint8_t*>(out);
    const size_t start = next_;
    size_t filled = 0;
    while (filled < count && filled < size_) bytes[filled++] = Next();
    // After the first loop the buffer holds a whole period of size_ bytes, so doubling copies from
    // the front continue the same repeat: with size_ 5 and count 12, 5 bytes are read, then 5 and
    // 2 are copied.
    while (filled < count) {
      const size_t chunk = filled < count - filled ? filled : count - filled;
      std::memcpy(bytes + filled, bytes, chunk);
      filled += chunk;
    }
    // Leaves the position as if Next had been called count times.
    next_ = start + count;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

void FillRecords(ByteSource& bytes) {
  for (MotionSet* set : {&P1MotionSet, &P2MotionSet, &SystemMotionSet}) bytes.Fill(set, sizeof *set);
  std::memset(static_cast<void*>(PlayerObjects), 0, sizeof PlayerObjects);
  std::memset(static_cast<void*>(SystemObjects), 0, sizeof SystemObjects);
  for (GameObject* fighter : {&PlayerObjects[0][0], &PlayerObjects[1][0]}) {
    bytes.Fill(fighter->commands, sizeof fighter->commands);
  }
  Battle = BattleState{};
  ResetRound();
}

// What input matching and hit resolution would do to a fighter, driven by the bytes.
void Disturb(GameObject& fighter, ByteSource& bytes) {
  // Of the 256 byte values, 64 queue a motion, 16 start a hit reaction, 4 knock out and 172 leave
  // the fighter alone.
  const uint8_t what = bytes.Next();
  if (what < 64) {
    fighter.pending = 1;
    fighter.pendingMotion = bytes.Next();
    fighter.pendingFrame = bytes.Next() % 24;
    fighter.pendingCommand = bytes.Next();
    fighter.pendingFromCommand = bytes.Next() & 1;
    fighter.pendingTimer = bytes.Next() % 8 - 1;
  } else if (what < 80) {
    fighter.inReaction = 1;
    fighter.beingHit = 1;
    fighter.reactionRow = bytes.Next();
    fighter.stun = bytes.Next() % 40;
    fighter.hitStop = static_cast<int16_t>(bytes.Next() % 8);
    fighter.hitFromSide = bytes.Next() & 1;
  } else if (what < 84) {
    fighter.ko = 1;
  }
}

bool InsideTheRecords() {
  for (const auto* side : {PlayerObjects[0], PlayerObjects[1], SystemObjects})
    for (int i = 0; i < kSlotsPerSide; ++i)
      if (side[i].active && !InRecord(side[i].motion, side[i].frame)) return false;
  return true;
}

}  // namespace

bool RunBattleOnBytes(const uint8_t* data, size_t size, int frames) {
  if (size == 0) return true;
  ResetFakes();
  ByteSource bytes(data, size);
  FillRecords(bytes);
  for (int frame = 0; frame < frames; ++frame) {
    Disturb(PlayerObjects[0][0], bytes);
    Disturb(PlayerObjects[1][0], bytes);
    Fakes.clashAnswer = bytes.Next() < 32;
    RunEngineFrame();
    Battle.UpdateDarkening();  // the drawing's step, which freezes and thaws the objects
    // The fakes' records are emptied every frame so they do not pile up over hundreds of frames;
    // nothing here reads them.
    Fakes.clashTests.clear();
    Fakes.soundSlots.clear();
    Fakes.draws.clear();
    if (!InsideTheRecords()) return false;
  }
  return true;
}
