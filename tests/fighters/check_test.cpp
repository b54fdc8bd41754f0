// The static data check: on the real content, and on sets broken in the ways it must catch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "archive/archive.h"
#include "archive/format.h"
#include "helpers.h"
#include "kit/files.h"
#include "output.h"
#include "pack.h"

using namespace fighters;
using namespace fighters_test;
namespace fs = std::filesystem;

namespace {

// FighterData holds the sets' own motion and AI pointers, so damaging a set through sets[i]
// changes what CheckFighters sees. Only the command text is parsed anew on each call.
struct Roster {
  std::vector<CompiledSet> sets;
  CompiledSet system;
  std::vector<FighterData> Fighters() const {
    std::vector<FighterData> out;
    for (const CompiledSet& s : sets) out.push_back({s.motions.get(), ParseCommandText(s.commandText), s.ai.get()});
    return out;
  }
};

// Compiles from the content folders on every call, so each case that damages a set starts from
// fresh data. sets[0] is Nerevi, sets[1] Velka and sets[2] Qoru.
Roster Load() {
  Roster r;
  for (const char* name : {"Nerevi", "Velka", "Qoru"}) r.sets.push_back(CompileSet(ContentDir(name)));
  r.system = CompileSet(ContentDir("System"));
  return r;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

bool Has(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

// Counts a line only when it begins with the name followed by ": ", so a match reported against
// another fighter does not count.
bool Has(const std::vector<std::string>& problems, const std::string& who, const std::string& text) {
  for (const std::string& p : problems)
    if (p.rfind(who + ": ", 0) == 0 && p.find(text) != std::string::npos) return true;
  return false;
}

TEST(CheckFighters, TheRealContentIsSound) {
  Roster r = Load();
  std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(CheckFighters, EveryFixedMotionOfTheRosterIsThere) {
  Roster r = Load();
  // A first frame of duration 0 marks a motion with no frames, so each listed motion, for every
  // fighter and for System, must have a real first frame.
  for (const CompiledSet& s : r.sets)
    for (int m : {0, 7, 8, 10, 11, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27, 35, 36, 40, 41, 42, 43, 44, 45, 47,
                  50, 51, 52, 53, 54, 55, 56, 57, 58, 80, 90, 95, 99})
      EXPECT_NE(s.motions->motions[m].frames[0].duration, 0) << s.name << " motion " << m;
  for (int m : {0, 10, 20, 40, 50, 60, 65, 70, 71, 72, 73, 74})
    EXPECT_NE(r.system.motions->motions[m].frames[0].duration, 0) << "System motion " << m;
}

TEST(CheckFighters, FindsBrokenMotions) {
  struct Case {
    const char* what;
    void (*breakIt)(MotionSet&);
    const char* problem;
  };
  const Case cases[] = {
      {"no knock-out event", [](MotionSet& s) { s.motions[90].frames[1].actionEvents[0] = FrameEvent{}; },
       "motion 90 never reaches the knock-out-fall-finished event"},
      {"a step past frame 19",
       [](MotionSet& s) {
         // Copying frame 0 into all 20 frames and giving each rule 1 leaves frame 19 stepping past
         // the end.
         for (MotionFrame& f : s.motions[0].frames) f = s.motions[0].frames[0];
         for (MotionFrame& f : s.motions[0].frames) f.nextRule = 1;
       },
       "motion 0 frame 19 steps to the next frame past the last one"},
      {"an empty motion reached", [](MotionSet& s) { s.motions[47] = Motion{}; }, "reaches motion 47, which has no frames"},
      {"a next rule outside the record", [](MotionSet& s) { s.motions[11].frames[1].nextTarget = 120; },
       "names motion 120, outside the record"},
      {"a loop outside the record", [](MotionSet& s) { s.motions[0].frames[3].nextTarget = 25; },
       "loops to frame 25, outside the record"},
      {"stepping into the terminator", [](MotionSet& s) { s.motions[95].frames[1].nextRule = 1; s.motions[95].frames[1].duration = 5; },
       "motion 95 frame 2 has duration 0 but is stepped into"},
      {"a projectile that never ends", [](MotionSet& s) { s.motions[70].frames[2].loopFlag = 0; },
       "motion 70 frame 2 never ends"},
      {"a thrown motion without its knock-out jump", [](MotionSet& s) { s.motions[27].frames[0].conditionEvents[0] = FrameEvent{}; },
       "motion 27 holds a thrown fighter but lacks a knock-out jump"},
  };
  // Every case damages only Nerevi, on a freshly loaded roster, and looks for the problem under
  // Nerevi's name.
  for (const Case& c : cases) {
    Roster r = Load();
    c.breakIt(*r.sets[0].motions);
    std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
    EXPECT_TRUE(Has(problems, "Nerevi", c.problem)) << c.what << "\n" << Joined(problems);
  }
}

// The int16_t target lets a case write a jump below 0 or above 255, to see how the check wraps it.
void KnockOutJump(MotionSet& s, int16_t target) {
  FrameEvent& e = s.motions[0].frames[3].conditionEvents[0];
  e.kind = 4;
  e.a = target;
}

// Relative targets and jump targets are bytes that wrap at 256, as the engine steps them: the check
// follows the wrapped number, accepting what lands in the record and naming what does not.
TEST(CheckFighters, FollowsTheByteWrapOfTargets) {
  struct Case {
    const char* what;
    void (*change)(MotionSet&);
    const char* problem;  // nullptr: the set stays sound
  };
  // From motion 0 frame 3: 3 + 253 = 256 wraps to 0, 3 + 255 = 258 wraps to 2, and 3 + 200 = 203
  // stays past frame 19. Motion 11 + 245 = 256 wraps to motion 0. A jump of 258 is frame 2, and −1
  // is frame 255.
  const Case cases[] = {
      {"a relative loop that wraps to the loop's own start",
       [](MotionSet& s) {
         s.motions[0].frames[3].nextTarget = 253;
         s.motions[0].frames[3].nextRelative = 1;
       },
       nullptr},
      {"a relative loop of 255, one frame back",
       [](MotionSet& s) {
         s.motions[0].frames[3].nextTarget = 255;
         s.motions[0].frames[3].nextRelative = 1;
       },
       nullptr},
      {"a relative loop whose wrapped frame is past the record",
       [](MotionSet& s) {
         s.motions[0].frames[3].nextTarget = 200;
         s.motions[0].frames[3].nextRelative = 1;
       },
       "motion 0 frame 3 loops to frame 203, outside the record"},
      {"a relative motion target that wraps to motion 0",
       [](MotionSet& s) {
         s.motions[11].frames[1].nextTarget = 245;
         s.motions[11].frames[1].nextRelative = 1;
       },
       nullptr},
      {"a frame jump of 258, frame 2", [](MotionSet& s) { KnockOutJump(s, 258); }, nullptr},
      {"a frame jump of -1, frame 255", [](MotionSet& s) { KnockOutJump(s, -1); },
       "motion 0 frame 3 jumps to frame 255, outside the record"},
  };
  for (const Case& c : cases) {
    Roster r = Load();
    c.change(*r.sets[0].motions);
    std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
    if (c.problem)
      EXPECT_TRUE(Has(problems, "Nerevi", c.problem)) << c.what << "\n" << Joined(problems);
    else
      EXPECT_TRUE(problems.empty()) << c.what << "\n" << Joined(problems);
  }
}

TEST(CheckFighters, ThrowsMustAgreeAcrossTheRoster) {
  Roster r = Load();
  r.sets[2].motions->motions[26] = Motion{};  // Qoru could no longer be held by anyone's throw
  std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
  EXPECT_TRUE(Has(problems, "Qoru: a throw of the roster reaches motion 26, which has no frames")) << Joined(problems);
}

TEST(CheckFighters, CommandsAndRules) {
  Roster r = Load();
  // Each added line trips one command check named below. The CR LF endings keep them from drawing
  // a line-ending problem instead.
  r.sets[1].commandText += "236Z,4,1,60,0,0,1\r\nA,0,1,50,0,0,1\r\nB,1,1,77,0,0,1\r\n";
  // Rule 98 branches to rule 97, which has no steps, and rule 96's first step may end the rule
  // with a direction held.
  r.sets[1].ai->rules[98].steps[0] = AiStep{0, 0, 0, 97, {}, 0, 0, 0, 0, 0, 1};
  r.sets[1].ai->rules[96].steps[0] = AiStep{2, 1, 0, 4, {}, 0, 1, 0, 0, 0, 0};
  std::vector<std::string> problems = CheckFighters(r.Fighters(), r.system.motions.get());
  EXPECT_TRUE(Has(problems, "Velka: command")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "(236Z) holds a character no input ever has")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "(A) has window 0 and can never match")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "(B) reaches motion 77, which has no frames")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "Velka: rule 98 step 0 branches to rule 97, which has no steps")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "Velka: rule 96 step 0 may end the rule holding a direction")) << Joined(problems);

  // 254 more lines take the list past 254 commands, whatever it held before.
  for (int i = 0; i < 254; ++i) r.sets[1].commandText += "A,1,1,50,0,0,1\r\n";
  problems = CheckFighters(r.Fighters(), r.system.motions.get());
  EXPECT_TRUE(Has(problems, "Velka: more than 254 commands")) << Joined(problems);
}

