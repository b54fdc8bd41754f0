// Replay files: names, the raw image on disk, loading and refusing, the list, and a recorded
// match played back frame for frame.
#include "game/replay.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "battle_fixture.h"
#include "process_limits.h"
#include "game/battle_loop.h"
#include "game/input_history.h"
#include "game/round_flow.h"
#include "game/settings.h"
#include "game/startup.h"

namespace {

using ReplayTest = BattleTest;

// Writes exactly size bytes, which may be fewer than the object's to make a cut-off file, or none
// for an empty one.
void WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The file's bytes; a file that does not open gives an empty vector.
std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An image LoadReplay accepts: target 3, slots 3 and 0 with palettes 1 and 0, histories ending in
// '#', and positions 5 and 2 that a load must reset to 0.
ReplayImage SampleImage() {
  ReplayImage image{};
  image.p1Select.chosenSlot = 3;
  image.p1Select.palette = 1;
  image.p2Select.chosenSlot = 0;
  image.p2Select.hoveredSlot = -1;
  image.roundsToWin = 3;
  // Six bytes with no terminator; the rest of each zeroed history stays 0.
  std::memcpy(image.p1History, "6|6A|#", 6);
  std::memcpy(image.p2History, "0|#", 3);
  image.p1Pos = 5;
  image.p2Pos = 2;
  return image;
}

// The call's result from a child process; -2 when it had not returned within a minute (a hang
// guard: the call returns at once unless it blocks for ever).
int ResultInChild(int (*call)()) {
  const pid_t child = fork();
  if (child == 0) {
    // A hang ends in SIGALRM, which is no normal exit, so WIFEXITED is false and the parent
    // returns -2.
    alarm(60);
    // The 10 shifts -1 to exit status 9 instead of 255; the parent takes it off again.
    _exit(call() + 10);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) - 10 : -2;
}

// Held A on alternate frames: chooses the highlighted item once the list is open.
void ScriptChooseFirst() {
  Script.keys = [](int frame, uint8_t keys[256]) {
    if (frame % 2 == 0) keys[keys::kP1A] = 1;
  };
}

// Suffixes count up from -2: with the plain stem's first round taken the next is -2, and with that
// taken too, -3.
TEST_F(ReplayTest, StemsCarryTheDateAndStepAsideForAnEarlierMatchOfTheSameSecond) {
  const kit::DateTimeRecord when{2024, 1, 31, 23, 59, 59};
  char stem[256];
  MakeReplayStem(when, stem, sizeof stem);
  // The stem is the date then the time, zero-padded, under ./replay.
  EXPECT_STREQ(stem, "./replay/20240131_235959");
  WriteFile("replay/20240131_235959_01.rep", "", 0);
  MakeReplayStem(when, stem, sizeof stem);
  EXPECT_STREQ(stem, "./replay/20240131_235959-2");
  WriteFile("replay/20240131_235959-2_01.rep", "", 0);
  MakeReplayStem(when, stem, sizeof stem);
  EXPECT_STREQ(stem, "./replay/20240131_235959-3");
  WriteFile("replay/20240131_235959_02.rep", "", 0);
  WriteFile("replay/20240131_235959-4_02.rep", "", 0);
  MakeReplayStem(when, stem, sizeof stem);
  EXPECT_STREQ(stem, "./replay/20240131_235959-3") << "only a first round's file takes a stem";
}

TEST_F(ReplayTest, SaveWritesTheRawImageUnderTheStoredStem) {
  SetUpBattle(ModeVersusHumanBattle, 2);
  Replay = SampleImage();
  // Only p1Pos comes from Replay: the select cursors are taken from SelectRecords and the target
  // from the option, 2 here, not the image's 3.
  Replay.p1Pos = 4;
  SelectRecords[0].chosenSlot = 1;
  SelectRecords[1].palette = 1;
  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "./replay/match");
  // Round numbers take at least two digits; round 100 names match_100.rep.
  Battle.round = 100;
  ASSERT_EQ(SaveReplay(), 0);
  const std::vector<char> bytes = ReadFile("replay/match_100.rep");
  ASSERT_EQ(bytes.size(), sizeof(ReplayImage));
  ReplayImage saved;
  std::memcpy(&saved, bytes.data(), sizeof saved);
  EXPECT_EQ(saved.p1Select.chosenSlot, 1);
  EXPECT_EQ(saved.p2Select.palette, 1);
  EXPECT_EQ(saved.roundsToWin, 2) << "the option's target at saving";
  // Write position 4 puts the end mark over the second '|' of "6|6A|#", giving "6|6A#".
  EXPECT_EQ(std::string(saved.p1History, 5), "6|6A#") << "the end mark at the write position";
  EXPECT_EQ(saved.p2History[2], '#');
  EXPECT_EQ(saved.p1Pos, 4);
  EXPECT_STREQ(ReplayBaseName, "./replay/match") << "later rounds keep the stem";

