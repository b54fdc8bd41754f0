// The modal list menu (title menu, pause menus, replay list, rematch prompt) and the look it
// shares with the option menu: the frozen screen dimming behind a translucent black box that
// opens over 20 frames.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "kit/types.h"

constexpr int kListMenuMaxItems = 512;
constexpr int kListMenuVisibleRows = 10;
constexpr int kListMenuCancelled = -255;
// Pad selectors of RunListMenu: player 1 only, player 2 only, both (any other value).
constexpr int kMenuPadsBoth = 9;

// Built by the caller after setting the whole record to zero.
struct ListMenu {
  int32_t count;      // 1..512 items
  int32_t cursor;     // highlighted row counted from scrollTop; kept on return
  int32_t scrollTop;  // first visible item; kept on return
  char title[256];
  char items[kListMenuMaxItems][64];
  uint8_t noCancel;    // Start does not cancel
  uint8_t dimToBlack;  // the screen behind dims down to black, not to brightness 115
};

// Result: the chosen item index, or kListMenuCancelled.
int RunListMenu(int pads, ListMenu* menu);

// Empties the menu, then gives it a title and items; it opens on the first item.
void SetListMenu(ListMenu& menu, const char* title, std::initializer_list<const char*> items);

// The shared look.
struct MenuBackdrop {
  kit::ImageHandle capture;
  int rows;
  bool dimToBlack;
  int brightness;  // of the capture, stepping down by 20 per frame
  int halfHeight;  // of the black box
  int openStep;    // 0..100 in steps of 5 while the box opens
  int barOffset;   // slide of the highlight bar towards its row
};

// How a frame's presenting and pumping came out.
enum MenuPump { MenuPumpGoesOn, MenuPumpCancel, MenuPumpChoose };

// Captures the screen as last drawn.
void OpenMenuBackdrop(MenuBackdrop* backdrop, int rows, bool dimToBlack);
void CloseMenuBackdrop(MenuBackdrop* backdrop);
// Clears the target and updates every counter; false when the target cannot be cleared.
bool BeginMenuFrame();
// Draws the dimmed capture and the box; true once the box is open and rows and keys are live.
bool DrawMenuBackdrop(MenuBackdrop* backdrop);
// First row's top when rows are centred on y 240.
int MenuFirstRowY(int rows);
void DrawMenuHighlight(int y);
// Presents, then (unless the menu has ended) pumps twice: a failed first pump cancels, a failed
// second one chooses the highlighted row.
MenuPump PresentMenuFrame(bool ended);
