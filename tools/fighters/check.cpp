// The static data check: every file at its place and size, every picture a set names, and every
// motion a fighter can reach present, non-empty and ending or looping within the record.
#include <cstring>
#include <filesystem>
#include <set>

#include "fighter_data.h"
#include "game/record_file.h"
#include "kit/draw.h"
#include "kit/files.h"
#include "kit/sound.h"

namespace fs = std::filesystem;

namespace fighters {
namespace {

// Fighters whose records are read from data/<name>/.
const char* kRoster[] = {"Nerevi", "Velka", "Qoru"};

// Data bytes reach the report as they are (a name, a command's input), so control bytes are
// shown escaped: a NUL or a line feed would cut or split the line.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = uint8_t(c);
    // Printable ASCII and every byte from 0x80 up pass through; only bytes below 0x20 and DEL are
    // escaped, so a line feed becomes \x0a.
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    static const char kHex[] = "0123456789abcdef";
    // High nibble first, then low nibble.
    out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
  }
  return out;
}

std::vector<std::string> EscapedLines(std::vector<std::string> lines) {
  for (std::string& line : lines) line = Escaped(line);
  return lines;
}

// Motions the engine itself enters in a fighter's set.
const int kEngineMotions[] = {0, 7, 8, 10, 11, 14, 15, 16, 17, 18, 20, 21, 22, 23, 90, 95};
// Motions the engine enters in the System set; all of them except 0 must also end (checked in
// CheckFighters).
const int kSystemMotions[] = {0, 10, 20, 40, 50, 60, 65, 70, 71, 72, 73, 74};

// A motion counts as empty when its first frame lasts 0.
bool Empty(const MotionSet& set, int m) { return set.motions[m].frames[0].duration == 0; }

// Condition kinds whose operand a is a jump target.
bool IsJump(const FrameEvent& e) { return e.kind == 3 || e.kind == 4 || e.kind == 5 || e.kind == 52; }

// A worklist walk over one motion set. Enter validates a motion and queues it once; Run pops
// motions and checks every frame reachable from frame 0, and those frames may Enter further
// motions. Problems go to the caller's list prefixed with the fighter's name, and the walk also
// records spawned motions and catch targets for later checks.
class MotionWalk {
 public:
  MotionWalk(const MotionSet& set, std::string who, std::vector<std::string>& problems)
      : set_(set), who_(std::move(who)), problems_(problems) {}

  void Enter(int motion, const std::string& from) {
    if (motion < 0 || motion >= kMotionsPerSet) {
      Problem(from + " names motion " + std::to_string(motion) + ", outside the record");
      return;
    }
    if (Empty(set_, motion)) {
      Problem(from + " reaches motion " + std::to_string(motion) + ", which has no frames");
      return;
    }
    // seen_ lets each motion be walked once however many frames reach it, so cycles between
    // motions end.
    if (seen_.insert(motion).second) queue_.push_back(motion);
  }

  void Run() {
    while (!queue_.empty()) {
      int m = queue_.back();
      queue_.pop_back();
      Frames(m);
    }
  }

  // Frames reachable inside motion m from its frame 0.
  std::set<int> FramesOf(int m) {
    std::set<int> done;
    std::vector<int> todo = {0};
    while (!todo.empty()) {
      int f = todo.back();
      todo.pop_back();
      // Out-of-range frames are dropped here because Frame reports them; the done set stops
      // revisits, so loops inside a motion end.
      if (f < 0 || f >= kFramesPerMotion || !done.insert(f).second) continue;
      for (int next : Successors(m, f)) todo.push_back(next);
    }
    return done;
  }

  const std::set<int>& seen() const { return seen_; }
  std::vector<int> catches;  // opponent motions named by catch and release events

 private:
  void Problem(const std::string& text) { problems_.push_back(who_ + ": " + text); }

  std::string Where(int m, int f) const { return "motion " + std::to_string(m) + " frame " + std::to_string(f); }

