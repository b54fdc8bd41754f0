// Stand-in until the time module provides kit::Sleep; the real definition overrides this one.
#include <sched.h>
#include <time.h>

#include "kit/time.h"

namespace kit {

[[gnu::weak]] void Sleep(int milliseconds) {
  if (milliseconds <= 0) {
    sched_yield();
    return;
  }
  const timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  nanosleep(&wait, nullptr);
}

}  // namespace kit
