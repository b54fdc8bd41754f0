// The generator's text parsers: the glyph paths of font.toml and the notes of music.toml.
#include <gtest/gtest.h>

#include <stdexcept>

#include "font.h"
#include "sequence.h"

namespace {

TEST(DatagenParsers, GlyphPathsGiveStrokesAndWidth) {
  // Four strokes come out: each M starts one, D makes a one-point stroke, and E starts the fourth.
  // The horizontal extent is 1 to 9.
  datagen::Glyph g = datagen::ParseGlyph("M1,0 L9,0 M5,0 L5,14 D5,16 E5,7,2,3");
  ASSERT_EQ(g.strokes.size(), 4u);
  EXPECT_EQ(g.strokes[0].size(), 2u);
  EXPECT_EQ(g.strokes[2].size(), 1u) << "a dot is a one-point stroke";
  EXPECT_FLOAT_EQ(g.minX, 1);
  EXPECT_FLOAT_EQ(g.maxX, 9);
  // The arc adds its points to the stroke M0,0 started, and L10,10 then ends that stroke at x 10.
  datagen::Glyph arc = datagen::ParseGlyph("M0,0 A5,5,5,5,180,360 L10,10");
  ASSERT_EQ(arc.strokes.size(), 1u) << "an arc joins the stroke in progress";
  EXPECT_NEAR(arc.strokes[0].back().x, 10, 1e-4);
}

TEST(DatagenParsers, BadGlyphPathsAreRejected) {
  for (const char* bad : {"M1", "X1,2", "Q1,2 3,4", "M0,0 C1,1 2,2", "M0,0 Lnan,1", "M0,0 L1e9,1",
                          "A0,0,1,1,0,1000", "M0,0 L1;2"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(datagen::ParseGlyph(bad), std::runtime_error);
  }
}

TEST(DatagenParsers, NotesAndChords) {
  // Note numbers follow MIDI, where A4 is 69, so C#5 is 73 and Bb3 is 58.
  EXPECT_EQ(datagen::NoteNumber("A4"), 69);
  EXPECT_EQ(datagen::NoteNumber("C#5"), 73);
  EXPECT_EQ(datagen::NoteNumber("Bb3"), 58);
  datagen::Chord e7 = datagen::ParseChord("E7");
  EXPECT_EQ(e7.root, 4);
  // Tones are semitones above the root, and the root counts from C, so E is 4.
  EXPECT_EQ(e7.tones, (std::vector<int>{0, 4, 7, 10}));
  EXPECT_EQ(datagen::ParseChord("F#m").tones, (std::vector<int>{0, 3, 7}));
  for (const char* bad : {"", "H", "Cx", "Am9", "A99"}) EXPECT_THROW(datagen::ParseChord(bad), std::runtime_error) << bad;
}

TEST(DatagenParsers, MelodiesMustFillTheLoopExactly) {
  // Durations are in steps and must add up to the loop: 4 + 8 + 4 = 16. The rest r has midi -1,
  // and C5 starts at step 4 + 8 = 12 with midi 72.
  std::vector<datagen::Note> notes = datagen::ParseMelody("A4:4 r:8\nC5:4", 16);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[1].midi, -1);
  EXPECT_EQ(notes[2].step, 12);
  EXPECT_EQ(notes[2].midi, 72);
  // Each input is rejected for one cause: too short or too long, no duration, a zero, negative or
  // overflowing length, an unknown note, or a non-number.
  for (const char* bad : {"A4:4", "A4:20", "A4 B4", "A4:0 A4:16", "A4:-4 A4:20", "A4:99999999999", "Q4:16", "A4:x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(datagen::ParseMelody(bad, 16), std::runtime_error);
  }
}

}  // namespace