  std::vector<int> Successors(int m, int f) {
    const MotionFrame& fr = set_.motions[m].frames[f];
    std::vector<int> out;
    // A zero-duration frame ends the motion and leads nowhere inside it.
    if (fr.duration == 0) return out;
    // nextRule 1 steps to the following frame; 2 jumps within the motion and, with loopFlag, also
    // continues at afterLoopFrame; 0 leaves the motion and is handled in Frame.
    if (fr.nextRule == 1) out.push_back(f + 1);
    if (fr.nextRule == 2) {
      out.push_back(TargetFrom(fr.nextTarget, fr.nextRelative, f));
      if (fr.loopFlag) out.push_back(TargetFrom(fr.afterLoopFrame, fr.landingRelative, f));
    }
    // The landing target is a frame of this motion unless landingIsMotion is set.
    if (!fr.landingIsMotion) out.push_back(fr.landingTarget);
    for (const FrameEvent& e : fr.conditionEvents)
      if (IsJump(e) && e.a < 1000) out.push_back(JumpTarget(e.a, m).frame);
    return out;
  }

  void Frames(int m) {
    for (int f : FramesOf(m)) Frame(m, f);
  }

  void Frame(int m, int f) {
    const MotionFrame& fr = set_.motions[m].frames[f];
    std::string at = Where(m, f);
    if (fr.duration == 0) {
      // Frame 0 with duration 0 makes the motion Empty and never queued, so a zero frame here was
      // stepped onto from another frame.
      if (f > 0) Problem(at + " has duration 0 but is stepped into: end the motion on the frame before it");
      return;
    }
    // With nextRule 0 the target is a motion, resolved against m.
    if (fr.nextRule == 0) Enter(TargetFrom(fr.nextTarget, fr.nextRelative, m), at + " (next-frame rule)");
    if (fr.nextRule == 1 && f + 1 >= kFramesPerMotion) Problem(at + " steps to the next frame past the last one");
    if (fr.nextRule == 2) {
      int t = TargetFrom(fr.nextTarget, fr.nextRelative, f);
      // Only the upper bound is checked for loop targets.
      if (t >= kFramesPerMotion) Problem(at + " loops to frame " + std::to_string(t) + ", outside the record");
      int after = TargetFrom(fr.afterLoopFrame, fr.landingRelative, f);
      if (fr.loopFlag && after >= kFramesPerMotion) Problem(at + " continues after its loops at frame " + std::to_string(after));
    }
    if (fr.landingIsMotion) Enter(TargetFrom(fr.landingTarget, fr.landingRelative, m), at + " (landing)");
    if (!fr.landingIsMotion && fr.landingTarget >= kFramesPerMotion) Problem(at + " lands in a frame outside the record");
    for (const FrameEvent& e : fr.conditionEvents) {
      if (!IsJump(e)) continue;
      JumpPoint to = JumpTarget(e.a, m);
      if (e.a >= 1000) Enter(to.motion, at + " (condition event)");
      if (e.a < 1000 && to.frame >= kFramesPerMotion)
        Problem(at + " jumps to frame " + std::to_string(to.frame) + ", outside the record");
    }
    for (const FrameEvent& e : fr.actionEvents) {
      if (e.kind == 1) {
        // A spawned motion runs on its own object; children_ keeps it so CheckEnds can require
        // that it ends.
        Enter(e.param, at + " (spawn)");
        children_.insert(e.param);
      }
      // Action kind 2 with param 50 starts the super cut-in motion.
      if (e.kind == 2 && e.param == 50) Enter(kMotionSuperCutIn, at + " (super start)");
      // Catch targets are the opponent's motions, so they are checked across the roster
      // afterwards.
      if (e.kind == 4) catches.push_back(e.param);
    }
  }

 public:
  // Read by CheckFighters after Run.
  std::set<int> children_;

 private:
  const MotionSet& set_;
  std::string who_;
  std::vector<std::string>& problems_;
  std::set<int> seen_;
  std::vector<int> queue_;
};

// A spawned object lives until its motion ends into 0 or 10: it must not hold or loop for ever.
void CheckEnds(MotionWalk& walk, const MotionSet& set, int m, const std::string& who, std::vector<std::string>& problems) {
  for (int f : walk.FramesOf(m)) {
    const MotionFrame& fr = set.motions[m].frames[f];
    if (fr.duration == 0) continue;
    // Duration 255 holds for ever, nextRule above 2 never leaves, and nextRule 2 without loopFlag
    // loops with no exit; a frame with nextRule 2 and loopFlag 0 is reported.
    bool forever = fr.duration == 255 || fr.nextRule > 2 || (fr.nextRule == 2 && !fr.loopFlag);
    if (forever) problems.push_back(who + ": motion " + std::to_string(m) + " frame " + std::to_string(f) +
                                    " never ends, but the object that runs it is only freed when its motion ends");
  }
}