TEST(CheckDataRoot, ReportsMissingFilesAndWrongSizes) {
  ScratchDir root;
  Roster r = Load();
  for (const CompiledSet& s : r.sets) WriteSet(s, root.path() + "/data", true);
  WriteSet(r.system, root.path() + "/data", true);
  // Five bytes of text stand against AiData's 33202. Nerevi and System are left untouched, so no
  // line may name them, and this root has no option.ini.
  root.Write("data/Velka/Velka.ai", "short");
  std::filesystem::remove(root.path() + "/data/Qoru/1/stand0.png");
  std::vector<std::string> problems = CheckDataRoot(root.path());
  EXPECT_TRUE(Has(problems, "data/Velka/Velka.ai: 5 bytes, expected 33202")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "data/Qoru/1/stand0.png: missing")) << Joined(problems);
  EXPECT_TRUE(Has(problems, "option.ini: missing")) << Joined(problems);
  EXPECT_FALSE(Has(problems, "Nerevi")) << Joined(problems);
  EXPECT_FALSE(Has(problems, "System")) << Joined(problems);
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A single-colour PNG of the given size, as a byte string for ScratchDir::Write.
std::string Picture(int w, int h) {
  datagen::Image image(w, h);
  image.Fill(datagen::Hex(0x4080C0));
  return AsText(datagen::EncodePng(image));
}

