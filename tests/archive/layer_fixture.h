// A temporary data root, made the current directory, with the archive layer started on it.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "archive/archive.h"
#include "pack.h"

namespace archive_test {

using Bytes = std::vector<uint8_t>;

Bytes TestBytes(size_t size, uint32_t seed);
Bytes ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const Bytes& bytes);
void WriteHostFile(const std::string& path, const std::string& text);

// Options that pack with the key string the fixture hands to the layer.
pac::PackOptions TestKey();

// Packs folder into folder + ".pac" (or archivePath when given) with options.
void PackFolder(const std::string& folder, const pac::PackOptions& options = TestKey(),
                const std::string& archivePath = "");

class LayerTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Reads a whole file through the layer's open, read and close; false when it does not open.
  bool ReadThroughLayer(const std::string& path, Bytes* out);
  // Every name a layer search reports, in order.
  std::vector<std::string> Search(const std::string& pattern);
  int ReferencesOf(int slot) const;

  std::string root_;      // absolute host path of the temporary root
  std::string savedDir_;
};

}  // namespace archive_test