bool HasKnockOutJump(const MotionSet& set, int m, MotionWalk& walk) {
  for (int f : walk.FramesOf(m)) {
    const MotionFrame& fr = set.motions[m].frames[f];
    if (fr.duration == 0) continue;
    bool found = false;
    // Each live reachable frame must carry a condition of kind 4; the first frame without one
    // makes the answer false.
    for (const FrameEvent& e : fr.conditionEvents) found = found || e.kind == 4;
    if (!found) return false;
  }
  return true;
}

void CheckCommands(const FighterData& d, MotionWalk& walk, const std::string& who, std::vector<std::string>& problems) {
  if (d.commands.size() > size_t(kMaxCommands)) problems.push_back(who + ": more than 254 commands");
  int index = 0;
  for (const CommandLine& c : d.commands) {
    std::string at = "command " + std::to_string(index++) + " (" + c.input + ")";
    // A window below 1 is reported, e.g. 0.
    if (c.window < 1) problems.push_back(who + ": " + at + " has window " + std::to_string(c.window) + " and can never match");
    // Only digits and the letters A, B, C and V are accepted.
    for (char ch : c.input)
      if (!((ch >= '0' && ch <= '9') || ch == 'A' || ch == 'B' || ch == 'C' || ch == 'V'))
        problems.push_back(who + ": " + at + " holds a character no input ever has");
    // Each command's motion enters the walk, so motions reachable only by input are checked too.
    walk.Enter(c.motion, at);
  }
}

void CheckAi(const AiData& ai, const std::string& who, std::vector<std::string>& problems) {
  // A rule counts as having steps when its first step has a nonzero digit, button, duration or
  // branch; rule 0 and numbers out of range never do.
  auto hasSteps = [&](int r) { return r > 0 && r < kAiRules && ai.rules[r].steps[0].digit + ai.rules[r].steps[0].button +
                                                                  ai.rules[r].steps[0].duration + ai.rules[r].steps[0].branch >
                                                              0; };
  for (int r = 1; r < kAiRules; ++r) {
    const AiRule& rule = ai.rules[r];
    for (int s = 0; s < kAiStepsPerRule; ++s) {
      const AiStep& st = rule.steps[s];
      std::string at = who + ": rule " + std::to_string(r) + " step " + std::to_string(s);
      if (st.digit > 9) problems.push_back(at + " holds direction " + std::to_string(st.digit));
      // Nothing is written while no rule runs, so a rule's last input stays held. Only neutral
      // stands a crouching fighter up: ending on any direction can leave it crouched (after a
      // crouching guard, say) where no rule fits.
      const bool mayEnd = st.endAfter || st.endIfClose || st.endIfNoConnect || st.endIfNoHit || st.branch;
      // Only 0 and 5 count as neutral here.
      if (mayEnd && st.digit != 0 && st.digit != 5) problems.push_back(at + " may end the rule holding a direction");
      if (!st.branch) continue;
      // The first target is read from duration, where the .ai reader stores it.
      const uint8_t targets[5] = {st.duration, st.branchRules[0], st.branchRules[1], st.branchRules[2], st.branchRules[3]};
      // A zero target means no target.
      for (uint8_t t : targets)
        if (t && !hasSteps(t)) problems.push_back(at + " branches to rule " + std::to_string(t) + ", which has no steps");
    }
  }
}

}  // namespace

std::vector<std::string> LoadedStems(const MotionSet& set) {
  std::set<std::string> stems;
  for (const Motion& m : set.motions)
    for (const MotionFrame& f : m.frames) {
      // A zero-duration frame ends the motion, so sprites after it are never loaded and are
      // skipped.
      if (f.duration == 0) break;
      // The sprite name field is fixed-size and may fill it without a NUL, so strnlen bounds the
      // copy.
      std::string stem(f.sprite.file, strnlen(f.sprite.file, sizeof f.sprite.file));
      if (!stem.empty()) stems.insert(stem);
    }
  return {stems.begin(), stems.end()};
}