  std::filesystem::remove_all("replay");
  EXPECT_EQ(SaveReplay(), -1) << "a missing folder leaves the round unsaved";
}

TEST_F(ReplayTest, LoadReadsTheRoundsFileAndResetsThePositions) {
  SetUpBattle(ModeReplayBattle, 1);
  const ReplayImage image = SampleImage();
  WriteFile("replay/m_01.rep", &image, sizeof image);
  WriteFile("replay/m_02.rep", &image, 100);  // truncated inside the histories
  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "m");

  Battle.round = 0;
  ASSERT_EQ(LoadReplay(), 0) << "round 0 reads the first round";
  // The read positions restart at 0, not the file's 5 and 2.
  EXPECT_EQ(Replay.p1Pos, 0);
  EXPECT_EQ(Replay.p2Pos, 0);
  EXPECT_EQ(Replay.roundsToWin, 3);
  EXPECT_EQ(SelectRecords[0].chosenSlot, 3);
  EXPECT_EQ(SelectRecords[0].palette, 1);

  // The 100-byte file still loads: its first 100 bytes hold the target, since LoadReplay needs at
  // least 92, and the missing rest reads as zero.
  Battle.round = 2;
  ASSERT_EQ(LoadReplay(), 0);
  EXPECT_EQ(Replay.roundsToWin, 3);
  EXPECT_EQ(std::string(Replay.p1History, 4), std::string("6|6A", 4));
  EXPECT_EQ(Replay.p1History[8], 0) << "what the file lacks reads as zero";
  EXPECT_EQ(Replay.p2History[0], 0);

  Battle.round = 3;
  Replay.roundsToWin = 7;
  EXPECT_EQ(LoadReplay(), -1);
  EXPECT_EQ(Replay.roundsToWin, 7) << "a missing round changes nothing";
}

TEST_F(ReplayTest, SelectRecordsNamingNoFighterOrPaletteAreRefused) {
  struct Case {
    int player;
    int32_t chosenSlot;
    int32_t palette;
  };
  // Refused for either player: slots 2, 4, -1 and 1000000, and palettes 2 and -1; the sample's
  // slots 3 and 0 with palettes 1 and 0 load.
  const Case cases[] = {{0, 2, 0}, {0, 4, 0}, {0, -1, 0}, {1, 1000000, 1}, {0, 1, 2}, {1, 0, -1}};
  for (const Case& c : cases) {
    SetUpBattle(ModeReplaySelect, 1);
    ReplayImage image = SampleImage();
    SelectCursor& select = c.player == 0 ? image.p1Select : image.p2Select;
    select.chosenSlot = c.chosenSlot;
    select.palette = c.palette;
    WriteFile("replay/bad_01.rep", &image, sizeof image);
    std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "bad");
    // Sentinels show that a refused file leaves both Replay and SelectRecords as they were.
    Replay.roundsToWin = 9;
    SelectRecords[0].chosenSlot = 1;
    EXPECT_EQ(LoadReplay(), -1) << c.chosenSlot << " " << c.palette;
    EXPECT_EQ(Replay.roundsToWin, 9) << "nothing of a refused file is taken";
    EXPECT_EQ(SelectRecords[0].chosenSlot, 1);

    InstallFrameScript();
    ScriptChooseFirst();
    EXPECT_NE(ChooseReplay(), 0) << "the title menu comes back";
  }
}

