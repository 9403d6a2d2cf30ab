// A window's menu strip at run time: kept drawn at the window's width, and
// its popups tracked in a loop of their own while the window shows its last
// picture under them.
#pragma once

#include <cstdint>

#include "display/display.h"
#include "shell/menu_bar.h"

struct SDL_Window;
struct SDL_KeyboardEvent;
struct Settings;

struct ShellMenuWindow {
  ShellMenu menu;
  SDL_Window* window;
  MenuBarLayout bar;
  float scale;  // output pixels per window unit
  int32_t output_w, output_h;
  uint32_t* strip;  // the strip's picture, output_w x bar.strip_h
  int32_t strip_w, strip_h;
  int32_t pressed;  // bar item drawn pressed
  // The window's side: shows its last picture with these layers over it,
  // takes a new strip picture, and refreshes the menu before a popup opens.
  void* context;
  int (*present)(void* context, const DisplayLayer* layers, int count);
  void (*set_strip)(void* context, const uint32_t* pixels, int w, int h);
  void (*before_popup)(void* context, ShellMenu* menu);
};

// Also lets a click that activates the window reach it, so that the first
// click on an inactive window's strip opens the menu.
void shell_menu_window_init(ShellMenuWindow* mw, SDL_Window* window, int in_game);
void shell_menu_window_free(ShellMenuWindow* mw);
// Lays the bar out and redraws the strip when the output changed size (or
// nothing is drawn yet); 1 when a new strip was handed to set_strip.
int shell_menu_window_update(ShellMenuWindow* mw, int output_w, int output_h, float scale);
// The narrowest window, in window units, that shows every item of the bar.
int shell_menu_window_min_width(const ShellMenuWindow* mw);
// 1 when a window point lies on the strip.
int shell_menu_window_on_strip(const ShellMenuWindow* mw, int x, int y);
// A press at a window point on the strip: opens the item's popup and tracks
// it until it closes. Returns the command chosen, or 0.
int shell_menu_window_click(ShellMenuWindow* mw, int x, int y);
// The bar item a key press opens, as a desktop menu bar's keys do, or
// MENU_NO_ITEM: Alt with the letter a label marks with '&', or F10 for the
// first item. A key bound to a GBA button or a hotkey in `settings` (F10,
// or the Alt held) stays the game's; without a modifier every other key is
// the game's too.
int shell_menu_key_item(const ShellMenu* menu, const Settings* settings, const SDL_KeyboardEvent& key);
// Opens a bar item from the keyboard, its first row highlighted, and tracks
// it until it closes; a command of the bar itself is chosen at once. Returns
// the command chosen, or 0.
int shell_menu_window_open(ShellMenuWindow* mw, int item);
