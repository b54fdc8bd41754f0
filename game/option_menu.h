// The option menu: the list menu's sibling for settings. Each row shows a label and its chosen
// option; Left and Right step through the options, A leaves.
#pragma once
#include <cstdint>
#include <initializer_list>

constexpr int kOptionMenuMaxRows = 10;
constexpr int kOptionItemMaxTexts = 10;
constexpr int kOptionMenuCancelled = 255;

struct OptionItem {
  int32_t optionCount;  // 0..10
  int32_t value;        // index of the option shown, 0 for a row without options
  int32_t align;        // 0 left at x 115, 1 centred on x 320, 2 right at x 525
  char label[256];
  char options[kOptionItemMaxTexts][256];
};

// Built by the caller after setting the whole record to zero.
struct OptionMenu {
  int32_t count;   // 1..10 rows
  int32_t cursor;  // highlighted row; follows the bar unless the menu is cancelled
  char title[256];
  OptionItem items[kOptionMenuMaxRows];
};

OptionItem MakeOptionItem(const char* label, int value, int align,
                          std::initializer_list<const char*> options = {});
// Result: the row on which A was pressed, or kOptionMenuCancelled for Start. The rows' values
// hold the player's choices either way.
int RunOptionMenu(OptionMenu* menu);
