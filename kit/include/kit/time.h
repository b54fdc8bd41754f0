// Time and random numbers.
#pragma once
#include "kit/types.h"

namespace kit {

int GetMillisecondCount();  // 31-bit counter
int GetLocalDateTime(DateTimeRecord* out);
int RandomUpTo(int max);    // uniform 0..max inclusive from one fixed-seed generator; max <= 0 gives 0
void Sleep(int milliseconds);  // 0 yields

}  // namespace kit
