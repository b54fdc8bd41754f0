// Writes short valid Ogg streams as the decoder fuzzer's starting corpus: random bytes alone never
// get past the Ogg page sync.
#include <cstdio>
#include <string>

#include "../ogg_maker.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  struct Seed {
    int channels;
    long rate;
  };
  for (Seed seed : {Seed{1, 22050}, Seed{2, 44100}, Seed{3, 8000}}) {
    std::vector<uint8_t> ogg = MakeOggTone(seed.channels, seed.rate, 300, 0.5);
    std::string path = std::string(argv[1]) + "/seed-" + std::to_string(seed.channels) + ".ogg";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(ogg.data(), 1, ogg.size(), out) != ogg.size()) return 1;
    std::fclose(out);
  }
  return 0;
}
