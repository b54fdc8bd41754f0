// Reading as the game does: the platform's file layer with the archive layer beneath it, so a
// path under a folder that has an archive is served from the archive and others from disk.
#pragma once
#include <string>

namespace pac {

// The key string the game hands to the archive layer in this build.
extern const char* const kGameKeyString;

struct ReadOptions {
  bool noKey = false;  // the key of no key string
  std::string keyString = kGameKeyString;
  std::string extension = "pac";
};

// Starts the archive layer with these settings and installs its operations as the platform's
// file table. Call StopReadLayer before starting it again.
void StartReadLayer(const ReadOptions& options);
// Closes every archive the layer keeps open, so one rewritten since is read afresh.
void StopReadLayer();

// True when an archive beside folder ("grp" for "grp.pac") opens with the layer's settings.
bool ArchiveCovers(const std::string& folder);

}  // namespace pac
