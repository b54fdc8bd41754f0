/*
 * Builds the training pause menu from the practice settings and runs it. The two option rows are
 * then copied back into the settings, whether A or Start closed the menu. The last three rows have
 * no options and serve only as ways out.
 */
#include "game/practice_menu.h"

#include <cstdio>

#include "game/font.h"
#include "game/option_menu.h"

static void BuildPracticeMenu(OptionMenu& menu, const PracticeSettings& settings) {
  menu = {};
  std::snprintf(menu.title, sizeof menu.title, "%s", " - Practice Menu - ");
  menu.count = PracticeRowCount;
  menu.items[PracticeRowStatus] = MakeOptionItem("Status :", settings.status, AlignLeft,
                                                 {"STAND", "JUMP ", "CROUH", "MANUAL", "CPU"});
  menu.items[PracticeRowDefence] = MakeOptionItem("Defence:", settings.defence, AlignLeft,
                                                  {"OFF", "ALL GUARD", "STATUS GUARD"});
  menu.items[PracticeRowContinue] = MakeOptionItem("Continue", 0, AlignLeft);
  menu.items[PracticeRowCharacterSelect] = MakeOptionItem("Character Select", 0, AlignLeft);
  menu.items[PracticeRowReturnTitle] = MakeOptionItem("Return Title", 0, AlignLeft);
}

int RunPracticeMenu(PracticeSettings& settings) {
  static OptionMenu menu;
  BuildPracticeMenu(menu, settings);
  int result = RunOptionMenu(&menu);
  settings.status = menu.items[PracticeRowStatus].value;
  settings.defence = menu.items[PracticeRowDefence].value;
  // Player 2 becomes the computer exactly when the status row shows CPU (index 4), and goes back
  // to human play for any other status.
  CpuControls[kOwnerP2].isCpu = settings.status == kPracticeComputer ? 1 : 0;
  return result;
}
