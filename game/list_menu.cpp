/*
 * Runs a modal list menu over a dimmed capture of the screen. OpenMenuBackdrop captures the
 * current screen, and each frame BeginMenuFrame clears the target and polls input.
 * DrawMenuBackdrop dims and opens the box and reports readiness only once fully open; only then
 * are rows drawn and keys read. RunListMenu returns the chosen index or kListMenuCancelled and
 * writes the cursor and scroll back into the ListMenu so the next opening resumes there. Each
 * backdrop's capture image is freed by CloseMenuBackdrop.
 */
#include "game/list_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/font.h"
#include "game/frame.h"
#include "game/resources.h"
#include "kit/kit.h"

// One row's height. DrawMenuBackdrop eases the highlight back by 8 px per frame, so a slide lasts
// 4 frames.
constexpr int kBarSlide = 32;
constexpr kit::Color kWhite = 0xFFFFFF;

void OpenMenuBackdrop(MenuBackdrop* backdrop, int rows, bool dimToBlack) {
  *backdrop = {};
  backdrop->capture = kit::CreateBlankImage(kit::kScreenWidth, kit::kScreenHeight, 0);
  kit::CopyScreenToImage(0, 0, kit::kScreenWidth, kit::kScreenHeight, backdrop->capture, 1);
  backdrop->rows = rows;
  backdrop->dimToBlack = dimToBlack;
  backdrop->brightness = 255;
}

void CloseMenuBackdrop(MenuBackdrop* backdrop) { kit::DeleteImage(backdrop->capture); }

bool BeginMenuFrame() {
  if (kit::ClearTarget() != 0) return false;
  UpdateKeyCounters();
  UpdateFps();
  UpdateButtonCounters(0);
  UpdateButtonCounters(1);
  return true;
}

static void DrawDimmedCapture(MenuBackdrop* backdrop) {
  int b = backdrop->brightness;
  kit::SetBrightness(b, b, b);
  // Brightness falls 20 per frame. A black dim stops once it reaches 0 or below, for example 255
  // down to −5. The partial dim stops at 120 or below, going 255 down to 115.
  if (b > (backdrop->dimToBlack ? 0 : 120)) backdrop->brightness -= 20;
  kit::DrawImage(0, 0, backdrop->capture, 1);
  kit::SetBrightness(255, 255, 255);
}

static void DrawBox(MenuBackdrop* backdrop) {
  kit::SetBlendMode(kit::kBlendAlpha, 128);
  kit::DrawRectangle(100, 240 - backdrop->halfHeight, 540, 240 + backdrop->halfHeight, 0, 1);
  // The box is drawn at the previous half-height, then grows. The open step runs 0..100 in steps
  // of 5, and 100 reaches 90°, the full half-height of rows × 16 + 10. For example, 5 rows give 90
  // px.
  if (backdrop->openStep <= 100) {
    double angle = backdrop->openStep * 0.9 * std::numbers::pi / 180.0;
    backdrop->halfHeight = static_cast<int>((backdrop->rows * 16 + 10) * std::sin(angle));
    backdrop->openStep += 5;
  }
  kit::SetBlendMode(kit::kBlendNone, 0);
}

bool DrawMenuBackdrop(MenuBackdrop* backdrop) {
  DrawDimmedCapture(backdrop);
  DrawBox(backdrop);
  if (backdrop->openStep <= 100) return false;
  if (backdrop->barOffset > 0) backdrop->barOffset = std::max(backdrop->barOffset - 8, 0);
  if (backdrop->barOffset < 0) backdrop->barOffset = std::min(backdrop->barOffset + 8, 0);
  return true;
}

// Centres the 32-px rows on y 240. For example, 5 rows start at 160 and end at 320.
int MenuFirstRowY(int rows) { return (15 - rows) * 16; }

void DrawMenuHighlight(int y) {
  kit::SetBlendMode(kit::kBlendAlpha, 128);
  kit::DrawRectangle(110, y, 530, y + 32, kWhite, 1);
  kit::SetBlendMode(kit::kBlendNone, 0);
}

MenuPump PresentMenuFrame(bool ended) {
  kit::PresentFrame();
  // Once the menu has ended, no messages are pumped. Otherwise a nonzero first pump cancels and a
  // nonzero second pump chooses.
  if (ended) return MenuPumpGoesOn;
  if (FrameCalls.pumpMessages() != 0) return MenuPumpCancel;
  if (FrameCalls.pumpMessages() != 0) return MenuPumpChoose;
  return MenuPumpGoesOn;
}

// The running state of one list menu.
namespace {
enum ListEnd { ListGoesOn, ListChosen, ListCancelled };

// The shown item is top + row; row counts from the first visible line.
struct ListRun {
  ListMenu* menu;
  MenuBackdrop backdrop;
  int count;
  int row;
  int top;
  int firstRowY;
};
}  // namespace

static void DrawScrollBar(const ListRun& run) {
  kit::DrawRectangle(540, 96, 550, 416, kWhite, 0);
  // The thumb starts at top / count of the 320-px track and ends 10 rows' share further on. For
  // example, 20 items at top 5 give y 176..336.
  int thumbTop = 96 + run.top * 320 / run.count;
  int thumbBottom = 96 + (run.top * 320 + 3200) / run.count;
  kit::DrawRectangle(540, thumbTop, 550, thumbBottom, kWhite, 1);
}

