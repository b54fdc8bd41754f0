// Common ground of the replay fuzzer and its seed writer: the platform started headless in a work
// folder whose "data" is the real fighters' compiled data, and the frame services scripted.
#pragma once
#include <cstddef>
#include <cstdint>

// Makes a work folder of its own (under KORVANE_FUZZ_WORK, else the temporary folder; removed at
// exit) and starts the platform and the game in it as the program does. Ends the process when the
// platform cannot start.
void StartReplayHarness();

// The game's paths are relative: it runs in the work folder, while the fuzzer's own paths (inputs,
// corpus, artifacts) stay relative to the folder the process was started in.
struct InWorkFolder {
  InWorkFolder();
  ~InWorkFolder();
  InWorkFolder(const InWorkFolder&) = delete;
  InWorkFolder& operator=(const InWorkFolder&) = delete;
};

// Writes "./replay/fuzz_NN.rep" in the current folder with the given bytes (none for an empty
// file).
void WriteRoundFile(int round, const uint8_t* data, size_t size);
