#include "read_layer.h"
#include "archive/archive.h"
#include "kit/files.h"

namespace pac {

const char* const kGameKeyString = KORVANE_ARCHIVE_KEY;

void StartReadLayer(const ReadOptions& options) {
  archive::InitArchiveState();
  kit::InstallFileAccessTable(archive::ArchiveFileAccessTable());
  kit::SetArchiveExtension(options.extension.c_str());
  kit::SetArchiveKey(options.noKey ? nullptr : options.keyString.c_str());
}

void StopReadLayer() { archive::EndArchives(); }

// A path inside the folder routes to that very archive only when the rest of the path is its
// inner name; an archive further up would leave the folder's name in front.
bool ArchiveCovers(const std::string& folder) {
  char inner[archive::kPathSize];
  int slot = archive::RouteToArchive((folder + "/x").c_str(), inner);
  if (slot < 0) return false;
  archive::ReleaseArchiveReference(slot);
  return inner[0] == 'X' && inner[1] == 0;
}

}  // namespace pac
