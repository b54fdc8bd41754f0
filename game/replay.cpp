#include "game/replay.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "game/battle_state.h"
#include "game/char_select.h"
#include "game/fighter_load.h"
#include "game/list_menu.h"
#include "game/settings.h"
#include "game/startup.h"
#include "kit/disk.h"
#include "kit/files.h"
#include "kit/time.h"
#include "kit/win32.h"

char ReplayBaseName[256];
SelectCursor SelectRecords[2];

namespace {

// A file that ends before this has no select records or match target to play from.
constexpr size_t kReplayHeaderBytes = offsetof(ReplayImage, p1History);

// Filled by the reads before anything is accepted, so a refused file changes nothing.
ReplayImage LoadBuffer;
ListMenu ReplayList;

// Any entry takes the name, whatever its kind: looking never opens it, so a FIFO cannot stall.
bool NameTaken(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

void EndHistory(int player) {
  const int32_t pos = HistoryPosOf(player);
  if (pos >= 0 && pos < kHistoryBytes) HistoryOf(player)[pos] = kHistoryEnd;
}

bool SelectValid(const SelectCursor& select) {
  return RosterName(select.chosenSlot) != nullptr && (select.palette == 0 || select.palette == 1);
}

// Only targets the option screen can set: any other is reached at once or never, and a match
// that is never decided replays its last round for ever.
bool TargetValid(int32_t roundsToWin) {
  return roundsToWin >= 1 && roundsToWin <= OptionRanges[OptionWinCount].highest + 1;
}

void AddListItem(const kit::FileFindInfo& info) {
  char title[256] = {};
  kit::SplitPath(info.name, nullptr, nullptr, title, nullptr);
  size_t length = std::strlen(title);
  length = length > 3 ? length - 3 : 0;
  if (length > kReplayStemMost) length = kReplayStemMost;
  char* item = ReplayList.items[ReplayList.count++];
  std::memcpy(item, title, length);
  item[length] = '\0';
}

}  // namespace

bool ReplayHeaderValid(const ReplayImage& image) {
  return SelectValid(image.p1Select) && SelectValid(image.p2Select) &&
         TargetValid(image.roundsToWin);
}

void MakeReplayStem(const kit::DateTimeRecord& now, char* out, int size) {
  char base[64];
  std::snprintf(base, sizeof base, "./replay/%04d%02d%02d_%02d%02d%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  std::snprintf(out, static_cast<size_t>(size), "%s", base);
  char firstRound[300];
  for (int suffix = 2;; ++suffix) {
    std::snprintf(firstRound, sizeof firstRound, "%s_01.rep", out);
    if (!NameTaken(firstRound)) return;
    std::snprintf(out, static_cast<size_t>(size), "%s-%d", base, suffix);
  }
}

int SaveReplay() {
  EndHistory(0);
  EndHistory(1);
  Replay.p1Select = SelectRecords[0];
  Replay.p2Select = SelectRecords[1];
  Replay.roundsToWin = RoundsToWin;
  if (Battle.round == 1) {
    kit::DateTimeRecord now = {};
    kit::GetLocalDateTime(&now);
    MakeReplayStem(now, ReplayBaseName, sizeof ReplayBaseName);
  }
  char path[300];
  std::snprintf(path, sizeof path, "%s_%02d.rep", ReplayBaseName, Battle.round);
  std::FILE* file = kit::OpenRegularStream(path, "wb");
  if (!file) return -1;
  const bool written = std::fwrite(&Replay, sizeof Replay, 1, file) == 1;
  // On a full disk a cut-off round would play as something never fought: whole or absent.
  if (std::fclose(file) != 0 || !written) {
    std::remove(path);
    return -1;
  }
  return 0;
}

int LoadReplay() {
  const int round = Battle.round == 0 ? 1 : Battle.round;
  char path[300];
  std::snprintf(path, sizeof path, "./replay/%s_%02d.rep", ReplayBaseName, round);
  std::FILE* file = kit::OpenRegularStream(path, "rb");
  if (!file) return -1;
  LoadBuffer = ReplayImage{};
  // A shorter file fills only the image's beginning; the rest stays zero.
  const size_t got = std::fread(&LoadBuffer, 1, sizeof LoadBuffer, file);
  std::fclose(file);
  // The header is outside input: the select records pick the fighters and palettes by index,
  // the target decides when the match ends.
  if (got < kReplayHeaderBytes || !ReplayHeaderValid(LoadBuffer)) return -1;
  Replay = LoadBuffer;
  Replay.p1Pos = 0;
  Replay.p2Pos = 0;
  SelectRecords[0] = Replay.p1Select;
  SelectRecords[1] = Replay.p2Select;
  return 0;
}

int SelectReplay() {
  kit::FileFindInfo info = {};
  const kit::SearchHandle search = kit::FileFindFirst("./replay/*_01.rep", &info);
  if (search == -1) return -1;
  SetListMenu(ReplayList, " - Select Replay - ", {});
  do {
    AddListItem(info);
  } while (ReplayList.count < kReplayListMost && kit::FileFindNext(search, &info) != -1);
  kit::FileFindClose(search);
  const int chosen = RunListMenu(kMenuPadsBoth, &ReplayList);
  if (chosen < 0 || chosen >= ReplayList.count) return -1;
  std::snprintf(ReplayBaseName, sizeof ReplayBaseName, "%s", ReplayList.items[chosen]);
  return 0;
}

// The chosen match's first round is read here already, so a file that cannot be played sends the
// player back to the title menu before anything else happens.
int ChooseReplay() {
  if (SelectReplay() != 0) return 1;
  return LoadReplay() == 0 ? 0 : 1;
}

// ChooseReplay has read the first round and with it the select records.
void LoadChosenReplay() { SetupFighters(SelectRecords[0], SelectRecords[1]); }