static void DrawListRows(const ListRun& run) {
  if (run.count > kListMenuVisibleRows) DrawScrollBar(run);
  DrawMenuHighlight(run.firstRowY + 32 * run.row - run.backdrop.barOffset);
  DrawFontText(320, run.firstRowY - 64, run.menu->title, AlignCentre, 1.0f);
  for (int k = 0; k < kListMenuVisibleRows; ++k) {
    int item = run.top + k;
    if (item >= 0 && item < run.count) {
      DrawFontText(320, run.firstRowY + 32 * k, run.menu->items[item], AlignCentre, 1.0f);
    }
  }
}

// Only one key acts per player each frame, tried in the order Up, Down, A, Start. Start does
// nothing when noCancel is set.
static ListEnd ReadListKeys(ListRun* run, int player) {
  if (IsRepeating(GetFunctionCount(player, PadUp))) {
    run->row -= 1;
    run->backdrop.barOffset = -kBarSlide;
  } else if (IsRepeating(GetFunctionCount(player, PadDown))) {
    run->row += 1;
    run->backdrop.barOffset = kBarSlide;
  } else if (IsPressed(GetFunctionCount(player, PadA))) {
    PlaySoundEffect(SoundOK);
    return ListChosen;
  } else if (IsPressed(GetFunctionCount(player, PadStart)) && !run->menu->noCancel) {
    PlaySoundEffect(SoundNG);
    return ListCancelled;
  }
  return ListGoesOn;
}

// Moving past the first or last visible row scrolls the list; past either end of the list the
// bar jumps round to the other end.
static void KeepRowInList(ListRun* run) {
  if (run->row < 0) {
    run->backdrop.barOffset = 0;
    // For example, row −1 at top 3 scrolls to top 2, row 0. At top 0 the bar jumps to the last
    // item.
    if (run->top + run->row >= 0) {
      run->top -= 1;
      run->row += 1;
    } else if (run->count >= kListMenuVisibleRows) {
      run->row = kListMenuVisibleRows - 1;
      run->top = run->count - kListMenuVisibleRows;
    } else {
      run->row = run->count - 1;
      run->top = 0;
    }
  } else if (run->row >= run->count || run->row >= kListMenuVisibleRows) {
    run->backdrop.barOffset = 0;
    if (run->top + run->row < run->count) {
      run->top += 1;
      run->row -= 1;
    } else {
      run->row = 0;
      run->top = 0;
    }
  }
}

static ListEnd UpdateListRun(ListRun* run, int pads) {
  ListEnd end = ListGoesOn;
  // Pads 0 reads only player 0 and pads 1 only player 1. Any other value reads both, and the first
  // to end the menu stops the loop.
  for (int player = 0; player < 2 && end == ListGoesOn; ++player) {
    if (pads == 0 && player == 1) break;
    if (pads == 1 && player == 0) continue;
    end = ReadListKeys(run, player);
  }
  // A cancel leaves the stored cursor and scroll from the previous frame.
  if (end != ListCancelled) {
    run->menu->cursor = run->row;
    run->menu->scrollTop = run->top;
  }
  // The offset is ±32 only on the frame a move was read, so the select sound plays once per move.
  if (run->backdrop.barOffset == kBarSlide || run->backdrop.barOffset == -kBarSlide) {
    PlaySoundEffect(SoundSelect);
  }
  KeepRowInList(run);
  return end;
}

static int ListMenuLoop(ListRun* run, int pads) {
  // If the message pump reports nonzero before the first frame, the current index is returned
  // without showing the menu.
  if (FrameCalls.pumpMessages() != 0) return run->top + run->row;
  for (;;) {
    if (!BeginMenuFrame()) return run->top + run->row;
    ListEnd end = ListGoesOn;
    if (DrawMenuBackdrop(&run->backdrop)) {
      DrawListRows(*run);
      end = UpdateListRun(run, pads);
    }
    MenuPump pump = PresentMenuFrame(end != ListGoesOn);
    if (end == ListChosen || pump == MenuPumpChoose) return run->top + run->row;
    if (end == ListCancelled || pump == MenuPumpCancel) return kListMenuCancelled;
  }
}

// Items past kListMenuMaxItems are dropped, and overlong strings are cut to their fields.
void SetListMenu(ListMenu& menu, const char* title, std::initializer_list<const char*> items) {
  menu = ListMenu{};
  std::snprintf(menu.title, sizeof menu.title, "%s", title);
  for (const char* item : items) {
    if (menu.count == kListMenuMaxItems) break;
    std::snprintf(menu.items[menu.count], sizeof menu.items[0], "%s", item);
    ++menu.count;
  }
}

int RunListMenu(int pads, ListMenu* menu) {
  ListRun run = {};
  run.menu = menu;
  run.count = std::clamp(menu->count, 0, kListMenuMaxItems);
  // A stored cursor outside the list restarts at row 0. The stored scroll is used as it stands.
  run.row = menu->cursor >= 0 && menu->cursor < run.count ? menu->cursor : 0;
  run.top = menu->scrollTop;
  // A list longer than the visible rows starts at y 96 and scrolls; a shorter one is centred.
  run.firstRowY = run.count > kListMenuVisibleRows ? 96 : MenuFirstRowY(run.count);
  OpenMenuBackdrop(&run.backdrop, run.count, menu->dimToBlack != 0);
  int result = ListMenuLoop(&run, pads);
  CloseMenuBackdrop(&run.backdrop);
  return result;
}
