// The words of a process's start: the role they ask for, and the desktop
// launch's own words, which the library and the menu build for a game and
// the game reads back. Both sides are here, so that what one writes the
// other reads.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/launcher.h"

namespace {

constexpr const char* DESKTOP_ROM_SWITCH = "--desktop-rom";
constexpr const char* RESUME_SWITCH = "--resume";
// The last word of a launch started from a window: that window's X11 id in
// decimal, over which the game's boxes stay.
constexpr const char* OWNER_WINDOW_SWITCH = "--owner-window=";
constexpr int OWNER_DIGITS_MAX = 20;  // the longest unsigned 64-bit number

// Whether `word` is an owner word, and the window it names.
bool owner_word(const char* word, unsigned long* window) {
  const size_t n = std::strlen(OWNER_WINDOW_SWITCH);
  if (std::strncmp(word, OWNER_WINDOW_SWITCH, n) != 0) return false;
  const char* digits = word + n;
  const size_t count = std::strspn(digits, "0123456789");
  if (count == 0 || count > OWNER_DIGITS_MAX || digits[count] != '\0') return false;
  *window = std::strtoul(digits, nullptr, 10);
  return true;
}

}  // namespace

std::vector<std::string> launcher_desktop_words(const char* program, const char* rom, int resume,
                                                unsigned long owner) {
  std::vector<std::string> words = {program, DESKTOP_ROM_SWITCH, rom};
  if (resume) words.emplace_back(RESUME_SWITCH);
  if (owner) words.push_back(OWNER_WINDOW_SWITCH + std::to_string(owner));
  return words;
}

LaunchMode launcher_mode(int argc, char** argv, const char** rom, int* resume, unsigned long* owner) {
  *rom = nullptr;
  *resume = 0;
  unsigned long window = 0;
  const bool desktop = argc >= 3 && std::strcmp(argv[1], DESKTOP_ROM_SWITCH) == 0;
  // The owner word only places the launch's boxes: it is taken off before
  // the words are read for the role, so an owned launch reads as one
  // started without a window.
  if (desktop && argc >= 4 && owner_word(argv[argc - 1], &window)) --argc;
  if (owner) *owner = 0;
  if (desktop && (argc == 3 || argc == 4)) {
    *rom = argv[2];
    *resume = argc == 4 && std::strcmp(argv[3], RESUME_SWITCH) == 0;
    if (owner) *owner = window;
    return LAUNCH_DESKTOP;
  }
  if (argc == 1) return LAUNCH_LIBRARY;
  if (argc == 2 && argv[1][0] != '-') {
    *rom = argv[1];
    return LAUNCH_DESKTOP;
  }
  return LAUNCH_COMMAND_LINE;
}
