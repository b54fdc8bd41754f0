// Writing the data files. Every file is written under a temporary name beside its final one and
// renamed into place, so an interrupted run never leaves a partial file the game could open.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace datagen {

// The data root being written; paths handed to the writers are relative to it. Safe to use
// from several threads at once.
class Output {
 public:
  explicit Output(std::string root) : root_(std::move(root)) {}
  const std::string& Root() const { return root_; }
  void Dir(const std::string& rel) const;
  void Bytes(const std::string& rel, const std::vector<uint8_t>& data);
  void Text(const std::string& rel, const std::string& text);
  void Png(const std::string& rel, const Image& img);
  // Mono or interleaved stereo samples in -1..1 at 44100 Hz.
  void Ogg(const std::string& rel, const std::vector<float>& samples, int channels);
  int FilesWritten() const { return written_; }

 private:
  std::string root_;
  std::atomic<int> written_ = 0;
};

std::vector<uint8_t> EncodePng(const Image& img);
std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, uint32_t serial);

}  // namespace datagen
