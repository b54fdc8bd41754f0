// The current directory and path splitting as the Windows calls of the game and the archive
// layer expect them. The archive routing needs a drive letter, so "/" is presented as "Z:\".
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "disk_path.h"
#include "kit/win32.h"

namespace kit {
namespace {

// The output sizes of the original call; callers' buffers are at least this large.
constexpr size_t kDriveSize = 3;
constexpr size_t kPartSize = 256;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void CopyCut(char* out, size_t outSize, const char* from, size_t length) {
  if (!out) return;
  if (length > outSize - 1) length = outSize - 1;
  std::memcpy(out, from, length);
  out[length] = '\0';
}

}  // namespace

int GetCurrentDirectoryA(int size, char* buffer) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return 0;
  std::string windowsForm = "Z:";
  windowsForm += cwd;
  for (char& c : windowsForm) {
    if (c == '/') c = '\\';
  }
  const auto length = static_cast<int>(windowsForm.size());
  if (!buffer || size <= length) {
    if (buffer && size > 0) buffer[0] = '\0';
    return length + 1;
  }
  std::memcpy(buffer, windowsForm.c_str(), windowsForm.size() + 1);
  return length;
}

int SetCurrentDirectoryA(const char* path) {
  std::string resolved;
  if (!ResolveDiskPath(path, resolved, LastComponent::MustExist)) return 0;
  return chdir(resolved.c_str()) == 0 ? 1 : 0;
}

// Linux names are UTF-8, whose bytes never look like separators or dots, so plain bytes are split.
void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (!path) path = "";
  const char* rest = path;
  if (path[0] != '\0' && path[1] == ':') rest += 2;
  CopyCut(drive, kDriveSize, path, static_cast<size_t>(rest - path));
  const char* title = rest;
  for (const char* c = rest; *c; ++c) {
    if (IsSeparator(*c)) title = c + 1;
  }
  CopyCut(dir, kPartSize, rest, static_cast<size_t>(title - rest));
  const char* dot = std::strrchr(title, '.');
  const char* end = title + std::strlen(title);
  if (!dot) dot = end;
  CopyCut(fname, kPartSize, title, static_cast<size_t>(dot - title));
  CopyCut(ext, kPartSize, dot, static_cast<size_t>(end - dot));
}

}  // namespace kit
