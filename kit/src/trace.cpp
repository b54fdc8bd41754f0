/*
 * Writes trace lines to a file named by an environment variable, held in one process-wide record
 * that TraceStart opens, after closing any earlier file, and TraceStop closes and resets together
 * with the line count. Each line is flushed at once, so the file stays current even if the process
 * stops abruptly.
 */
#include "kit/trace.h"

#include <cstdio>
#include <cstdlib>

#include "lifecycle.h"
#include "trace_file.h"

namespace {

struct TraceFile {
  std::FILE* file = nullptr;
  int64_t lines = 0;
};

TraceFile& TheTrace() {
  static TraceFile trace;
  return trace;
}

}  // namespace

namespace kit {

namespace platform {

bool TraceStart() {
  TraceStop();
  const char* path = std::getenv("KORVANE_TRACE");
  if (!path || !*path) return true;
  TheTrace().file = std::fopen(path, "w");
  return TheTrace().file != nullptr;
}

void TraceStop() {
  TraceFile& trace = TheTrace();
  if (trace.file) std::fclose(trace.file);
  trace = TraceFile{};
}

}  // namespace platform

bool TraceEnabled() { return TheTrace().file != nullptr; }

int TraceWriteLine(const char* text) {
  TraceFile& trace = TheTrace();
  if (!trace.file || !text) return -1;
  std::fputs(text, trace.file);
  std::fputc('\n', trace.file);
  std::fflush(trace.file);
  ++trace.lines;
  return 0;
}

int64_t TraceLinesWritten() { return TheTrace().lines; }

int64_t TraceTick() { return platform::Ticks(); }

}  // namespace kit
