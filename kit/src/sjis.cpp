// Shift-JIS aware helpers for the archive layer's path code: the second byte of a two-byte
// character may look like "\" or a letter and must not be taken for one.
#include "archive/format.h"
#include "kit/disk.h"

namespace kit {

using archive::IsSjisLead;

const char* SjisFindChar(const char* text, int ch) {
  if (!text) return nullptr;
  const char wanted = static_cast<char>(ch);
  for (const char* c = text;; ++c) {
    if (*c == wanted) return c;
    if (*c == '\0') return nullptr;
    if (IsSjisLead(static_cast<uint8_t>(*c))) {
      if (c[1] == '\0') return wanted == '\0' ? c + 1 : nullptr;
      ++c;
    }
  }
}

void SjisUpperCase(char* text) {
  if (!text) return;
  for (char* c = text; *c; ++c) {
    if (IsSjisLead(static_cast<uint8_t>(*c))) {
      if (c[1] == '\0') return;
      ++c;
    } else if (*c >= 'a' && *c <= 'z') {
      *c = static_cast<char>(*c - 'a' + 'A');
    }
  }
}

}  // namespace kit