// A tenth of a second of a quiet tone.
std::string Sound() {
  std::vector<float> samples(4410);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * float(std::sin(double(i) * 0.06));
  return AsText(datagen::EncodeOgg(samples, 1, 7));
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stand-in picture with one byte of its image data flipped: its chunk's check no longer holds.
void FlipImageData(const std::string& path) {
  std::string png = ReadWhole(path);
  // The 4-byte type follows the chunk's length, and its data follows the type, so idat + 6 is the
  // third data byte. The length and type stay readable.
  const size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos) << path;
  png[idat + 6] = char(png[idat + 6] ^ 0x10);
  std::ofstream(path, std::ios::binary) << png;
}

// Every set (stand-in pictures), some of the shared pictures and sounds, and the damage an edit
// can leave: a cut motion set, missing, cut, flipped, oversized and foreign pictures, a picture of
// the wrong size, cut and foreign sounds, a cut rule file, a command list with bare line feeds and
// a command holding control bytes.
void WriteDamagedRoot(const ScratchDir& root) {
  // Most writes below match one line of kDamageLines. font.png, Hit00.ogg and BG/bg00.ogg are
  // sound and must draw no line, and writing option.ini keeps its missing line out.
  Roster r = Load();
  for (const CompiledSet& s : r.sets) WriteSet(s, root.path() + "/data", true);
  WriteSet(r.system, root.path() + "/data", true);
  root.Write("option.ini", "[Option]\r\n");
  fs::create_directories(root.path() + "/replay");
  root.Write("grp/font.png", Picture(860, 64));
  root.Write("grp/battle/count0.png", Picture(100, 70));
  root.Write("grp/bg00.png", "not a picture");
  // A PNG cut to its first 22 or 100 bytes still starts as a picture but does not load; 8193
  // pixels wide is too large to load.
  root.Write("grp/hitmark.png", Picture(40, 40).substr(0, 22));
  root.Write("grp/battle/life.png", Picture(320, 20).substr(0, 100));
  root.Write("grp/battle/point0.png", Picture(8193, 1));
  ASSERT_NO_FATAL_FAILURE(FlipImageData(root.path() + "/data/Velka/0/stand0.png"));
  const std::string sound = Sound();
  root.Write("sound/Hit00.ogg", sound);
  root.Write("sound/BG/bg00.ogg", sound);
  // 300 bytes of the sound give a damaged file, and a PNG saved as .ogg gives a foreign one.
  // KO.ogg is never written, so it is reported missing.
  root.Write("sound/Hit01.ogg", sound.substr(0, 300));
  root.Write("sound/Land.ogg", Picture(4, 4));
  fs::resize_file(root.path() + "/data/Nerevi/Nerevi.ha1", 1000);
  fs::remove(root.path() + "/data/Qoru/1/stand0.png");
  root.Write("data/Velka/Velka.ai", "short");
  root.Write("data/Velka/Velka_c.txt", "A,1,1,50,0,0,1\n");
  // The explicit length of 3 keeps the NUL byte, where a bare character pointer would end. The
  // report shows it escaped as \x00.
  root.Write("data/Qoru/Qoru_c.txt", std::string("2\0\x1b", 3) + "B,1,1,0,0,0,1\r\n");
}

