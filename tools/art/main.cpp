// korvane-art CONTENT_DIR OUT_DIR
//   draws every frame picture of the fighters (both palettes) and of the system set from the
//   readable sources in CONTENT_DIR into OUT_DIR/<Name>/<palette>/<stem>.png.
// korvane-art sheet CONTENT_DIR OUT.png [Name|System] [palette] [scale] [stem,stem...]
//   a contact sheet of every picture of one set (all three fighters when no name is given), or
//   of the listed stems only.
// korvane-art list CONTENT_DIR Name|System
//   every stem of a set with its picture size and description.
// Deterministic: the same sources always give byte-identical pictures.
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "generate.h"
#include "output.h"

namespace {

std::vector<art::Picture> SetPictures(const std::string& content, const std::string& name, int palette) {
  if (name == "System") return art::SystemPictures(content);
  std::vector<art::Picture> pics;
  for (const char* fighter : art::kFighters) {
    if (!name.empty() && name != fighter) continue;
    for (auto& p : art::FighterPictures(content, fighter, palette)) pics.push_back(std::move(p));
  }
  if (pics.empty()) throw std::runtime_error("no set named " + name);
  return pics;
}

// The stems of a set with their descriptions, for whoever writes the motions.
int List(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: korvane-art list CONTENT_DIR Name|System\n");
    return 2;
  }
  for (const art::Picture& p : SetPictures(argv[2], argv[3], 0))
    std::printf("%-15s %4d x %-4d %s\n", p.stem.c_str(), p.image.w, p.image.h, p.desc.c_str());
  return 0;
}

int Sheet(int argc, char** argv) {
  if (argc < 4 || argc > 8) {
    std::fprintf(stderr, "usage: korvane-art sheet CONTENT_DIR OUT.png [Name|System] [palette] [scale] [stems]\n");
    return 2;
  }
  std::string content = argv[2];
  int palette = argc >= 6 ? std::stoi(argv[5]) : 0;
  float scale = argc >= 7 ? std::stof(argv[6]) : 0.5f;
  std::vector<art::Picture> pics = SetPictures(content, argc >= 5 ? argv[4] : "", palette);
  if (argc == 8) {
    std::string wanted = "," + std::string(argv[7]) + ",";
    std::erase_if(pics, [&](const art::Picture& p) { return wanted.find("," + p.stem + ",") == std::string::npos; });
  }
  if (pics.empty()) throw std::runtime_error("no picture matches " + std::string(argv[7]));
  datagen::Image sheet = art::ContactSheet(content, pics, scale >= 0.75f ? 6 : 10, scale);
  datagen::Output(".").Png(argv[3], sheet);
  std::printf("korvane-art: %zu pictures on %s (%d x %d)\n", pics.size(), argv[3], sheet.w, sheet.h);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 2 && std::string(argv[1]) == "sheet") return Sheet(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "list") return List(argc, argv);
    if (argc != 3) {
      std::fprintf(stderr, "usage: korvane-art CONTENT_DIR OUT_DIR\n       korvane-art sheet CONTENT_DIR OUT.png [Name|System] [palette] [scale] [stems]\n"
                           "       korvane-art list CONTENT_DIR Name|System\n");
      return 2;
    }
    auto start = std::chrono::steady_clock::now();
    int threads = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    int written = art::WriteAll(argv[1], argv[2], threads);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("korvane-art: %d pictures in %s (%.0f ms on %d threads)\n", written, argv[2], ms, threads);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvane-art: %s\n", e.what());
    return 1;
  }
  return 0;
}
