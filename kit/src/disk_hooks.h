// Hooks into the disk layer's services for tests of the failure paths above it.
#pragma once

namespace kit::test {

// The next `count` heap requests through KitAlloc succeed and every later one fails; -1 restores
// normal service.
void FailAllocAfter(int count);

// Receives every LogLine text, whether or not the log goes to the terminal; nullptr removes it.
void SetLogHook(void (*hook)(const char* text));

}  // namespace kit::test
