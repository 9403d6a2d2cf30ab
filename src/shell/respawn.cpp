// Starting further processes of this program (a game per process, the
// library in its own) and choosing a ROM file.
#include <SDL2/SDL.h>
#include <limits.h>

#include <algorithm>
#include <vector>

#include "platform/desktop.h"
#include "shell/launcher.h"
#include "shell/modal.h"

namespace {

constexpr const char* BOX_TITLE = "Vantorin";
constexpr const char* TEXT_SPAWN_FAILED =
    "The game window could not be started. Extract the complete ZIP and try again.";
constexpr const char* PICKER_TITLE = "Open ROM";
constexpr const char* TEXT_PICKER_FAILED = "The ROM picker could not open or read the selected path. Please try again.";

// The chooser, one argument per option.
constexpr const char* ROM_PICKER_ARGV[] = {
    "zenity",
    "--file-selection",
    "--title=Open a Fire Emblem ROM",
    "--file-filter=Game Boy Advance ROMs (*.gba) | *.[gG][bB][aA]",
    "--file-filter=All files (*.*) | *",
    nullptr,
};

// Started processes not yet reaped. SDL reaps only what it starts itself,
// so every child is waited for by its own pid.
std::vector<pid_t> children;

int modal_wait_turn(void* context) { return shell_modal_turn(static_cast<ShellModal*>(context), nullptr, nullptr); }

}  // namespace

int launcher_spawn(SDL_Window* owner, const char* rom, int resume) {
  char program[PATH_MAX];
  if (!platform_desktop()->executable_path(program, sizeof program)) return 0;
  const char* game[] = {program, "--desktop-rom", rom, resume ? "--resume" : nullptr, nullptr};
  const char* library[] = {program, nullptr};
  const pid_t pid = platform_desktop()->spawn(rom ? game : library);
  if (pid < 0) {
    platform_desktop()->show_box(owner, PLATFORM_BOX_ERROR, BOX_TITLE, TEXT_SPAWN_FAILED);
    return 0;
  }
  children.push_back(pid);
  return 1;
}

void launcher_open_folder(const char* folder) {
  if (!folder) return;
  const char* argv[] = {"xdg-open", folder, nullptr};
  // Without a file browser nothing opens, and nothing is said.
  const pid_t pid = platform_spawn_process(argv, 1, -1);
  if (pid > 0) children.push_back(pid);
}

int launcher_reap_children() {
  children.erase(std::remove_if(children.begin(), children.end(), [](pid_t pid) { return platform_reap(pid) != 0; }),
                 children.end());
  return static_cast<int>(children.size());
}

char* launcher_pick_rom(SDL_Window* owner, int* cancelled) {
  int ignored = 0;
  if (!cancelled) cancelled = &ignored;
  *cancelled = 0;
  ShellModal modal;
  shell_modal_begin(&modal, owner);
  char* path = nullptr;
  const PlatformPickResult result = platform_desktop()->pick_file(ROM_PICKER_ARGV, modal_wait_turn, &modal, &path);
  shell_modal_end(&modal);
  if (result == PLATFORM_PICK_CHOSEN && path) return path;
  std::free(path);
  if (result == PLATFORM_PICK_CANCELLED) {
    *cancelled = 1;
    return nullptr;
  }
  platform_desktop()->show_box(owner, PLATFORM_BOX_ERROR, PICKER_TITLE, TEXT_PICKER_FAILED);
  return nullptr;
}
