// Arbitrary bytes as a dump text (which must either compile or be refused with a SourceError), and
// as a motion set and a rule file: their dumps must compile back into the same bytes, and the
// data check must read them without leaving the records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fighter_data.h"

using namespace fighters;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    CompileDumpText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const SourceError&) {
  }
  static auto set = std::make_unique<MotionSet>();
  static auto ai = std::make_unique<AiData>();
  std::memset(set.get(), 0, sizeof(MotionSet));
  std::memset(ai.get(), 0, sizeof(AiData));
  // Spread the input over the records' frames so short inputs still reach many fields.
  for (size_t i = 0; i < size; ++i) {
    reinterpret_cast<uint8_t*>(set.get())[(i * 4099) % sizeof(MotionSet)] = data[i];
    reinterpret_cast<uint8_t*>(ai.get())[(i * 331) % sizeof(AiData)] = data[i];
  }
  std::string text = DumpHa1(*set);
  if (std::memcmp(CompileDumpText(text, "dump").data(), set.get(), sizeof(MotionSet)) != 0) abort();
  std::string aiText = DumpAi(*ai);
  if (std::memcmp(CompileDumpText(aiText, "dump").data(), ai.get(), sizeof(AiData)) != 0) abort();
  FighterData fighter;
  fighter.motions = set.get();
  fighter.ai = ai.get();
  fighter.commands = ParseCommandText(std::string(reinterpret_cast<const char*>(data), size));
  CheckFighters({fighter}, set.get());
  return 0;
}
