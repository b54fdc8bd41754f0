// Plain disk files beneath the archive layer. Reads complete at once, so a file is always idle;
// the read-ahead and asynchronous requests of the callers are served synchronously.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <string>

#include "disk_path.h"
#include "kit/disk.h"

namespace kit {

struct DiskFile {
  int descriptor;
  int64_t position;
  int atEnd;  // -1 once a read reached the end; a seek clears it
};

int OpenRegularDescriptor(const char* path, int flags) {
  // Without O_NONBLOCK a FIFO in place of a file would hold the open until some writer came; the
  // reads and writes of a regular file ignore the flag.
  const int descriptor = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) return -1;
  struct stat st{};
  if (fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode)) return descriptor;
  close(descriptor);
  errno = EINVAL;
  return -1;
}

std::FILE* OpenRegularStream(const char* path, const char* mode) {
  const int flags = mode[0] == 'w' ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
  const int descriptor = OpenRegularDescriptor(path, flags);
  if (descriptor < 0) return nullptr;
  std::FILE* stream = fdopen(descriptor, mode);
  if (!stream) close(descriptor);
  return stream;
}

DiskFile* DiskFileOpen(const char* path, int readAhead, int third, int async) {
  (void)readAhead;
  (void)third;
  (void)async;
  std::string resolved;
  if (!ResolveDiskPath(path, resolved, LastComponent::MustExist)) return nullptr;
  const int descriptor = OpenRegularDescriptor(resolved.c_str(), O_RDONLY);
  if (descriptor < 0) return nullptr;
  DiskFile* file = new (std::nothrow) DiskFile{descriptor, 0, 0};
  if (!file) close(descriptor);
  return file;
}

int DiskFileClose(DiskFile* file) {
  if (!file) return -1;
  const int result = close(file->descriptor);
  delete file;
  return result == 0 ? 0 : -1;
}

int64_t DiskFileTell(DiskFile* file) { return file ? file->position : -1; }

int DiskFileSeek(DiskFile* file, int64_t offset, int origin) {
  if (!file) return -1;
  int64_t base = 0;
  if (origin == 1) {
    base = file->position;
  } else if (origin == 2) {
    struct stat st{};
    if (fstat(file->descriptor, &st) != 0) return -1;
    base = st.st_size;
  } else if (origin != 0) {
    return -1;
  }
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
  file->position = base + offset;
  file->atEnd = 0;
  return 0;
}

// Like fread: the position moves by every byte read, the result counts whole elements.
int64_t DiskFileRead(void* buffer, size_t elementSize, size_t count, DiskFile* file) {
  if (!file || (!buffer && elementSize && count)) return -1;
  if (elementSize == 0 || count == 0) return 0;
  if (count > SIZE_MAX / elementSize) return -1;
  const size_t wanted = elementSize * count;
  size_t got = 0;
  while (got < wanted) {
    const ssize_t n = pread(file->descriptor, static_cast<char*>(buffer) + got, wanted - got,
                            static_cast<off_t>(file->position + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  file->position += static_cast<int64_t>(got);
  if (got < wanted) file->atEnd = -1;
  return static_cast<int64_t>(got / elementSize);
}

int DiskFileAtEnd(DiskFile* file) { return file ? file->atEnd : -1; }

int DiskFileIdle(DiskFile* file) { return file ? 1 : -1; }

}  // namespace kit
