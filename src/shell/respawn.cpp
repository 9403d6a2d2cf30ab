// Starting further processes of this program (a game per process, the
// library in its own) and choosing a ROM file.
#include <SDL2/SDL.h>
#include <limits.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "shared/program_name.h"
#include "shell/launcher.h"
#include "shell/modal.h"
#include "shell/shell_texts.h"

namespace {

constexpr const char* TEXT_SPAWN_FAILED =
    "The game window could not be started: %s could not be run. Check that the program's file is still in "
    "place and may be run, then try again.";
constexpr const char* FILE_BROWSER = "xdg-open";

constexpr const char* ROM_PICKER_TITLE = "Open a Fire Emblem ROM";
constexpr const char* ROM_PICKER_FILTERS[] = {
    "Game Boy Advance ROMs (*.gba) | *.[gG][bB][aA]",
    "All files (*.*) | *",
    nullptr,
};

// Started processes not yet reaped. SDL reaps only what it starts itself,
// so every child is waited for by its own pid.
struct Child {
  pid_t pid;
  std::string folder;  // for a file browser: the folder it was asked to open
};
std::vector<Child> children;
// Folders whose file browser ended in failure, not yet told.
std::deque<std::string> unopened;

}  // namespace

int launcher_spawn(SDL_Window* owner, const char* rom, int resume) {
  char program[PATH_MAX];
  if (!platform_desktop()->executable_path(program, sizeof program)) return 0;
  // A game that cannot start tells so in a box over the window it was
  // started from, where a click does not bury it.
  const std::vector<std::string> words =
      rom ? launcher_desktop_words(program, rom, resume, platform_window_x11_id(owner)) : std::vector<std::string>{program};
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  const pid_t pid = platform_desktop()->spawn(argv.data());
  if (pid < 0) {
    std::vector<char> text(std::strlen(TEXT_SPAWN_FAILED) + std::strlen(program) + 1);
    std::snprintf(text.data(), text.size(), TEXT_SPAWN_FAILED, program);
    shell_show_box(owner, PLATFORM_BOX_ERROR, PROGRAM_NAME, text.data());
    return 0;
  }
  children.push_back(Child{pid, {}});
  return 1;
}

int launcher_open_folder(const char* folder) {
  if (!folder) return 0;
  const char* argv[] = {FILE_BROWSER, folder, nullptr};
  const pid_t pid = platform_spawn_process(argv, 1, -1, -1);
  if (pid <= 0) return 0;
  children.push_back(Child{pid, folder});
  return 1;
}

int launcher_reap_children() {
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](const Child& child) {
                                  int succeeded = 1;
                                  if (!platform_reap(child.pid, &succeeded)) return false;
                                  if (!succeeded && !child.folder.empty()) unopened.push_back(child.folder);
                                  return true;
                                }),
                 children.end());
  return static_cast<int>(children.size());
}

char* launcher_take_unopened_folder() {
  if (unopened.empty()) return nullptr;
  char* folder = strdup(unopened.front().c_str());
  unopened.pop_front();
  return folder;
}

char* launcher_pick_rom(SDL_Window* owner, int* cancelled) {
  int ignored = 0;
  if (!cancelled) cancelled = &ignored;
  *cancelled = 0;
  char* path = nullptr;
  const PlatformPickResult result = shell_pick_file({owner, ROM_PICKER_TITLE, ROM_PICKER_FILTERS, 0}, &path);
  if (result == PLATFORM_PICK_CHOSEN && path) return path;
  std::free(path);
  if (result == PLATFORM_PICK_CANCELLED) {
    *cancelled = 1;
    return nullptr;
  }
  shell_show_box(owner, PLATFORM_BOX_ERROR, SHELL_PICKER_TITLE,
                 result == PLATFORM_PICK_UNAVAILABLE ? SHELL_TEXT_NO_CHOOSER : SHELL_TEXT_PICKER_FAILED);
  return nullptr;
}
