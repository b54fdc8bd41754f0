// Writing archives from a folder.
#pragma once
#include <string>

namespace pac {

enum class KeyMode { kKeyString, kNoKey, kPlain };

struct PackOptions {
  KeyMode keyMode = KeyMode::kKeyString;
  std::string keyString;
  int version = 3;
  bool store = false;  // never compress
};

// Packs the contents of sourceDir as the archive's root. False with a message on failure.
bool PackFolder(const std::string& sourceDir, const std::string& archivePath,
                const PackOptions& options, std::string* error);

}  // namespace pac
