/*
 * Turns lists of held keys into the scripted platform's per-read script, counted either in reads
 * or in select frames.
 */
#include "scripted.h"

void InstallSelectPlatform() {
  InstallScriptedPlatform();
  UseSamplePadConfig();
}

void ScriptReads(std::vector<Hold> holds) {
  Scripted.script = [holds](int read, ScriptedInput& in) {
    for (const Hold& h : holds) {
      if (read >= h.from && read <= h.to) in.keys[h.key] = 1;
    }
  };
}

void ScriptSelectFrames(std::vector<Hold> holds) {
  for (Hold& h : holds) {
    h.from = 2 * h.from;
    h.to = 2 * h.to + 1;
  }
  ScriptReads(holds);
}
