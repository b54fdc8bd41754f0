// Windows-style wildcard matching, shared by the disk search and its tests.
#pragma once

namespace kit {

// Case-insensitive "*" and "?" with the DOS rules of the original platform: "*.*" matches every
// name, a "?" before a dot or at the end may match nothing, a pattern ending in "." matches names
// without an extension, and ".*" at the end may match nothing.
bool WindowsWildcardMatch(const char* pattern, const char* name);

}  // namespace kit