TEST_F(ReplayTest, FilesEndingBeforeTheTargetOrWithATargetNoOptionGivesAreRefused) {
  struct Case {
    size_t bytes;
    int32_t roundsToWin;
    bool zeros;  // the whole file zero, as in a blank or cut-off disk block
    int expected;
  };
  // Under 92 bytes a file is refused whatever it holds; from 92 bytes the target decides, with 1
  // and 4 taken here and 0, 5, -1 and 0x7FFFFFFF refused.
  const Case cases[] = {
      {0, 3, true, -1},           {100, 3, true, -1},  {91, 3, false, -1},
      {sizeof(ReplayImage), 0x7FFFFFFF, false, -1},   {sizeof(ReplayImage), 0, false, -1},
      {sizeof(ReplayImage), 5, false, -1},            {sizeof(ReplayImage), -1, false, -1},
      {92, 1, false, 0},          {100, 4, false, 0},
  };
  for (const Case& c : cases) {
    SetUpBattle(ModeReplaySelect, 1);
    ReplayImage image = SampleImage();
    image.roundsToWin = c.roundsToWin;
    // The all-zero image has target 0, so it is refused at every length.
    if (c.zeros) image = ReplayImage{};
    WriteFile("replay/cut_01.rep", &image, c.bytes);
    std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "cut");
    Replay.roundsToWin = 9;
    EXPECT_EQ(LoadReplay(), c.expected) << c.bytes << " bytes, target " << c.roundsToWin;
    // Only an accepted file sets the target; a refused one leaves the sentinel 9.
    EXPECT_EQ(Replay.roundsToWin, c.expected == 0 ? c.roundsToWin : 9);

    InstallFrameScript();
    ScriptChooseFirst();
    EXPECT_EQ(ChooseReplay() == 0, c.expected == 0) << "refused: the title menu comes back";
  }
}

TEST_F(ReplayTest, ASaveWhoseWriteFailsLeavesNoFile) {
  SetUpBattle(ModeVersusHumanBattle, 2);
  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "./replay/full");
  Battle.round = 2;
  // Nothing fits; the disk fills inside the histories; the last bytes fail only when the file
  // is closed and its buffer written out.
  for (rlim_t room : {rlim_t{0}, rlim_t{69632}, rlim_t{sizeof(ReplayImage) - 50}}) {
    int result = 0;
    {
      // The limit object lives only inside these braces, so the checks and the final save below
      // run without it.
      FileSizeLimit limit(room);
      result = SaveReplay();
    }
    EXPECT_EQ(result, -1) << room;
    // Whatever reached the disk before the failure is gone: no partial round shows in the list.
    EXPECT_TRUE(ReplayFiles().empty()) << room << ": nothing of the round is left";
  }
  // Outside the limit the same round saves in full, one whole image.
  ASSERT_EQ(SaveReplay(), 0);
  EXPECT_EQ(ReadFile("replay/full_02.rep").size(), sizeof(ReplayImage));
}

TEST_F(ReplayTest, AFifoNamedLikeAReplayIsNeitherReadNorWrittenNorWaitedFor) {
  SetUpBattle(ModeVersusHumanBattle, 2);
  ASSERT_EQ(mkfifo("replay/pipe_01.rep", 0600), 0);
  ASSERT_EQ(mkfifo("replay/pipe_02.rep", 0600), 0);
  ASSERT_EQ(mkfifo("replay/20240131_235959_01.rep", 0600), 0);
  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "pipe");
  Battle.round = 1;
  // Opening a FIFO waits for the other end; the child must return -1 instead of sitting until the
  // alarm.
  EXPECT_EQ(ResultInChild(LoadReplay), -1);

  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", "./replay/pipe");
  Battle.round = 2;
  // Saving over the second round's FIFO must likewise fail without blocking.
  EXPECT_EQ(ResultInChild(SaveReplay), -1);

  EXPECT_EQ(ResultInChild([] {
              char stem[256];
              MakeReplayStem({2024, 1, 31, 23, 59, 59}, stem, sizeof stem);
              return std::strcmp(stem, "./replay/20240131_235959-2");
            }),
            0)
      << "a first round's name taken by a FIFO sends the new match aside";
}

