/*
 * Parses the note text of the music file: note names become MIDI numbers or bare pitch classes,
 * chord names become a root plus a fixed set of semitone offsets, and melody lines become timed
 * notes whose lengths must fill the loop exactly. Each malformed piece goes through Bad, which
 * throws std::runtime_error with the offending text quoted.
 */
#include "sequence.h"

#include <sstream>
#include <stdexcept>

namespace datagen {
namespace {

[[noreturn]] void Bad(const std::string& what, const std::string& text) {
  throw std::runtime_error("music.toml: bad " + what + " \"" + text + "\"");
}

// A small decimal number made of digits only, within lo..hi.
int SmallNumber(const std::string& text, int lo, int hi, const char* what) {
  // Capping the text at three digits keeps std::stoi from overflowing, and the digit-only test
  // rejects signs, spaces and trailing text that stoi would otherwise accept.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) Bad(what, text);
  int v = std::stoi(text);
  if (v < lo || v > hi) Bad(what, text);
  return v;
}

}  // namespace

int NoteNumber(const std::string& name) {
  static const int kBase[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') Bad("note", name);
  int n = kBase[name[0] - 'A'];
  size_t i = 1;
  // "C#4" gives base 0, plus 1 for the sharp, plus 12 * (4 + 1) = 61; "A4" gives 9 + 60 = 69. With
  // no octave the bare pitch class comes back, which is -1 for "Cb" and 12 for "B#".
  if (i < name.size() && name[i] == '#') n += 1, ++i;
  else if (i < name.size() && name[i] == 'b') n -= 1, ++i;
  if (i >= name.size()) return n;
  return n + 12 * (SmallNumber(name.substr(i), 0, 9, "octave") + 1);
}

Chord ParseChord(const std::string& s) {
  // A second character of '#' or 'b' belongs to the root, so "Bbm7" splits into root "Bb" (pitch
  // class 10) and quality "m7".
  size_t n = (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) ? 2 : 1;
  std::string q = s.size() >= n ? s.substr(n) : "";
  Chord c{NoteNumber(s.substr(0, n)), {}};
  if (q.empty()) c.tones = {0, 4, 7};
  else if (q == "m") c.tones = {0, 3, 7};
  else if (q == "7") c.tones = {0, 4, 7, 10};
  else if (q == "M7") c.tones = {0, 4, 7, 11};
  else if (q == "m7") c.tones = {0, 3, 7, 10};
  else if (q == "sus") c.tones = {0, 5, 7};
  else Bad("chord", s);
  return c;
}

std::vector<Note> ParseMelody(const std::string& text, int totalSteps) {
  std::vector<Note> notes;
  std::istringstream in(text);
  std::string tok;
  int step = 0;
  while (in >> tok) {
    size_t colon = tok.find(':');
    if (colon == std::string::npos) Bad("melody token (no length)", tok);
    int len = SmallNumber(tok.substr(colon + 1), 1, 64, "note length");
    std::string name = tok.substr(0, colon);
    notes.push_back({step, len, name == "r" ? -1 : NoteNumber(name)});
    step += len;
    // Stopping once past the loop leaves step larger than totalSteps, so the check below reports
    // an overlong melody instead of reading on.
    if (step > totalSteps) break;
  }
  if (step != totalSteps)
    throw std::runtime_error("music.toml: the melody lasts " + std::to_string(step) + " sixteenths, the loop " +
                             std::to_string(totalSteps));
  return notes;
}

}  // namespace datagen
