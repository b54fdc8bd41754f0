// The whole public interface of the platform layer.
#pragma once
#include "kit/types.h"
#include "kit/window.h"
#include "kit/draw.h"
#include "kit/text.h"
#include "kit/sound.h"
#include "kit/input.h"
#include "kit/time.h"
#include "kit/files.h"
#include "kit/disk.h"
#include "kit/win32.h"
#include "kit/trace.h"
