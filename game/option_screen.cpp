/*
 * Builds a four-row option menu from the stored settings, runs it, then writes each row's chosen
 * index back to the file and applies it. The static menu is rebuilt on every call, so it always
 * opens on the saved values. The menu's result is ignored, so A on any row and Start both save.
 */
#include "game/option_screen.h"

#include <cstdio>

#include "game/font.h"
#include "game/option_menu.h"
#include "game/settings.h"

static void BuildOptionMenu(OptionMenu* menu) {
  *menu = {};
  std::snprintf(menu->title, sizeof menu->title, "%s", " - Option Settings - ");
  menu->count = OptionKeyCount;
  menu->items[OptionBgmVolume] =
      MakeOptionItem("BGM Volume", ReadOptionInRange(OptionBgmVolume), AlignCentre,
                     {"  0%", " 25%", " 50%", " 75%", "100%"});
  menu->items[OptionSeVolume] =
      MakeOptionItem("SE Volume ", ReadOptionInRange(OptionSeVolume), AlignCentre,
                     {"  0%", " 25%", " 50%", " 75%", "100%"});
  menu->items[OptionWindowSize] = MakeOptionItem("WindowSize", ReadOptionInRange(OptionWindowSize),
                                                 AlignCentre, {"100%", "150%", "200%"});
  menu->items[OptionWinCount] = MakeOptionItem("Win Count ", ReadOptionInRange(OptionWinCount),
                                               AlignCentre, {"1", "2", "3", "4"});
}

int RunOptionScreen() {
  static OptionMenu menu;
  BuildOptionMenu(&menu);
  RunOptionMenu(&menu);
  // Rows are indexed by OptionKey, so row key holds the choice for setting key, and the loop
  // covers exactly the count set in BuildOptionMenu.
  for (int key = 0; key < OptionKeyCount; ++key) {
    int value = menu.items[key].value;
    WriteOptionInt(OptionRanges[key].key, value);
    ApplyOption(static_cast<OptionKey>(key), value);
  }
  return 0;
}
