// The layer's one global record, shared by routing, the file operations and searches.
#pragma once
#include "archive/archive.h"

namespace archive {

ArchiveState& LayerState();

}  // namespace archive
