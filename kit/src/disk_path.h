// Turning the game's Windows-shaped paths into Linux paths, shared by the disk layer and the
// Windows stand-ins.
#pragma once
#include <string>

namespace kit {

enum class LastComponent { MustExist, MayBeMissing };

// Resolves "Z:\a\b" (Z: is "/"), "/a/b", "\a\b" and relative paths against the current directory.
// "\" and "/" both separate, "." and ".." are applied by text as Windows does, and every component
// is matched case-insensitively, the exact name first. A "\" that is the second byte of a
// Shift-JIS pair belongs to its name; only when such a path names nothing is it read again with
// that byte as a separator, as a UTF-8 folder name seen through the drive form needs. With
// MayBeMissing a last component that is not found is kept as given (for files about to be
// created). Other drives and network paths fail.
bool ResolveDiskPath(const char* path, std::string& out, LastComponent last);

// 2 when `c` starts a Shift-JIS pair, else 1. "/" never ends a pair: no Linux name holds it.
int PathCharLength(const char* c);

// ASCII case-insensitive equality, as the file system of the original platform compares names.
bool SameNameIgnoringCase(const char* a, const char* b);

// open(2) on a Linux path that keeps the descriptor only for a regular file. It never waits for a
// FIFO's other end; -1 otherwise, with errno ENOENT only when nothing has the name.
int OpenRegularDescriptor(const char* path, int flags);

// Forgets every cached directory listing.
void ForgetDirectoryListings();

}  // namespace kit
