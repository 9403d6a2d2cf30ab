// Where most menu tests start: a menu as built, and settings at their
// defaults to refresh it from or look keys up in. Both are plain records,
// so they are returned whole.
#pragma once

#include "shared/settings.h"
#include "shell/menu.h"
#include "shell/menu_model.h"

struct MenuAtDefaults {
  ShellMenu menu{};
  Settings settings{};
};

// The game's menu (in_game 1) or the library's; `auto [menu, settings] =
// menu_at_defaults(1);`.
inline MenuAtDefaults menu_at_defaults(int in_game) {
  MenuAtDefaults start{};
  shell_build_menu(&start.menu, in_game);
  settings_init_defaults(&start.settings);
  return start;
}