std::vector<std::string> CheckFighters(const std::vector<FighterData>& fighters, const MotionSet* system) {
  std::vector<std::string> problems;
  std::vector<int> opponentMotions;
  for (const FighterData& d : fighters) {
    std::string who(d.motions->name, strnlen(d.motions->name, sizeof d.motions->name));
    MotionWalk walk(*d.motions, who, problems);
    // The engine's own motions and the command motions seed the walk before Run.
    for (int m : kEngineMotions) walk.Enter(m, "the engine");
    CheckCommands(d, walk, who, problems);
    walk.Run();
    for (int m : walk.children_) CheckEnds(walk, *d.motions, m, who, problems);
    // The super cut-in is only required to end when the set has one.
    if (!Empty(*d.motions, kMotionSuperCutIn)) CheckEnds(walk, *d.motions, kMotionSuperCutIn, who, problems);
    bool koDone = false;
    // Only frames reachable from frame 0 of the knock-out motion count towards reaching event 255.
    for (int f : walk.FramesOf(kMotionKnockOut))
      for (const FrameEvent& e : d.motions->motions[kMotionKnockOut].frames[f].actionEvents) koDone = koDone || e.kind == 255;
    if (!koDone) problems.push_back(who + ": motion 90 never reaches the knock-out-fall-finished event (kind 255)");
    opponentMotions.insert(opponentMotions.end(), walk.catches.begin(), walk.catches.end());
    if (d.ai) CheckAi(*d.ai, who, problems);
  }
  // Each thrown motion is walked once in every fighter's set, since a catch can target any
  // opponent.
  std::set<int> distinct(opponentMotions.begin(), opponentMotions.end());
  for (int m : distinct)
    for (const FighterData& d : fighters) {
      std::string who(d.motions->name, strnlen(d.motions->name, sizeof d.motions->name));
      std::vector<std::string> own;
      MotionWalk walk(*d.motions, who, own);
      walk.Enter(m, "a throw of the roster");
      walk.Run();
      problems.insert(problems.end(), own.begin(), own.end());
      if (m < kMotionsPerSet && !Empty(*d.motions, m) && !HasKnockOutJump(*d.motions, m, walk))
        problems.push_back(who + ": motion " + std::to_string(m) +
                           " holds a thrown fighter but lacks a knock-out jump (condition kind 4) in some frame");
    }
  if (system) {
    MotionWalk walk(*system, "System", problems);
    for (int m : kSystemMotions) walk.Enter(m, "the engine");
    walk.Run();
    for (int m : kSystemMotions)
      if (m != 0) CheckEnds(walk, *system, m, "System", problems);
  }
  // Each line is escaped once, as the whole list goes out.
  return EscapedLines(std::move(problems));
}

namespace {

// Folders that may also come packed as an archive beside the root.
const char* kPackableFolders[] = {"grp", "data", "sound"};

// A file of the root: opened as the game opens it, from inside the root through the file layer,
// and named in the report under the root as given.
struct Place {
  std::string shown;
  std::string game;
};

// At("out", "grp/font.png") gives shown "out/grp/font.png" and game "./grp/font.png".
Place At(const std::string& root, const std::string& relative) { return {root + "/" + relative, "./" + relative}; }

// Runs the check from inside the root with the archive layer started, as the game runs, and
// leaves both as they were.
class Session {
 public:
  // The error-code overload of current_path does not throw: on failure error_ is set and the
  // directory is unchanged. The read layer starts either way and is stopped in the destructor.
  Session(const std::string& root, const pac::ReadOptions& layer) : home_(fs::current_path()) {
    fs::current_path(root, error_);
    pac::StartReadLayer(layer);
  }
  ~Session() {
    pac::StopReadLayer();
    // Only when the root was entered is the old directory restored.
    if (!error_) fs::current_path(home_);
  }
  bool entered() const { return !error_; }

