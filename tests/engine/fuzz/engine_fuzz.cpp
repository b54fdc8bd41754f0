// Feeds arbitrary bytes to the object engine as motion sets, command tables, reaction rows and
// per-frame commands and hits.
#include <cstdint>
#include <cstdlib>

#include "random_battle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!RunBattleOnBytes(data, size, 120)) std::abort();
  return 0;
}