// The lines the damaged root must produce. The last shows the control bytes before Qoru's first
// command escaped.
const char* kDamageLines[] = {
    "data/Qoru/1/stand0.png: missing",
    "data/Velka/0/stand0.png: damaged, the game cannot load it",
    "data/Velka/Velka.ai: 5 bytes, expected 33202",
    "data/Velka/Velka_c.txt: a line ends without CR LF",
    "grp/battle/count0.png: 100 x 70, expected 380 x 70",
    "grp/bg00.png: not a PNG picture",
    "grp/hitmark.png: damaged, the game cannot load it",
    "grp/battle/life.png: damaged, the game cannot load it",
    "grp/battle/point0.png: too large for the game to load",
    "sound/KO.ogg: missing",
    "sound/Hit01.ogg: damaged, the game cannot load it",
    "sound/Land.ogg: not an Ogg Vorbis sound",
    "Qoru: command 0 (2\\x00\\x1bB) holds a character no input ever has",
};

// The same root with grp/, data/ and sound/ packed into archives beside where they were.
void PackRoot(const std::string& from, const std::string& to, const pac::PackOptions& options) {
  // Copies the whole tree, then packs each folder into a .pac beside it and removes the folder, so
  // the packed root can be read only through archives.
  fs::copy(from, to, fs::copy_options::recursive);
  for (const char* folder : {"grp", "data", "sound"}) {
    std::string error;
    ASSERT_TRUE(pac::PackFolder(to + "/" + folder, to + "/" + folder + ".pac", options, &error)) << error;
    fs::remove_all(to + "/" + folder);
  }
}

// The lines with the root they name cut off, so two roots' verdicts compare.
std::vector<std::string> UnderRoot(const std::vector<std::string>& lines, const std::string& root) {
  std::vector<std::string> out;
  // rfind at 0 tests for a prefix; lines not under the root, such as a bare archive name, pass
  // unchanged.
  for (const std::string& l : lines) out.push_back(l.rfind(root + "/", 0) == 0 ? l.substr(root.size() + 1) : l);
  return out;
}

pac::PackOptions PackKey(pac::KeyMode mode, const char* key) {
  pac::PackOptions o;
  o.keyMode = mode;
  o.keyString = key;
  return o;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(CheckDataRoot, APackedRootGetsTheLooseRootsVerdict) {
  ScratchDir loose;
  ASSERT_NO_FATAL_FAILURE(WriteDamagedRoot(loose));
  const std::vector<std::string> expected = UnderRoot(CheckDataRoot(loose.path()), loose.path());
  EXPECT_TRUE(HasLine(expected, "data/Nerevi/Nerevi.ha1: 1000 bytes, expected " + std::to_string(kHa1Size))) << Joined(expected);
  for (const char* line : kDamageLines) EXPECT_TRUE(HasLine(expected, line)) << line << "\n" << Joined(expected);
  for (const char* sound : {"sound/Hit00.ogg", "grp/font.png", "Velka.ha1", "sound/BG/bg00.ogg"})
    EXPECT_FALSE(Has(expected, sound)) << Joined(expected);
  // No reported line may hold a byte below 0x20, so control bytes read from files must come out
  // escaped.
  for (const std::string& line : expected)
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return uint8_t(c) < 0x20; })) << line;

  struct Case {
    const char* what;
    pac::PackOptions pack;
    pac::ReadOptions read;
  };
  // Three cases pack and read with matching options; the fourth reads a plain archive under an
  // unrelated key. All four must report exactly what the loose root does.
  const Case cases[] = {
      {"the game's key", PackKey(pac::KeyMode::kKeyString, pac::kGameKeyString), {}},
      {"another key on both sides", PackKey(pac::KeyMode::kKeyString, "abc"), {false, "abc"}},
      {"no key on both sides", PackKey(pac::KeyMode::kNoKey, ""), {true}},
      {"an unscrambled archive under another key", PackKey(pac::KeyMode::kPlain, ""), {false, "other"}},
  };
  for (const Case& c : cases) {
    ScratchDir packed;
    PackRoot(loose.path(), packed.path(), c.pack);
    EXPECT_EQ(UnderRoot(CheckDataRoot(packed.path(), c.read), packed.path()), expected) << c.what;
  }
}

