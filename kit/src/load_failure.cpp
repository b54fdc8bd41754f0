// Why the last picture or sound load failed. On its own so that the decoders' fuzz targets, which
// build a decoder without the rest of the layer, link.
#include "file_read.h"

namespace kit {
namespace {

thread_local LoadFailure gLastLoadFailure = LoadFailure::kNone;

}  // namespace

bool NoteLoadFailure(LoadFailure failure) {
  gLastLoadFailure = failure;
  return failure == LoadFailure::kNone;
}

LoadFailure LastLoadFailure() { return gLastLoadFailure; }

}  // namespace kit