TEST_F(ReplayTest, TheListShowsEachMatchByItsFirstRound) {
  SetUpBattle(ModeReplaySelect, 1);
  InstallFrameScript();
  ScriptChooseFirst();
  // An empty replay folder offers nothing, so the result is -1.
  EXPECT_EQ(SelectReplay(), -1) << "no replay at all";

  const ReplayImage image = SampleImage();
  WriteFile("replay/20240131_235959-2_01.rep", &image, sizeof image);
  WriteFile("replay/abc_01.rep", &image, sizeof image);
  WriteFile("replay/abc_02.rep", &image, sizeof image);
  // zz has only a second round, so it is not listed, and abc appears once for its two files.
  WriteFile("replay/zz_02.rep", &image, sizeof image);
  ASSERT_EQ(SelectReplay(), 0);
  // The chosen name is bare, without the ./replay/ prefix that MakeReplayStem gives.
  EXPECT_STREQ(ReplayBaseName, "20240131_235959-2") << "first in the search's order";

  InstallFrameScript();
  Script.keys = [](int frame, uint8_t keys[256]) {
    if (frame % 2 == 0) keys[keys::kP1Start] = 1;
  };
  EXPECT_EQ(SelectReplay(), -1) << "cancelled";

  InstallFrameScript();
  ScriptChooseFirst();
  EXPECT_EQ(ChooseReplay(), 0);
  EXPECT_EQ(SelectRecords[0].chosenSlot, 3) << "the chosen match's first round is read";
}

// The traced columns of a frame, without the platform's tick.
std::vector<std::string> FightColumns(const std::vector<std::string>& lines) {
  std::vector<std::string> frames;
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto fields = SplitTabs(lines[i]);
    const int nextPhase = std::stoi(fields[3]);
    if (nextPhase == PhaseWinnerOver || nextPhase == PhaseReplayOver) break;
    frames.push_back(lines[i].substr(lines[i].find('\t')));
  }
  return frames;
}

TEST_F(ReplayTest, APlayedBackMatchRepeatsTheRecordedFrames) {
  const std::string recording = (folder_.path() / "recording.tsv").string();
  const std::string playback = (folder_.path() / "playback.tsv").string();
  RestartPlatformWithTrace(recording);
  SetUpBattle(ModeVersusHumanBattle, 2);
  // Player 1 walks in and attacks in bursts, player 2 jabs now and then: both histories vary.
  Script.keys = [](int frame, uint8_t keys[256]) {
    if (WinnerImages.promptShown) {
      if (frame % 2 == 0) keys[keys::kP1Start] = 1;
      return;
    }
    // Player 1 holds one key for 3 frames in every 7 and presses A every fifth frame; player 2
    // presses A every 23rd.
    if (frame % 7 < 3) keys[0x25] = 1;
    if (frame % 5 == 0) keys[keys::kP1A] = 1;
    if (frame % 23 == 0) keys[keys::kP2A] = 1;
  };
  Script.failPumpFrom = 20000;
  ASSERT_EQ(RunBattle(), 1);
  const auto files = ReplayFiles();
  ASSERT_EQ(files.size(), 2u);

  RestartPlatformWithTrace(playback);
  // Set up for target 1, while the recording used 2; LoadReplay puts the file's target into
  // Replay.
  SetUpBattle(ModeReplayBattle, 1);
  InstallFrameScript();
  Script.failPumpFrom = 20000;
  const std::string stem = files[0].substr(0, files[0].rfind('_'));
  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", stem.c_str());
  ASSERT_EQ(LoadReplay(), 0);
  EXPECT_EQ(RunBattle(), 0);
  EXPECT_EQ(GameMode, ModeReplayBattle) << "a replay ends in the title menu";
  RestartPlatformWithTrace("");

  const auto recorded = FightColumns(ReadLines(recording));
  const auto played = FightColumns(ReadLines(playback));
  ASSERT_GT(recorded.size(), 200u);
  // Same count of pre-judgement frames, each line equal after the tick.
  ASSERT_EQ(played.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_EQ(played[i], recorded[i]) << "frame " << i + 1;
}

}  // namespace