 private:
  fs::path home_;
  std::error_code error_;
};

bool ExpectSize(const Place& file, int64_t size, std::vector<std::string>& problems) {
  // A negative size stands for a missing file.
  int64_t have = kit::FileQuerySize(file.game.c_str());
  if (have < 0)
    problems.push_back(file.shown + ": missing");
  else if (have != size)
    problems.push_back(file.shown + ": " + std::to_string(have) + " bytes, expected " + std::to_string(size));
  // True only on an exact match, so callers read a record only when it is whole.
  return have == size;
}

std::string CannotLoad(const Place& file) {
  // Each caller below calls this directly after a failed load.
  switch (kit::LastLoadFailure()) {
    case kit::LoadFailure::kMissing: return file.shown + ": missing";
    case kit::LoadFailure::kTooLarge: return file.shown + ": too large for the game to load";
    case kit::LoadFailure::kNotPng: return file.shown + ": not a PNG picture";
    case kit::LoadFailure::kNotOggVorbis: return file.shown + ": not an Ogg Vorbis sound";
    default: return file.shown + ": damaged, the game cannot load it";
  }
}

// Loads a picture with the game's own loader; its width and height, or 0, 0 (and a line saying
// why) when the game could not load it.
std::pair<int, int> LoadPicture(const Place& file, std::vector<std::string>& problems) {
  const kit::ImageHandle image = kit::LoadImageFile(file.game.c_str(), 0);
  // A handle of -1 marks a failed load.
  if (image == -1) {
    problems.push_back(CannotLoad(file));
    return {0, 0};
  }
  int width = 0, height = 0;
  kit::GetImageSize(image, &width, &height);
  // Only the dimensions are needed, so the picture is released at once.
  kit::DeleteImage(image);
  return {width, height};
}

void LoadSound(const Place& file, std::vector<std::string>& problems) {
  const kit::SoundHandle sound = kit::LoadSoundFile(file.game.c_str(), 1, -1);
  if (sound == -1) {
    problems.push_back(CannotLoad(file));
  } else {
    kit::DeleteSound(sound);
  }
}

// The game reads a command list line by line whatever its size; the check holds it whole, so it
// keeps to the bound of the game's whole-file reads and says so of a larger one (which reads as
// empty here).
std::string ReadText(const Place& file, std::vector<std::string>& problems) {
  const int64_t size = kit::FileQuerySize(file.game.c_str());
  if (size < 0) {
    problems.push_back(file.shown + ": missing");
    return {};
  }
  if (size > kit::kLargestWholeFile) {
    problems.push_back(file.shown + ": " + std::to_string(size) + " bytes, too large to check (" +
                       std::to_string(kit::kLargestWholeFile) + " at most)");
    return {};
  }
  std::string text(size_t(size), 0);
  // Reads exactly size bytes, bounded above, into the buffer.
  ReadRecordFile(file.game.c_str(), text.data(), size);
  return text;
}

// An archive that does not open leaves its folder's files unreadable: said once, beside the line
// for each of them.
void CheckArchives(const std::string& root, const pac::ReadOptions& layer, std::vector<std::string>& problems) {
  for (const char* folder : kPackableFolders) {
    // The archive is the folder name plus "." and the layer's extension.
    Place archive = At(root, folder + ("." + layer.extension));
    // A missing archive is not reported, only one present that the layer does not cover.
    if (kit::FileQuerySize(archive.game.c_str()) >= 0 && !pac::ArchiveCovers(folder))
      problems.push_back(archive.shown + ": does not open as an archive (damaged, or packed with another key)");
  }
}

void CheckSharedFiles(const std::string& root, std::vector<std::string>& problems) {
  // These paths are relative to the current directory, which the Session has set to the root.
  if (!fs::is_regular_file("option.ini")) problems.push_back(root + "/option.ini: missing");
  if (!fs::is_directory("replay")) problems.push_back(root + "/replay: missing folder");
  const char* pictures[] = {
      "grp/bg00", "grp/hitmark", "grp/font", "grp/battle/guage", "grp/battle/life", "grp/battle/life_red",
      "grp/battle/point0", "grp/battle/point1", "grp/battle/hit", "grp/battle/sp_g", "grp/battle/sp_g_e",
      "grp/battle/guage_f", "grp/battle/sp_chance0", "grp/battle/sp_chance1", "grp/battle/count0", "grp/battle/count1",
      "grp/chrselect/bg", "grp/chrselect/face", "grp/chrselect/cursor1", "grp/chrselect/cursor1_p",
      "grp/chrselect/cursor2", "grp/chrselect/cursor2_p", "grp/vsdemo/bg", "grp/vsdemo/light", "grp/vsdemo/vs",
      "grp/vsdemo/flash", "grp/vsdemo/chr00_0", "grp/vsdemo/chr00_1", "grp/vsdemo/chr01_0", "grp/vsdemo/chr01_1",
      "grp/vsdemo/chr03_0", "grp/vsdemo/chr03_1", "grp/winner/winner", "grp/winner/window", "grp/winner/chr00face00",
      "grp/winner/chr00face01", "grp/winner/chr01face00", "grp/winner/chr01face01", "grp/winner/chr03face00",
      "grp/winner/chr03face01", "grp/winner/chr00mes00", "grp/winner/chr01mes00", "grp/winner/chr03mes00"};
  struct Fixed {
    const char* path;
    int w, h;  // h 0: any height
  };
  const Fixed fixed[] = {{"grp/font", 860, 64},          {"grp/battle/count0", 380, 70},
                         {"grp/battle/count1", 380, 70}, {"grp/chrselect/bg", 640, 480},
                         {"grp/chrselect/face", 320, 80}, {"grp/battle/guage", 320, 0},
                         {"grp/battle/guage_f", 320, 0}};
  for (const char* p : pictures) {
    Place picture = At(root, p + std::string(".png"));
    auto [w, h] = LoadPicture(picture, problems);
    for (const Fixed& f : fixed)
      if (w && std::strcmp(f.path, p) == 0 && (w != f.w || (f.h && h != f.h)))
        problems.push_back(picture.shown + ": " + std::to_string(w) + " x " + std::to_string(h) + ", expected " +
                           std::to_string(f.w) + (f.h ? " x " + std::to_string(f.h) : " wide"));
  }
  // The fourteen effect names match those WriteSounds writes, plus two music tracks under BG.
  const char* sounds[] = {"Hit00", "Hit01", "Hit02", "Guard00", "Guard01", "Land", "Catch", "Down",
                          "KO",    "Cutin", "Select", "OK",    "NG",      "Blocking", "BG/bg00", "BG/bg90"};
  for (const char* s : sounds) LoadSound(At(root, "sound/" + std::string(s) + ".ogg"), problems);
}

std::unique_ptr<MotionSet> LoadSet(const std::string& root, const std::string& name, int palettes,
                                   std::vector<std::string>& problems) {
  const std::string dir = "data/" + name;
  Place file = At(root, dir + "/" + name + ".ha1");
  // A record of the wrong size yields no set, and the fighter is then left out of the motion
  // checks.
  if (!ExpectSize(file, kHa1Size, problems)) return nullptr;
  auto set = std::make_unique<MotionSet>();
  ReadRecordFile(file.game.c_str(), set.get(), kHa1Size);
  std::string stored(set->name, strnlen(set->name, sizeof set->name));
  if (stored != name) problems.push_back(file.shown + ": holds the name \"" + stored + "\", expected \"" + name + "\"");
  // Every sprite stem must exist in each palette folder 0..palettes-1: fighters pass 2, System
  // passes 1.
  for (const std::string& stem : LoadedStems(*set))
    for (int p = 0; p < palettes; ++p) {
      LoadPicture(At(root, dir + "/" + std::to_string(p) + "/" + stem + ".png"), problems);
    }
  return set;
}

}  // namespace

