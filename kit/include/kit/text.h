// The default font (FreeType).
#pragma once
#include "kit/types.h"

namespace kit {

int SetDefaultFontSize(int pixels);
int SetDefaultFontWeight(int weight);
int SetDefaultFontStyle(int style);
int DrawTextFormatted(int x, int y, Color color, const char* formatUtf8, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace kit
