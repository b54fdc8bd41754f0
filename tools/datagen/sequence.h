// The note language of content/shared/music.toml: note names, chord names and melody lines.
// Every parser throws std::runtime_error naming the bad text.
#pragma once
#include <string>
#include <vector>

namespace datagen {

// "A4", "C#5", "Bb3" give MIDI note numbers; a name without an octave gives its pitch class.
int NoteNumber(const std::string& name);

// Root pitch class and the chord tones (semitones above the root).
struct Chord {
  int root;
  std::vector<int> tones;
};
Chord ParseChord(const std::string& name);

struct Note {
  int step, length, midi;  // in sixteenths; midi < 0 for a rest
};
// "NOTE:LEN" tokens; the lengths must add up to totalSteps.
std::vector<Note> ParseMelody(const std::string& text, int totalSteps);

}  // namespace datagen
