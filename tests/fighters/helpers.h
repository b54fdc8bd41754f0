// Scratch set folders for the fighter data tests.
#pragma once
#include <filesystem>
#include <string>

#include "fighter_data.h"

namespace fighters_test {

// A fresh empty folder under the system's temporary folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

// The folder of a real content set.
std::string ContentDir(const std::string& name);

// A small but complete fighter source: a standing motion and one attack, plus commands and rules.
extern const char* kFighterToml;
extern const char* kMotionsToml;
extern const char* kCommandsToml;
extern const char* kAiToml;

}  // namespace fighters_test