TEST(CheckDataRoot, AnArchiveThatDoesNotOpenIsNamedWithTheFilesItHolds) {
  ScratchDir loose;
  ASSERT_NO_FATAL_FAILURE(WriteDamagedRoot(loose));
  ScratchDir packed;
  PackRoot(loose.path(), packed.path(), PackKey(pac::KeyMode::kKeyString, pac::kGameKeyString));
  const std::string shut = ": does not open as an archive (damaged, or packed with another key)";
  // Read under another key or with no key, the game-key archives must all fail to open, and every
  // file they hold is reported missing.
  for (const pac::ReadOptions& read : {pac::ReadOptions{false, "other"}, pac::ReadOptions{true}}) {
    std::vector<std::string> lines = UnderRoot(CheckDataRoot(packed.path(), read), packed.path());
    for (const char* archive : {"grp.pac", "data.pac", "sound.pac"})
      EXPECT_TRUE(HasLine(lines, archive + shut)) << archive << "\n" << Joined(lines);
    for (const char* line : {"data/Nerevi/Nerevi.ha1: missing", "data/System/System.ha1: missing",
                             "data/Velka/Velka_c.txt: missing", "sound/Hit00.ogg: missing",
                             "grp/font.png: missing"})
      EXPECT_TRUE(HasLine(lines, line)) << line << "\n" << Joined(lines);
  }
  // Cut to 16 bytes, data.pac no longer opens while grp.pac and sound.pac still do, so grp's
  // damage is still found.
  fs::resize_file(packed.path() + "/data.pac", 16);
  std::vector<std::string> lines = UnderRoot(CheckDataRoot(packed.path()), packed.path());
  EXPECT_TRUE(HasLine(lines, "data.pac" + shut)) << Joined(lines);
  EXPECT_FALSE(HasLine(lines, "grp.pac" + shut)) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "data/Qoru/Qoru.ai: missing")) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "grp/bg00.png: not a PNG picture")) << Joined(lines);
}

