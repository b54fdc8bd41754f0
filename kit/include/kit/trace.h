// A per-frame text trace for tests and tools: KORVANE_TRACE=FILE names the file. It is opened when
// the layer starts and closed when it shuts down; without the variable every call does nothing.
#pragma once
#include <cstdint>

namespace kit {

bool TraceEnabled();
// Appends one line (the newline is added) and flushes it, so a reader sees whole lines at once.
// -1 when no trace is open.
int TraceWriteLine(const char* text);
// Lines written to the open trace so far; the game writes its header when this is 0.
int64_t TraceLinesWritten();
// Message pumps so far: the tick numbering of the headless input script and the captures.
int64_t TraceTick();

}  // namespace kit
