/*
 * Draws the fighter and system picture sets from their sources and either returns them as Picture
 * lists or writes them as PNG files through datagen::Output. WriteAll loads every figure and pose
 * list first, builds one write task per pose and one effects task per fighter and palette, and
 * runs them on a small pool via RunTasks. Stem sets for each output folder are collected before
 * any task runs, and stale PNGs are removed only after every task has finished without throwing.
 * ContactSheet lays any picture list out as a labelled grid.
 */
#include "generate.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "effects.h"
#include "font.h"
#include "output.h"
#include "render.h"

namespace art {
namespace fs = std::filesystem;

// Each name is both the source subfolder under the content dir and the output folder name.
const char* const kFighters[3] = {"Nerevi", "Velka", "Qoru"};

namespace {

// Shared content supplies the glyphs for sheet labels and is passed to every effect drawing call.
datagen::Content Shared(const std::string& contentDir) { return datagen::LoadContent(contentDir + "/shared"); }

// Runs the tasks on a few threads; the first failure is rethrown once all threads stopped.
void RunTasks(const std::vector<std::function<void()>>& tasks, int threads) {
  // Workers take task indices from this atomic counter, so each task is run by at most one thread.
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::exception_ptr failure;
  auto worker = [&] {
    // After a failure, next is set to tasks.size(), so no new task starts; tasks already running
    // still finish.
    for (size_t i = next++; i < tasks.size(); i = next++) {
      try {
        tasks[i]();
      } catch (...) {
        std::lock_guard<std::mutex> g(lock);
        // Only the first exception is kept; later ones are dropped.
        if (!failure) failure = std::current_exception();
        next = tasks.size();
      }
    }
  };
  std::vector<std::thread> pool;
  // A thread count below 1 still starts one worker.
  for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(worker);
  // All workers are joined before rethrowing, because they refer to this function's locals.
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

// Pictures a source no longer names would otherwise linger in the palette folders.
void RemoveStale(const fs::path& dir, const std::set<std::string>& keep) {
  if (!fs::is_directory(dir)) return;
  // Only .png files are removed, and only those whose stem is not kept; other files are left
  // alone.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".png" && !keep.count(e.path().stem().string())) fs::remove(e.path());
}

// Two pictures with one stem would be written to the same file, so a duplicate is an error.
void CheckUnique(const std::vector<Picture>& pics, const std::string& where) {
  std::set<std::string> seen;
  for (const Picture& p : pics)
    if (!seen.insert(p.stem).second) throw std::runtime_error(where + ": picture \"" + p.stem + "\" is drawn twice");
}

}  // namespace

std::vector<Picture> FighterPictures(const std::string& contentDir, const std::string& name, int palette) {
  std::string dir = contentDir + "/" + name;
  Figure fig = LoadFigure(dir + "/figure.toml");
  std::vector<Picture> out;
  // Poses come first, in file order, then the effects.
  for (const Pose& pose : LoadPoses(dir + "/poses.toml")) out.push_back({pose.stem, pose.desc, DrawPose(fig, pose, palette)});
  for (Picture& p : FighterEffects(Shared(contentDir), fig, palette)) out.push_back(std::move(p));
  CheckUnique(out, dir);
  return out;
}

std::vector<Picture> SystemPictures(const std::string& contentDir) {
  auto out = SystemEffects(Shared(contentDir), contentDir + "/System/effects.toml");
  CheckUnique(out, contentDir + "/System");
  return out;
}

int WriteAll(const std::string& contentDir, const std::string& outDir, int threads) {
  datagen::Content shared = Shared(contentDir);
  std::vector<Figure> figures;
  std::vector<std::vector<Pose>> poses;
  // Everything is loaded before any task exists, so a broken source fails before anything is
  // written. The tasks refer to these vectors' elements, so the vectors must not change once the
  // tasks are built.
  for (const char* name : kFighters) {
    std::string dir = contentDir + "/" + name;
    figures.push_back(LoadFigure(dir + "/figure.toml"));
    poses.push_back(LoadPoses(dir + "/poses.toml"));
  }
  datagen::Output out(outDir);
  std::vector<std::function<void()>> tasks;
  std::map<std::string, std::set<std::string>> keep;
  for (size_t f = 0; f < figures.size(); ++f) {
    for (int pal = 0; pal < 2; ++pal) {
      std::string folder = std::string(kFighters[f]) + "/" + std::to_string(pal);
      for (const Pose& pose : poses[f]) {
        // pose and folder are copied into the task; figures and out are referenced and outlive
        // RunTasks.
        tasks.push_back([&, f, pal, folder, pose] { out.Png(folder + "/" + pose.stem + ".png", DrawPose(figures[f], pose, pal)); });
        keep[folder].insert(pose.stem);
      }
      // Effect stems go into the same keep set as pose stems, so a pose named like an effect is
      // rejected before any write.
      for (const std::string& stem : FighterEffectStems(kFighters[f]))
        if (!keep[folder].insert(stem).second)
          throw std::runtime_error(contentDir + "/" + kFighters[f] + "/poses.toml: pose \"" + stem + "\" has the name of an effect");
      // One task draws all effects of a fighter in one palette, because FighterEffects returns
      // them together.
      tasks.push_back([&, f, pal, folder] {
        for (const Picture& p : FighterEffects(shared, figures[f], pal)) out.Png(folder + "/" + p.stem + ".png", p.image);
      });
    }
  }
  // System pictures are drawn here on the calling thread; their tasks only write them, referring
  // to elements of sys.
  std::vector<Picture> sys = SystemPictures(contentDir);
  for (const Picture& p : sys) {
    keep["System/0"].insert(p.stem);
    tasks.push_back([&out, &p] { out.Png("System/0/" + p.stem + ".png", p.image); });
  }
  RunTasks(tasks, threads);
  // Reached only if no task threw, because RunTasks rethrows the first failure.
  for (const auto& [folder, stems] : keep) RemoveStale(fs::path(outDir) / folder, stems);
  return out.FilesWritten();
}

Image ContactSheet(const std::string& contentDir, const std::vector<Picture>& pictures, int columns, float scale) {
  datagen::Content shared = Shared(contentDir);
  // Cells fit the usual picture (a fighter's canvas); wider banners are shrunk into them.
  int cellW = 0, cellH = 0;
  for (const Picture& p : pictures) {
    // Pictures wider than 600 px do not size the cells; fit shrinks them later.
    if (p.image.w > 600) continue;
    cellW = std::max(cellW, int(p.image.w * scale));
    cellH = std::max(cellH, int(p.image.h * scale));
  }
  // The +8 leaves a 4 px margin on each side, and the +22 leaves a strip for the label; every cell
  // is at least 40 px before these margins.
  cellW = std::max(cellW, 40) + 8;
  cellH = std::max(cellH, 40) + 22;
  // Clamped to between 1 and the picture count; for example, 10 columns with 3 pictures gives 3,
  // and no pictures gives 1.
  columns = std::max(1, std::min(columns, int(pictures.size())));
  // Rounds up; for example, 13 pictures in 6 columns gives 3 rows.
  int rows = int((pictures.size() + size_t(columns) - 1) / size_t(columns));
  Image sheet(columns * cellW, std::max(1, rows) * cellH);
  sheet.Fill(datagen::Hex(0x3a3f55));
  datagen::TextStyle st;
  st.unit = 0.9f;
  st.halfWidth = 0.8f;
  st.rimWidth = 0;
  st.fill = datagen::Solid(datagen::Hex(0xfffaf0));
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Image& img = pictures[i].image;
    int cx = int(i % size_t(columns)) * cellW, cy = int(i / size_t(columns)) * cellH;
    // fit never exceeds scale. For example, an 800 px banner at scale 0.5 in a 208 px cell gets
    // fit 200/800 = 0.25.
    float fit = std::min({scale, float(cellW - 8) / float(img.w), float(cellH - 22) / float(img.h)});
    int w = std::max(1, int(img.w * fit)), h = std::max(1, int(img.h * fit));
    datagen::Fill(sheet, datagen::Rect(float(cx + 2), float(cy + 2), float(cx + cellW - 2), float(cy + cellH - 2)),
                  datagen::Solid(datagen::Hex(0x6a7088)));
    // Centred horizontally and bottom-aligned just above the label strip.
    int px = cx + (cellW - w) / 2, py = cy + 4 + (cellH - 22 - h);
    datagen::Fill(sheet, datagen::Rect(float(px), float(py), float(px + w), float(py + h)), datagen::Solid(datagen::Hex(0x7c829a)));
    sheet.Paste(img.Resized(w, h), px, py);
    datagen::DrawTextCentred(sheet, shared.glyphs, pictures[i].stem, float(cx + cellW / 2), float(cy + cellH - 16), st);
  }
  return sheet;
}

}  // namespace art
