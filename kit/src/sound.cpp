#include "kit/sound.h"

#include <new>

#include "file_read.h"
#include "lifecycle.h"

namespace kit {

// The whole file is read and decoded here on the game thread: the audio callback never touches the
// file layer, and a bad file costs nothing later. `type` has no meaning on this platform. A sound
// whose memory cannot be had fails to load like a damaged one.
SoundHandle LoadSoundFile(const char* path, int buffers, int /*type*/) {
  try {
    std::vector<uint8_t> file;
    std::vector<int16_t> pcm;
    if (!ReadWholeFile(path, file) || !platform::DecodeOgg(file.data(), file.size(), pcm)) {
      return -1;
    }
    return platform::AddSound(std::move(pcm), buffers);
  } catch (const std::bad_alloc&) {
    NoteLoadFailure(LoadFailure::kTooLarge);
    return -1;
  }
}

}  // namespace kit