// Rewrites the size an entry of a plain (unscrambled) archive declares.
void DeclareSize(const std::string& archivePath, const char* inner, uint32_t size) {
  archive::ArchiveRecord r = {};
  ASSERT_EQ(archive::OpenArchive(&r, archivePath.c_str(), nullptr), 0);
  const uint8_t* entry = archive::FindFileEntry(&r, inner);
  // The file offset of the entry's size field: the header block's place in the file, plus the
  // entry's place in the block, plus kEntryDataSize.
  const size_t at = entry ? r.header.headerBlockOffset + size_t(entry - r.headerBlock) + archive::kEntryDataSize : 0;
  archive::CloseArchive(&r);
  // Asserted only after CloseArchive, so a missing entry fails without leaving the archive open.
  ASSERT_NE(entry, nullptr) << inner;
  std::fstream file(archivePath, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(std::streamoff(at));
  // Writes the four bytes low byte first, over the size the entry declared.
  for (int shift = 0; shift < 32; shift += 8) file.put(char(size >> shift & 0xFF));
}

// A command list whose archive entry declares 4 GiB that read as zeros: the check holds no more
// of it than the game's whole-file reads would and says so once; so does a loose file over that.
TEST(CheckDataRoot, ATextLargerThanTheBoundGetsOneLine) {
  ScratchDir loose;
  ASSERT_NO_FATAL_FAILURE(WriteDamagedRoot(loose));
  // Writes Nerevi's set again over the damaged root before its command list is made oversized.
  WriteSet(CompileSet(ContentDir("Nerevi")), loose.path() + "/data", true);
  ScratchDir packed;
  PackRoot(loose.path(), packed.path(), PackKey(pac::KeyMode::kPlain, ""));
  ASSERT_NO_FATAL_FAILURE(DeclareSize(packed.path() + "/data.pac", "Nerevi/Nerevi_c.txt", 0xFFFFFFF0));
  fs::resize_file(loose.path() + "/data/Nerevi/Nerevi_c.txt", uint64_t(kit::kLargestWholeFile) + 1);
  const std::string bound = std::to_string(kit::kLargestWholeFile);
  const struct {
    const ScratchDir& root;
    uint64_t size;
  } cases[] = {{packed, 0xFFFFFFF0u}, {loose, uint64_t(kit::kLargestWholeFile) + 1}};
  for (const auto& c : cases) {
    std::vector<std::string> lines = UnderRoot(CheckDataRoot(c.root.path()), c.root.path());
    EXPECT_TRUE(HasLine(lines, "data/Nerevi/Nerevi_c.txt: " + std::to_string(c.size) +
                                   " bytes, too large to check (" + bound + " at most)"))
        << Joined(lines);
    EXPECT_FALSE(Has(lines, "Nerevi: command")) << Joined(lines);
  }
}

// A picture or sound whose archive entry is there but does not open (its data would lie past the
// archive's end) is damaged, not missing.
TEST(CheckDataRoot, AnEntryThatDoesNotOpenIsDamagedNotMissing) {
  ScratchDir loose;
  ASSERT_NO_FATAL_FAILURE(WriteDamagedRoot(loose));
  ScratchDir packed;
  pac::PackOptions stored = PackKey(pac::KeyMode::kPlain, "");
  stored.store = true;
  PackRoot(loose.path(), packed.path(), stored);
  // A declared size of 0x7FFFFFFF puts the entry's data past the archive's end. KO.ogg is checked
  // too, so that an absent file is still named missing.
  ASSERT_NO_FATAL_FAILURE(DeclareSize(packed.path() + "/grp.pac", "font.png", 0x7FFFFFFF));
  ASSERT_NO_FATAL_FAILURE(DeclareSize(packed.path() + "/sound.pac", "Hit00.ogg", 0x7FFFFFFF));
  std::vector<std::string> lines = UnderRoot(CheckDataRoot(packed.path()), packed.path());
  for (const char* line : {"grp/font.png: damaged, the game cannot load it",
                           "sound/Hit00.ogg: damaged, the game cannot load it", "sound/KO.ogg: missing"})
    EXPECT_TRUE(HasLine(lines, line)) << line << "\n" << Joined(lines);
}

TEST(CheckDataRoot, ReadsFromInsideTheRootAndComesBack) {
  const fs::path before = fs::current_path();
  ScratchDir root;
  ASSERT_NO_FATAL_FAILURE(WriteDamagedRoot(root));
  // The check enters the root to read it; the current folder must be restored after a full check
  // and after a root that cannot be entered.
  EXPECT_FALSE(CheckDataRoot(root.path()).empty());
  EXPECT_EQ(fs::current_path(), before);
  const std::string nowhere = root.path() + "/nowhere";
  EXPECT_EQ(CheckDataRoot(nowhere), std::vector<std::string>{nowhere + ": not a folder that can be entered"});
  EXPECT_EQ(fs::current_path(), before);
}

// The build's sample data, loose and packed with the game's key.
TEST(CheckDataRoot, TheSampleDataIsSoundOnBothLayouts) {
  for (const char* layout : {"data", "data-pac"}) {
    const std::string root = std::string(KORVANE_BINARY_DIR) + "/" + layout;
    // GTEST_SKIP returns from the whole test, so a build without the loose layout checks neither
    // layout.
    if (!fs::is_directory(root)) GTEST_SKIP() << "the build has no " << root;
    std::vector<std::string> problems = CheckDataRoot(root);
    EXPECT_TRUE(problems.empty()) << layout << "\n" << Joined(problems);
  }
}

}  // namespace