std::vector<std::string> CheckDataRoot(const std::string& root, const pac::ReadOptions& layer) {
  Session session(root, layer);
  if (!session.entered()) return {root + ": not a folder that can be entered"};
  std::vector<std::string> problems;
  CheckArchives(root, layer, problems);
  CheckSharedFiles(root, problems);
  // sets and ais own the records; FighterData holds raw pointers into them, so both must outlive
  // CheckFighters below.
  std::vector<std::unique_ptr<MotionSet>> sets;
  std::vector<std::unique_ptr<AiData>> ais;
  std::vector<FighterData> fighters;
  for (const char* name : kRoster) {
    const std::string dir = std::string("data/") + name + "/" + name;
    auto set = LoadSet(root, name, 2, problems);
    Place aiFile = At(root, dir + ".ai");
    bool aiWhole = ExpectSize(aiFile, kAiSize, problems);
    Place commandFile = At(root, dir + "_c.txt");
    const std::string text = ReadText(commandFile, problems);
    // Only the first LF without a CR before it is reported, once per file.
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
        problems.push_back(commandFile.shown + ": a line ends without CR LF");
        break;
      }
    // Without a set the fighter is skipped, but its .ai size and command file have already been
    // checked.
    if (!set) continue;
    FighterData d;
    d.motions = set.get();
    d.commands = ParseCommandText(text);
    // d.ai stays null when the size is wrong, and CheckAi is then skipped.
    if (aiWhole) {
      auto ai = std::make_unique<AiData>();
      ReadRecordFile(aiFile.game.c_str(), ai.get(), kAiSize);
      d.ai = ai.get();
      ais.push_back(std::move(ai));
    }
    fighters.push_back(std::move(d));
    sets.push_back(std::move(set));
  }
  auto system = LoadSet(root, "System", 1, problems);
  // The lines collected here are escaped now; CheckFighters escapes its own, so each line is
  // escaped once.
  std::vector<std::string> shown = EscapedLines(std::move(problems));
  std::vector<std::string> more = CheckFighters(fighters, system.get());  // escaped already
  shown.insert(shown.end(), more.begin(), more.end());
  return shown;
}

}  // namespace fighters
