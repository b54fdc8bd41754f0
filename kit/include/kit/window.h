// Lifecycle, window and frame presentation.
#pragma once
#include "kit/types.h"

namespace kit {

int SetWindowTitle(const char* utf8);
int SetScreenMode(int width, int height, int bitsPerPixel, int refreshHz);
int SetLogFileEnabled(int on);
int ChangeWindowMode(int windowed);
int SelectHardwareRendering(int on);
int SetRunWhenInactive(int on);

// -1 when the layer cannot start (another copy holds the instance lock, no display, ...).
int KitInit();
int KitShutdown();

int SetDrawTarget(int target);  // only kBackBuffer exists
int SetWindowScale(double scale);

// Fails on every call once the window was closed (sticky).
int PumpMessages();
int ClearTarget();
int PresentFrame();
int SetVsyncWait(int on);

enum { kIdYes = 6, kIdNo = 7 };
// A Yes/No question with a question icon, shown before KitInit. Anything but kIdNo means yes.
int AskYesNo(const char* textUtf8, const char* captionUtf8);

}  // namespace kit
