/*
 * Runs the modal option menu: rows of a label followed by its current value text, drawn on the
 * backdrop shared with the list menu. RunOptionMenu clamps the row count and opens the backdrop,
 * loops frames until a choice or cancel, then closes it. Once the box is open, each frame draws
 * the rows and reads keys for player 1, then player 2. Either player can move the bar or step the
 * highlighted value, and every frame that is not a cancel writes the row back to the menu's
 * cursor.
 */
#include "game/option_menu.h"

#include <algorithm>
#include <cstdio>

#include "game/font.h"
#include "game/frame.h"
#include "game/list_menu.h"
#include "game/resources.h"

// One row's spacing: after a move, the bar is first drawn over the row it left.
constexpr int kBarSlide = 32;

OptionItem MakeOptionItem(const char* label, int value, int align,
                          std::initializer_list<const char*> options) {
  // Text longer than its buffer is truncated, and options past kOptionItemMaxTexts are dropped.
  // value is not checked against the options.
  OptionItem item = {};
  std::snprintf(item.label, sizeof item.label, "%s", label);
  item.value = value;
  item.align = align;
  for (const char* text : options) {
    if (item.optionCount == kOptionItemMaxTexts) break;
    std::snprintf(item.options[item.optionCount], sizeof item.options[0], "%s", text);
    ++item.optionCount;
  }
  return item;
}

namespace {
enum OptionEnd { OptionGoesOn, OptionChosen, OptionCancelled };

struct OptionRun {
  OptionMenu* menu;
  MenuBackdrop backdrop;
  int count;
  int row;
  bool wrapped;  // the bar went round an end this frame: it jumps instead of sliding
};
}  // namespace

static void DrawOptionRow(const OptionItem& item, int y) {
  static const int kAlignX[] = {115, 320, 525};
  // An align outside 0..2 is centred at 320, but the raw value still reaches DrawFontText.
  int x = item.align >= 0 && item.align <= 2 ? kAlignX[item.align] : 320;
  // A value with no option text shows the label alone.
  bool hasOption = item.value >= 0 && item.value < std::min(item.optionCount, kOptionItemMaxTexts);
  char line[520];
  std::snprintf(line, sizeof line, "%s %s", item.label, hasOption ? item.options[item.value] : "");
  DrawFontText(x, y, line, item.align, 1.0f);
}

static void DrawOptionRows(const OptionRun& run) {
  int firstRowY = MenuFirstRowY(run.count);
  // The bar is drawn before the text so the text lies over it. The title sits two rows above the
  // first row.
  DrawMenuHighlight(firstRowY + 32 * run.row - run.backdrop.barOffset);
  DrawFontText(320, firstRowY - 64, run.menu->title, AlignCentre, 1.0f);
  for (int i = 0; i < run.count; ++i) DrawOptionRow(run.menu->items[i], firstRowY + 32 * i);
}

static void WrapRow(OptionRun* run) {
  if (run->row < 0) {
    // With 5 rows, row -1 becomes 4. The max keeps a menu with no rows at row 0.
    run->row = std::max(run->row + run->count, 0);
    run->wrapped = true;
  } else if (run->row >= run->count) {
    run->row = 0;
    run->wrapped = true;
  }
}

static void MoveBar(OptionRun* run, int step) {
  // The row may leave the range here; WrapRow brings it back.
  run->row += step;
  run->backdrop.barOffset = step * kBarSlide;
}

// Every key acts on a fresh press only; the first that applies wins.
static OptionEnd ReadOptionKeys(OptionRun* run, int player) {
  OptionItem& item = run->menu->items[run->row];
  auto pressed = [player](PadFunction function) {
    return IsPressed(GetFunctionCount(player, function));
  };
  if (pressed(PadUp)) {
    MoveBar(run, -1);
  } else if (pressed(PadDown)) {
    MoveBar(run, 1);
  } else if (pressed(PadLeft) && item.value > 0) {
    --item.value;
    PlaySoundEffect(SoundOK);
  } else if (pressed(PadRight) && item.value + 1 < item.optionCount) {
    ++item.value;
    PlaySoundEffect(SoundOK);
  } else if (pressed(PadA)) {
    PlaySoundEffect(SoundOK);
    return OptionChosen;
  } else if (pressed(PadB) || pressed(PadC)) {
    PlaySoundEffect(SoundOK);
  } else if (pressed(PadStart)) {
    PlaySoundEffect(SoundNG);
    return OptionCancelled;
  }
  return OptionGoesOn;
}

static OptionEnd UpdateOptionRun(OptionRun* run) {
  run->wrapped = false;
  OptionEnd end = ReadOptionKeys(run, 0);
  if (end == OptionGoesOn) {
    // The wrap comes before player 2's keys so player 2 reads a row inside the range.
    WrapRow(run);
    end = ReadOptionKeys(run, 1);
  }
  // A full slide means a move happened this frame, since MoveBar sets the offset to exactly ±32.
  if (run->backdrop.barOffset == kBarSlide || run->backdrop.barOffset == -kBarSlide) {
    PlaySoundEffect(SoundSelect);
  }
  WrapRow(run);
  // After a wrap the slide is cancelled, so the bar jumps to the other end.
  if (run->wrapped) run->backdrop.barOffset = 0;
  if (end != OptionCancelled) run->menu->cursor = run->row;
  return end;
}

static int OptionMenuLoop(OptionRun* run) {
  // A failed first pump returns the current row as if it were chosen.
  if (FrameCalls.pumpMessages() != 0) return run->row;
  for (;;) {
    if (!BeginMenuFrame()) return run->row;
    OptionEnd end = OptionGoesOn;
    if (DrawMenuBackdrop(&run->backdrop)) {
      DrawOptionRows(*run);
      end = UpdateOptionRun(run);
    }
    // After a choice or cancel, the frame is presented without pumping.
    MenuPump pump = PresentMenuFrame(end != OptionGoesOn);
    // A choice is tested first, so it wins over a cancel from the pump.
    if (end == OptionChosen || pump == MenuPumpChoose) return run->row;
    if (end == OptionCancelled || pump == MenuPumpCancel) return kOptionMenuCancelled;
  }
}

int RunOptionMenu(OptionMenu* menu) {
  // Zeroing clears wrapped and the backdrop before it is opened. A cursor outside the rows starts
  // at row 0.
  OptionRun run = {};
  run.menu = menu;
  run.count = std::clamp(menu->count, 0, kOptionMenuMaxRows);
  run.row = menu->cursor >= 0 && menu->cursor < run.count ? menu->cursor : 0;
  OpenMenuBackdrop(&run.backdrop, run.count, false);
  int result = OptionMenuLoop(&run);
  CloseMenuBackdrop(&run.backdrop);
  return result;
}
