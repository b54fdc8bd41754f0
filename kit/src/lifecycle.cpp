// Start and end of the layer, the settings made before the start, and the full-screen question.
#include "lifecycle.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "file_read.h"
#include "headless.h"
#include "trace_file.h"
#include "kit/window.h"

namespace kit {
namespace platform {
namespace {

// State shared by KitInit and KitShutdown. The title names both the lock and the window. `running`
// rejects a second start or a stop without a start. `sdlStarted` lets StopDevices call SDL_Quit
// only after SDL_Init succeeded. `lockFd` is -1 while no lock is held.
struct Life {
  std::string title = "Korvane";
  bool running = false;
  bool sdlStarted = false;
  int lockFd = -1;
};

Life& TheLife() {
  static Life life;
  return life;
}

// Slashes become '_' so the title stays a single path component, and an unset or empty
// XDG_RUNTIME_DIR falls back to /tmp. For example, title "A/B" with XDG_RUNTIME_DIR=/run/user/5
// gives "/run/user/5/A_B.lock".
std::string LockPath(const std::string& title) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string name = title;
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  return std::string(runtime && *runtime ? runtime : "/tmp") + "/" + name + ".lock";
}

// One running copy per title: an exclusive lock that the system drops when the process ends.
bool TakeLock(Life& life) {
  // The lock is named from the title at KitInit time, so only a SetWindowTitle made before KitInit
  // changes which copies exclude each other.
  std::string path = LockPath(life.title);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "korvane: cannot open the lock %s\n", path.c_str());
    return false;
  }
  // LOCK_NB makes a second copy fail at once instead of waiting for the first to exit. The
  // descriptor is closed so the failed attempt holds nothing.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    std::fprintf(stderr, "korvane: another copy is running\n");
    close(fd);
    return false;
  }
  life.lockFd = fd;
  return true;
}

void ReleaseLock(Life& life) {
  if (life.lockFd >= 0) close(life.lockFd);
  life.lockFd = -1;
}

bool StartSdl(Life& life, bool& audio) {
  // Lets joystick input keep arriving while the window lacks focus, which SetRunWhenInactive
  // relies on.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "korvane: cannot start SDL: %s\n", SDL_GetError());
    return false;
  }
  // This is set before the window opens, so a failed WindowOpen still gets SDL_Quit from
  // StopDevices.
  life.sdlStarted = true;
  // Missing audio is not fatal: the flag only tells MixerStart whether to use a device.
  audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!audio) std::fprintf(stderr, "korvane: no sound: %s\n", SDL_GetError());
  return WindowOpen(life.title.c_str());
}

// Also runs after a StartDevices that failed part way, so each stop step is called whether or not
// its start happened.
void StopDevices(Life& life) {
  MixerStop();
  InputStop();
  WindowClose();
  if (life.sdlStarted) SDL_Quit();
  life.sdlStarted = false;
}

bool StartDevices(Life& life, const headless::Settings& settings) {
  if (!settings.captureDir.empty()) mkdir(settings.captureDir.c_str(), 0755);
  bool audio = false;
  // Headless runs skip SDL entirely: input starts without devices and the mixer without a device.
  if (!settings.headless && !StartSdl(life, audio)) return false;
  InputStart(!settings.headless);
  if (!MixerStart(audio, settings.audioDump)) {
    std::fprintf(stderr, "korvane: KORVANE_AUDIO_DUMP: cannot write %s\n",
                 settings.audioDump.c_str());
    return false;
  }
  return true;
}

}  // namespace
}  // namespace platform

int SetWindowTitle(const char* utf8) {
  if (!utf8) return -1;
  platform::TheLife().title = utf8;
  platform::WindowSetTitle(utf8);
  return 0;
}

// Only the fixed kScreenWidth by kScreenHeight mode is accepted; the other two arguments are
// ignored.
int SetScreenMode(int width, int height, int, int) {
  return width == kScreenWidth && height == kScreenHeight ? 0 : -1;
}

int SetLogFileEnabled(int) { return 0; }
int SelectHardwareRendering(int) { return 0; }
// The game never pauses on its own: joypad events arrive in the background too.
int SetRunWhenInactive(int) { return 0; }

// The steps run in order: settings, lock, clock, window state, devices, file layer, trace. A
// device failure undoes the devices and the lock. A trace failure only prints a warning.
int KitInit() {
  platform::Life& life = platform::TheLife();
  if (life.running) return -1;
  headless::Settings settings;
  std::string error;
  if (!headless::LoadSettings(settings, error)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    return -1;
  }
  if (!settings.lockOff && !platform::TakeLock(life)) return -1;
  headless::SetCurrent(std::move(settings));
  platform::ClockStart(headless::Current().virtualClock);
  platform::WindowReset();
  if (!platform::StartDevices(life, headless::Current())) {
    platform::StopDevices(life);
    platform::ReleaseLock(life);
    return -1;
  }
  FileLayerStart();
  if (!platform::TraceStart()) std::fprintf(stderr, "korvane: KORVANE_TRACE: cannot open the file\n");
  life.running = true;
  return 0;
}

// Undoes KitInit roughly in reverse, and returns -1 when the layer never started.
int KitShutdown() {
  platform::Life& life = platform::TheLife();
  if (!life.running) return -1;
  FileLayerStop();
  platform::TraceStop();
  platform::StopDevices(life);
  platform::ReleaseLock(life);
  life.running = false;
  return 0;
}

// Before the layer starts, so the box stands on its own on the desktop. When it cannot be shown
// the answer is "not No", as on the system the game was made for.
int AskYesNo(const char* textUtf8, const char* captionUtf8) {
  int answer = headless::ScreenAnswer();
  // A non-negative screen answer is a preset reply (nonzero means Yes), so no box is shown.
  if (answer >= 0) return answer ? kIdYes : kIdNo;
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "はい"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdNo, "いいえ"},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                               nullptr,
                               captionUtf8,
                               textUtf8,
                               2,
                               buttons,
                               nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
  return pressed;
}

}  // namespace kit
