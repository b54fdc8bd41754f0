// korvane-datagen CONTENT_DIR OUT_DIR: writes the game's sample data root (settings, pictures,
// sounds and music) from the readable sources in CONTENT_DIR. Deterministic: the same sources
// always give byte-identical files. With --preview it composes mock-ups of the screens from a
// written data root instead, to look at the art.
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <vector>

#include <string>

#include "art.h"
#include "preview.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--preview") {
    try {
      return datagen::WritePreview(argv[2], argv[3]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "korvane-datagen: %s\n", e.what());
      return 1;
    }
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: korvane-datagen CONTENT_DIR OUT_DIR\n       korvane-datagen --preview DATA_DIR OUT_DIR\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  try {
    datagen::Content content = datagen::LoadContent(argv[1]);
    datagen::Output out(argv[2]);
    using Step = void (*)(datagen::Output&, const datagen::Content&);
    // The groups share nothing but the read-only sources, so they run side by side.
    std::vector<std::future<void>> running;
    for (Step step : {datagen::WriteMusic, datagen::WriteStage, datagen::WriteVsDemo, datagen::WriteWinner,
                      datagen::WriteSelect, datagen::WriteHud, datagen::WriteFont, datagen::WriteSounds,
                      datagen::WriteSettings})
      running.push_back(std::async(std::launch::async, step, std::ref(out), std::cref(content)));
    for (auto& r : running) r.get();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("korvane-datagen: %d files in %s (%.0f ms)\n", out.FilesWritten(), argv[2], ms);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvane-datagen: %s\n", e.what());
    return 1;
  }
  return 0;
}
