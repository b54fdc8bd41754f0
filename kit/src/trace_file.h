// The trace file's life, tied to the layer's start and shutdown.
#pragma once

namespace kit::platform {

// Opens the file KORVANE_TRACE names (created or emptied); nothing without the variable.
// false when the variable is set but the file cannot be opened.
bool TraceStart();
void TraceStop();

}  // namespace kit::platform
