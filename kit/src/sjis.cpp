// Shift-JIS aware helpers for the archive layer's path code: the second byte of a two-byte
// character may look like "\" or a letter and must not be taken for one.
#include "kit/disk.h"

namespace kit {
namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

const char* SjisFindChar(const char* text, int ch) {
  if (!text) return nullptr;
  const char wanted = static_cast<char>(ch);
  for (const char* c = text;; ++c) {
    if (*c == wanted) return c;
    if (*c == '\0') return nullptr;
    if (IsLeadByte(static_cast<unsigned char>(*c))) {
      if (c[1] == '\0') return wanted == '\0' ? c + 1 : nullptr;
      ++c;
    }
  }
}

void SjisUpperCase(char* text) {
  if (!text) return;
  for (char* c = text; *c; ++c) {
    if (IsLeadByte(static_cast<unsigned char>(*c))) {
      if (c[1] == '\0') return;
      ++c;
    } else if (*c >= 'a' && *c <= 'z') {
      *c = static_cast<char>(*c - 'a' + 'A');
    }
  }
}

}  // namespace kit
