// The ROM library window: its menu strip, the hint, the list of ROMs with
// its two columns, and the five buttons, all drawn by the program into one
// canvas below the strip. It waits for events, so it costs nothing while
// the user plays the games it started.
#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display.h"
#include "platform/desktop.h"
#include "platform/quit_signals.h"
#include "shell/launcher.h"
#include "shell/library.h"
#include "shell/library_view.h"
#include "shell/menu.h"
#include "shell/menu_window.h"
#include "shell/modal.h"
#include "shell/settings_store.h"
#include "shell/shell_texts.h"
#include "shell/surface.h"
#include "uitext/font.h"
#include "uitext/text.h"

namespace {

constexpr const char* WINDOW_TITLE = "Vantorin - ROM Library";
constexpr int WINDOW_W = 960, WINDOW_H = 560;
constexpr int MIN_W = 690, MIN_H = 380;
// The display's base size only matters in its scaled mode, which the
// library never uses.
constexpr int BASE_W = WINDOW_W / 2, BASE_H = WINDOW_H / 2;
// Even with no events, the main loop wakes this often to reap finished games and report unopened
// folders.
constexpr int WAIT_MS = 250;
// The size is in window units and is multiplied by the scale when drawn.
constexpr float TEXT_SIZE = 13.0f;
constexpr int TEXT_PAD = 6;

constexpr const char* ADD_TITLE = "Add ROM";
constexpr const char* TEXT_NOT_A_ROM = "Choose an extracted .gba ROM file.";
constexpr const char* TEXT_FULL = "The library is full. Remove a library entry before adding another ROM.";
constexpr const char* RESUME_TITLE = "Resume State";
constexpr const char* TEXT_NO_QUICK_SAVE =
    "No quick save exists for this game yet. Choose Play, then use State > Quick save (F5).";
constexpr const char* FOLDER_TITLE = "Save folder";
constexpr const char* TEXT_FOLDER_NOT_OPENED = "No file browser could open the game's save folder. It is:\n\n";

// Indexed by control minus LIBRARY_ADD_ROM, in the same order as layout.buttons.
constexpr const char* BUTTON_LABELS[LIBRARY_BUTTON_COUNT] = {"Add ROM...", "Play", "Resume State", "Remove entry",
                                                             "Save folder"};
constexpr const char* COLUMN_GAME = "Game";
constexpr const char* COLUMN_LOCATION = "ROM location";

constexpr uint32_t WINDOW_FILL = shell_rgb(0xf0, 0xf0, 0xf0);
constexpr uint32_t LIST_FILL = shell_rgb(0xff, 0xff, 0xff);
constexpr uint32_t LIST_EDGE = shell_rgb(0x82, 0x87, 0x90);
constexpr uint32_t HEADER_RULE = shell_rgb(0xe5, 0xe5, 0xe5);
constexpr uint32_t SELECTED_FILL = shell_rgb(0xcc, 0xe8, 0xff);
constexpr uint32_t SELECTED_UNFOCUSED_FILL = shell_rgb(0xd9, 0xd9, 0xd9);
constexpr uint32_t BUTTON_FILL = shell_rgb(0xe1, 0xe1, 0xe1);
constexpr uint32_t BUTTON_EDGE = shell_rgb(0xad, 0xad, 0xad);
constexpr uint32_t BUTTON_PRESSED_FILL = shell_rgb(0xcc, 0xe4, 0xf7);
constexpr uint32_t BUTTON_FOCUS_EDGE = shell_rgb(0x00, 0x78, 0xd7);
constexpr uint32_t BUTTON_DISABLED_FILL = shell_rgb(0xcc, 0xcc, 0xcc);
constexpr uint32_t BUTTON_DISABLED_EDGE = shell_rgb(0xbf, 0xbf, 0xbf);
constexpr uint32_t TEXT = shell_rgb(0x00, 0x00, 0x00);
constexpr uint32_t HEADER_TEXT = shell_rgb(0x4c, 0x60, 0x7a);
constexpr uint32_t DISABLED_TEXT = shell_rgb(0x83, 0x83, 0x83);
constexpr uint32_t FOCUS_DOTS = shell_rgb(0x00, 0x00, 0x00);

// Holds the whole state of the window. library_run allocates it with calloc, so every key table
// starts clear, canvas starts null and focused starts at 0.
struct LibraryWindow {
  RomLibrary lib;
  LibraryView view;
  Display display;
  ShellMenuWindow menu;
  // Owned by the window and sized in output pixels. follow_size replaces it whenever the display
  // reports a resize.
  uint32_t* canvas;
  int32_t canvas_w, canvas_h;
  float scale;  // output pixels per window unit
  int running;
  // Handlers set this flag. The main loop draws and clears it once per pass.
  int dirty;
  // Keys down as this window saw them: a key-down of a key already down is
  // a repeat, even when SDL lost track of it while the focus was away.
  uint8_t keys_down[SDL_NUM_SCANCODES];
  // The key-ups that came straight before the current event, with nothing
  // else between them.
  uint8_t just_released[SDL_NUM_SCANCODES];
  // Since the focus came back: when, and the keys SDL has seen down.
  uint32_t focus_gained_at;
  // Once set by the first focus gain, nothing here clears it again.
  int focus_regained;
  // Starts at 0, so the very first focus gain counts as a return.
  int focused;
  uint8_t down_since_focus[SDL_NUM_SCANCODES];
  uint32_t pressed_at[SDL_NUM_SCANCODES];  // when each key kept down was first pressed
};

SDL_Window* window_of(const LibraryWindow* w) { return w->display.window; }

void box(LibraryWindow* w, PlatformBoxIcon icon, const char* title, const char* text) {
  shell_show_box(window_of(w), icon, title, text);
}

// ---- drawing ----

int px(const LibraryWindow* w, int units) {
  // Rounds to nearest: at scale 1.5, 7 units become 10.5, which rounds to 11.
  return static_cast<int>(std::lround(units * static_cast<double>(w->scale)));
}

LibraryRect scaled(const LibraryWindow* w, const LibraryRect& r) {
  // Width and height come from the scaled edges, so neighbouring rectangles meet without gaps. At
  // scale 1.5, x 1 and w 3 give px(4) - px(1) = 6 - 2 = 4 pixels.
  return LibraryRect{px(w, r.x), px(w, r.y), px(w, r.x + r.w) - px(w, r.x), px(w, r.y + r.h) - px(w, r.y)};
}

ShellSurface surface(const LibraryWindow* w) { return ShellSurface{w->canvas, w->canvas_w, w->canvas_h}; }

void fill(LibraryWindow* w, const LibraryRect& r, uint32_t colour) {
  shell_fill(surface(w), r.x, r.y, r.w, r.h, colour);
}

void frame(LibraryWindow* w, const LibraryRect& r, uint32_t colour, int thickness) {
  shell_frame(surface(w), r.x, r.y, r.w, r.h, colour, thickness);
}

// The keyboard focus, drawn as a dotted rectangle.
void focus_ring(LibraryWindow* w, const LibraryRect& r) {
  // The dots fall on every second pixel, starting from the corner.
  for (int x = r.x; x < r.x + r.w; x += 2) {
    fill(w, LibraryRect{x, r.y, 1, 1}, FOCUS_DOTS);
    fill(w, LibraryRect{x, r.y + r.h - 1, 1, 1}, FOCUS_DOTS);
  }
  for (int y = r.y; y < r.y + r.h; y += 2) {
    fill(w, LibraryRect{r.x, y, 1, 1}, FOCUS_DOTS);
    fill(w, LibraryRect{r.x + r.w - 1, y, 1, 1}, FOCUS_DOTS);
  }
}

// One line of text, cut with "..." when it does not fit, centred vertically.
void text(LibraryWindow* w, UiTextContext* ctx, const LibraryRect& r, const char* s, uint32_t colour, int centred) {
  // The size is in output pixels. The text is centred in the box, lifted by 2 units, and never
  // placed above the box's top.
  const float size = TEXT_SIZE * w->scale;
  const int height = uitext_pixel_size(size);
  const int top = r.y + std::max(0, (r.h - height) / 2 - px(w, 2));
  int x = r.x;
  if (centred) x += std::max(0, (r.w - uitext_text_width(s, size, 0)) / 2);
  // The clip runs from x to the box's right edge, so centred text is still cut at the box.
  uitext_draw(ctx, x, top, r.x + r.w - x, r.y + r.h - top, s, size, colour, 0, 0);
}

void draw_list(LibraryWindow* w, UiTextContext* ctx, const LibraryLayout& layout) {
  const LibraryRect list = scaled(w, layout.list);
  fill(w, list, LIST_FILL);
  frame(w, list, LIST_EDGE, 1);
  const int pad = px(w, TEXT_PAD);
  // The game column starts inside the list's left border. The location column starts game_column
  // units further right.
  const int game_x = list.x + 1, location_x = game_x + px(w, layout.game_column);
  const int location_w = px(w, layout.location_column);
  const LibraryRect header = scaled(w, library_view_header(layout));
  text(w, ctx, LibraryRect{game_x + pad, header.y, location_x - game_x - 2 * pad, header.h}, COLUMN_GAME,
       HEADER_TEXT, 0);
  text(w, ctx, LibraryRect{location_x + pad, header.y, location_w - 2 * pad, header.h}, COLUMN_LOCATION,
       HEADER_TEXT, 0);
  // Thin rules mark the right edge of each column and the bottom of the header.
  fill(w, LibraryRect{location_x - 1, header.y, 1, header.h}, HEADER_RULE);
  fill(w, LibraryRect{location_x + location_w - 1, header.y, 1, header.h}, HEADER_RULE);
  fill(w, LibraryRect{list.x + 1, header.y + header.h - 1, list.w - 2, 1}, HEADER_RULE);
  const int rows = library_view_visible_rows(layout);
  // The loop stops at the last entry when fewer entries remain than rows fit.
  for (int i = 0; i < rows && w->view.top + i < w->lib.count; ++i) {
    const int row = w->view.top + i;
    const LibraryRect r = scaled(w, library_view_row_rect(layout, i));
    if (row == w->lib.selected) {
      // The selected row is dimmed when a button holds the focus, and gets the dotted ring only
      // while the list has it.
      fill(w, r, w->view.focus == LIBRARY_LIST ? SELECTED_FILL : SELECTED_UNFOCUSED_FILL);
      if (w->view.focus == LIBRARY_LIST) focus_ring(w, r);
    }
    const char* path = w->lib.entries[row];
    text(w, ctx, LibraryRect{game_x + pad, r.y, location_x - game_x - 2 * pad, r.h}, library_file_name(path), TEXT,
         0);
    text(w, ctx, LibraryRect{location_x + pad, r.y, location_w - 2 * pad, r.h}, path, TEXT, 0);
  }
  // With the list focused and nothing selected, the ring goes round the whole inside of the list.
  if (w->view.focus == LIBRARY_LIST && w->lib.selected < 0)
    focus_ring(w, LibraryRect{list.x + 1, list.y + 1, list.w - 2, list.h - 2});
}

void draw_buttons(LibraryWindow* w, UiTextContext* ctx, const LibraryLayout& layout) {
  for (int k = 0; k < LIBRARY_BUTTON_COUNT; ++k) {
    const int control = LIBRARY_ADD_ROM + k;
    const LibraryRect r = scaled(w, layout.buttons[k]);
    const int enabled = library_control_enabled(&w->lib, control);
    const int focused = w->view.focus == control;
    const int pressed = w->view.pressed == control;
    // A disabled button shows its disabled colours whether it is pressed or focused. Focus adds a
    // 2-pixel edge and a dotted ring 3 pixels inside it.
    fill(w, r, !enabled ? BUTTON_DISABLED_FILL : pressed ? BUTTON_PRESSED_FILL : BUTTON_FILL);
    frame(w, r, !enabled ? BUTTON_DISABLED_EDGE : focused ? BUTTON_FOCUS_EDGE : BUTTON_EDGE, focused ? 2 : 1);
    if (focused) focus_ring(w, LibraryRect{r.x + 3, r.y + 3, r.w - 6, r.h - 6});
    text(w, ctx, r, BUTTON_LABELS[k], enabled ? TEXT : DISABLED_TEXT, 1);
  }
}

void draw(LibraryWindow* w) {
  // Nothing is drawn until follow_size has made a canvas.
  if (!w->canvas) return;
  // Drawing builds the layout the same way the event handlers do, so hits match what is shown.
  const LibraryLayout layout = library_view_layout(w->canvas_w, w->canvas_h, w->scale);
  fill(w, LibraryRect{0, 0, w->canvas_w, w->canvas_h}, WINDOW_FILL);
  UiTextContext ctx{};
  // Text is drawn only if uitext_begin succeeds. The background is still filled and the canvas is
  // still presented.
  if (uitext_begin(&ctx, w->canvas, w->canvas_w, w->canvas_w, w->canvas_h)) {
    const LibraryRect hint = scaled(w, layout.hint);
    uitext_draw(&ctx, hint.x, hint.y, hint.w, hint.h, library_hint(&w->lib), TEXT_SIZE * w->scale, TEXT, 0, 1);
    draw_list(w, &ctx, layout);
    draw_buttons(w, &ctx, layout);
    uitext_end(&ctx);
  }
  display_present(&w->display, w->canvas, nullptr);
}

// ---- the window's side of the menu ----

int present_layers(void* context, const DisplayLayer* layers, int count) {
  // The context is the LibraryWindow that open_window set as the menu's context.
  return display_present_layers(&static_cast<LibraryWindow*>(context)->display, layers, count);
}

void set_strip(void* context, const uint32_t* pixels, int w, int h) {
  display_set_strip(&static_cast<LibraryWindow*>(context)->display, pixels, w, h);
}

void before_popup(void* context, ShellMenu* menu) {
  // Games started from here may have changed the stored settings.
  auto* w = static_cast<LibraryWindow*>(context);
  // The stored settings are reread before every popup so the menu shows their current values.
  shell_load_settings(&w->lib.settings);
  shell_refresh_menu(menu, &w->lib.settings);
}

// ---- actions ----

void add(LibraryWindow* w, const char* path, int picked) {
  // picked tells a path from the file picker apart from a dropped file.
  switch (library_add_rom(&w->lib, path, library_store())) {
    // A picked path that is not text reports the picker's failure. A dropped one falls through to
    // the not-a-ROM message.
    case LIBRARY_NOT_TEXT:
      if (picked) {
        box(w, PLATFORM_BOX_ERROR, SHELL_PICKER_TITLE, SHELL_TEXT_PICKER_FAILED);
        break;
      }
      [[fallthrough]];
    case LIBRARY_NOT_A_ROM:
      box(w, PLATFORM_BOX_INFORMATION, ADD_TITLE, TEXT_NOT_A_ROM);
      break;
    case LIBRARY_FULL:
      box(w, PLATFORM_BOX_PLAIN, ADD_TITLE, TEXT_FULL);
      break;
    case LIBRARY_ADDED:
    case LIBRARY_ALREADY_LISTED:
      break;
  }
  // Afterwards the scroll offset is brought back over the selection and into range for the new
  // count.
  library_view_follow(&w->view, &w->lib, library_view_layout(w->canvas_w, w->canvas_h, w->scale));
}

void pick_and_add(LibraryWindow* w) {
  int cancelled = 0;
  char* path = launcher_pick_rom(window_of(w), &cancelled);
  // A null path means nothing was chosen, so there is nothing to add.
  if (!path) return;
  add(w, path, 1);
  std::free(path);
}

void launch(LibraryWindow* w, int resume) {
  const char* rom = library_selected_path(&w->lib);
  if (!rom) return;
  // Resume first checks that a quick save exists in the game's save folder, and that the launcher
  // does not refuse it.
  if (resume) {
    char* folder = launcher_save_folder_told(window_of(w), rom);
    // With no folder from launcher_save_folder_told, nothing starts.
    if (!folder) return;
    struct stat st;
    // The state file's path is the folder string with SHELL_QUICK_STATE_FILE appended.
    const int found = stat((std::string(folder) + SHELL_QUICK_STATE_FILE).c_str(), &st) == 0;
    // The refusal check runs only when the file exists, and its message takes precedence over the
    // missing-save one.
    const int refused = found && launcher_quick_state_refused(rom, folder);
    SDL_free(folder);
    if (refused) {
      box(w, PLATFORM_BOX_ERROR, RESUME_TITLE, SHELL_TEXT_STATE_NOT_LOADED);
      return;
    }
    if (!found) {
      box(w, PLATFORM_BOX_INFORMATION, RESUME_TITLE, TEXT_NO_QUICK_SAVE);
      return;
    }
  }
  launcher_spawn(window_of(w), rom, resume);
}

// Where no file browser opens the folder, the user learns where it is.
void tell_unopened_folder(LibraryWindow* w, const char* folder) {
  // The message ends with the folder's path so the user can go there by hand.
  box(w, PLATFORM_BOX_INFORMATION, FOLDER_TITLE, (std::string(TEXT_FOLDER_NOT_OPENED) + folder).c_str());
}

void open_save_folder(LibraryWindow* w) {
  const char* rom = library_selected_path(&w->lib);
  if (!rom) return;
  char* folder = launcher_save_folder_told(window_of(w), rom);
  if (!folder) return;
  if (!launcher_open_folder(folder)) tell_unopened_folder(w, folder);
  // Freed with SDL_free, as in launch, for the folder from launcher_save_folder_told.
  SDL_free(folder);
}

void activate(LibraryWindow* w, int control) {
  // Enabled state is checked again here, since a key or release can name a control the current
  // state no longer allows.
  if (!library_control_enabled(&w->lib, control)) return;
  switch (control) {
    case LIBRARY_ADD_ROM:
      pick_and_add(w);
      break;
    case LIBRARY_PLAY:
      launch(w, 0);
      break;
    case LIBRARY_RESUME:
      launch(w, 1);
      break;
    case LIBRARY_REMOVE:
      library_remove_selected(&w->lib, library_store());
      break;
    case LIBRARY_SAVE_FOLDER:
      open_save_folder(w);
      break;
    default:
      break;
  }
  // Any action may change the count, the selection or which buttons are enabled, so scroll, focus
  // and the held button are brought back in line.
  library_view_settle(&w->view, &w->lib, library_view_layout(w->canvas_w, w->canvas_h, w->scale));
}

void menu_command(LibraryWindow* w, int id) {
  if (id == CMD_OPEN_ROM) {
    // Open ROM adds to the library through its own picker instead of starting a game.
    pick_and_add(w);
    return;
  }
  // "Exit", the settings and Help, on the window's own record.
  shell_command(window_of(w), id, &w->lib.settings);
}

// ---- events ----

// A key let go while another window had the focus (the new game's) sent
// its key-up there. SDL reads only the modifiers back when the focus
// returns, so a key still held shows itself by its repeats: the first comes
// within this delay of the press, the next within this interval. A key kept
// down that has not come again by then was let go.
constexpr uint32_t HELD_KEY_DELAY_MS = 1000;
constexpr uint32_t HELD_KEY_REPEAT_MS = 250;

void forget_keys_let_go_elsewhere(LibraryWindow* w, uint32_t now) {
  if (!w->focus_regained) return;
  for (size_t i = 0; i < SDL_NUM_SCANCODES; ++i) {
    if (!w->keys_down[i] || w->down_since_focus[i]) continue;
    // Worked case: a key pressed at 1000 ms with the focus back at 5000 ms gives 2000 and 5250. If
    // no key-down for it has arrived since the focus came back, an event at 5300 ms forgets it.
    const uint32_t first_repeat = w->pressed_at[i] + HELD_KEY_DELAY_MS;
    const uint32_t next_repeat = w->focus_gained_at + HELD_KEY_REPEAT_MS;
    // SDL_TICKS_PASSED compares the times in a way that survives the tick counter wrapping.
    if (SDL_TICKS_PASSED(now, first_repeat) && SDL_TICKS_PASSED(now, next_repeat)) w->keys_down[i] = 0;
  }
}

void on_key(LibraryWindow* w, const SDL_KeyboardEvent& key) {
  const size_t code = static_cast<size_t>(key.keysym.scancode);
  forget_keys_let_go_elsewhere(w, key.timestamp);
  // Once the focus has come back, every key seen down is marked, so forget_keys_let_go_elsewhere
  // leaves it alone.
  if (w->focus_regained && code < SDL_NUM_SCANCODES) w->down_since_focus[code] = 1;
  // held is read before the key is marked down, so it is true only for a key already down.
  // pressed_at keeps the time of the first press. Scancodes outside the table are never tracked.
  const int held = code < SDL_NUM_SCANCODES && w->keys_down[code];
  if (code < SDL_NUM_SCANCODES) {
    if (!held) w->pressed_at[code] = key.timestamp;
    w->keys_down[code] = 1;
  }
  const LibraryLayout layout = library_view_layout(w->canvas_w, w->canvas_h, w->scale);
  const LibraryKeyResult r = library_view_key(&w->view, &w->lib, layout, key.keysym.sym,
                                              (key.keysym.mod & KMOD_SHIFT) != 0, key.repeat != 0 || held);
  if (r.control) activate(w, r.control);
  w->dirty = 1;
}

void on_button(LibraryWindow* w, const SDL_MouseButtonEvent& button, int down) {
  const LibraryLayout layout = library_view_layout(w->canvas_w, w->canvas_h, w->scale);
  // Pointer coordinates are divided by the scale into window units and truncated toward zero.
  const double x = button.x / static_cast<double>(w->scale), y = button.y / static_cast<double>(w->scale);
  const int control = down ? library_view_press(&w->view, &w->lib, layout, static_cast<int>(x),
                                                static_cast<int>(y), button.clicks)
                           : library_view_release(&w->view, &w->lib, layout, static_cast<int>(x), static_cast<int>(y));
  if (control) activate(w, control);
  w->dirty = 1;
}

void on_wheel(LibraryWindow* w, const SDL_MouseWheelEvent& wheel) {
  int wx = 0, wy = 0, cx = 0, cy = 0;
  // Wheel events carry no position, so the pointer's current position is read and mapped into the
  // canvas through the inset geometry. The wheel is ignored if the geometry is unavailable.
  SDL_GetMouseState(&wx, &wy);
  DisplayInsetGeometry g{};
  if (!display_inset_geometry(&w->display, &g)) return;
  display_inset_point(g, wx, wy, &cx, &cy);
  // Flipped wheels are negated so that positive steps always mean the same direction.
  const int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  const LibraryLayout layout = library_view_layout(w->canvas_w, w->canvas_h, w->scale);
  if (library_view_wheel(&w->view, &w->lib, layout, static_cast<int>(cx / w->scale),
                         static_cast<int>(cy / w->scale), steps))
    w->dirty = 1;
}

void on_event(LibraryWindow* w, SDL_Event* e) {
  const int focus_lost = e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST;
  // Any event other than a key-up or the focus loss clears the table, so only key-ups that come
  // straight before the loss survive to it.
  if (e->type != SDL_KEYUP && !focus_lost) std::fill(std::begin(w->just_released), std::end(w->just_released), 0);
  switch (e->type) {
    case SDL_QUIT:
      w->running = 0;
      return;
    case SDL_WINDOWEVENT:
      // When the focus leaves, SDL lets go of the keys held (key-ups right
      // before the focus loss), and a key still held when the focus comes
      // back arrives as a new press (the next auto-repeat, or SDL's reading
      // of the keyboard): the window keeps them down meanwhile.
      if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The key-ups SDL sent as the focus left are undone, so those keys still count as down.
        for (size_t i = 0; i < SDL_NUM_SCANCODES; ++i) w->keys_down[i] |= w->just_released[i];
        w->focused = 0;
      }
      // Only a focus that comes back counts: a second report of the same
      // focus must not start the wait for repeats over.
      if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !w->focused) {
        w->focused = 1;
        w->focus_gained_at = e->window.timestamp;
        w->focus_regained = 1;
        std::fill(std::begin(w->down_since_focus), std::end(w->down_since_focus), 0);
      }
      // A redraw is needed on these events, because the selection colour and the focus ring depend
      // on focus.
      if (e->window.event == SDL_WINDOWEVENT_EXPOSED || e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e->window.event == SDL_WINDOWEVENT_FOCUS_LOST || e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        w->dirty = 1;
      return;
    case SDL_DROPFILE:
      // One file at a time, in the order they come.
      add(w, e->drop.file, 0);
      // SDL hands over the dropped path, so it is freed here with SDL_free.
      SDL_free(e->drop.file);
      w->dirty = 1;
      return;
    case SDL_DROPTEXT:
      // Dropped text is taken out of the same field, freed and ignored.
      SDL_free(e->drop.file);
      return;
    case SDL_KEYDOWN:
      // Menu keys are tested before the list's keys and never reach it.
      if (const int item = shell_menu_key_item(&w->menu.menu, nullptr, e->key); item != MENU_NO_ITEM) {
        const int id = shell_menu_window_open(&w->menu, item);
        if (id > 0) menu_command(w, id);
        w->dirty = 1;
        return;
      }
      on_key(w, e->key);
      return;
    case SDL_KEYUP:
      // A key-up clears the key's record and marks it just released, in case the focus loss
      // follows next.
      if (static_cast<size_t>(e->key.keysym.scancode) < SDL_NUM_SCANCODES) {
        w->keys_down[e->key.keysym.scancode] = 0;
        w->just_released[e->key.keysym.scancode] = 1;
      }
      return;
    case SDL_MOUSEWHEEL:
      on_wheel(w, e->wheel);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The strip is tested in window coordinates, before mapping. Only a left press opens a menu;
      // other buttons on the strip are swallowed.
      if (shell_menu_window_on_strip(&w->menu, e->button.x, e->button.y)) {
        if (e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT) {
          const int id = shell_menu_window_click(&w->menu, e->button.x, e->button.y);
          if (id > 0) menu_command(w, id);
          w->dirty = 1;
        }
        return;
      }
      if (e->button.button != SDL_BUTTON_LEFT) return;
      // The event is mapped into canvas coordinates before on_button scales it to units.
      display_map_mouse_event(&w->display, e);
      on_button(w, e->button, e->type == SDL_MOUSEBUTTONDOWN);
      return;
    default:
      return;
  }
}

// Follows the window's size: the canvas, the strip and the scale.
int follow_size(LibraryWindow* w) {
  // The new canvas is allocated before the old one is freed, so a failed allocation keeps the old
  // canvas. Returning 0 ends the main loop.
  if (display_on_resize(&w->display) || !w->canvas) {
    const size_t pixels = static_cast<size_t>(w->display.canvas_w) * static_cast<size_t>(w->display.canvas_h);
    auto* canvas = static_cast<uint32_t*>(std::malloc(pixels * sizeof(uint32_t)));
    if (!canvas) return 0;
    std::free(w->canvas);
    w->canvas = canvas;
    w->canvas_w = w->display.canvas_w;
    w->canvas_h = w->display.canvas_h;
    w->dirty = 1;
  }
  DisplayInsetGeometry g{};
  if (!display_inset_geometry(&w->display, &g)) return 1;
  // The scale is output pixels per window unit, taken from the heights: 1120 output rows in a
  // 560-unit window give 2.0.
  w->scale = static_cast<float>(g.output_h) / static_cast<float>(g.window_h);
  if (shell_menu_window_update(&w->menu, g.output_w, g.output_h, w->scale)) w->dirty = 1;
  // A resize can change the number of visible rows, so the scroll offset is checked again.
  library_view_settle(&w->view, &w->lib, library_view_layout(w->canvas_w, w->canvas_h, w->scale));
  return 1;
}

int open_window(LibraryWindow* w) {
  SDL_Window* window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_W,
                                        WINDOW_H, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // Any step that fails returns 0, and library_run then closes whatever was made.
  if (!display_create_in(&w->display, window, BASE_W, BASE_H, 1)) return 0;
  if (!display_set_inset(&w->display, MENU_STRIP_HEIGHT)) return 0;
  if (!display_set_mode(&w->display, DISPLAY_MODE_NATIVE)) return 0;
  shell_menu_window_init(&w->menu, window, 0);
  // The minimum width keeps every menu on the strip within reach.
  SDL_SetWindowMinimumSize(window, std::max(MIN_W, shell_menu_window_min_width(&w->menu)), MIN_H);
  w->menu.context = w;
  w->menu.present = present_layers;
  w->menu.set_strip = set_strip;
  w->menu.before_popup = before_popup;
  shell_refresh_menu(&w->menu.menu, &w->lib.settings);
  // Dropped files are accepted here; shell_attach_menu turns them off for game windows.
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  // The scale stays at 1 until follow_size reads the display's geometry.
  w->scale = 1.0f;
  return follow_size(w);
}

void close_window(LibraryWindow* w) {
  shell_menu_window_free(&w->menu);
  // Canvas is reset to null after being freed.
  std::free(w->canvas);
  w->canvas = nullptr;
  display_destroy(&w->display);
  library_free(&w->lib);
}

}  // namespace

int library_run() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  platform_quit_signals_events_started();
  auto* w = static_cast<LibraryWindow*>(std::calloc(1, sizeof(LibraryWindow)));
  if (!w) {
    SDL_Quit();
    return 1;
  }
  library_init(&w->lib);
  shell_load_settings(&w->lib.settings);
  library_load(&w->lib, library_store());
  library_view_init(&w->view);
  if (!open_window(w)) {
    std::fprintf(stderr, "The library window could not be opened: %s\n", SDL_GetError());
    close_window(w);
    std::free(w);
    SDL_Quit();
    return 1;
  }
  w->running = 1;
  w->dirty = 1;
  while (w->running) {
    // Each pass reaps games that have exited and shows folder messages left by the launcher,
    // before drawing.
    launcher_reap_children();
    while (char* folder = launcher_take_unopened_folder()) {
      tell_unopened_folder(w, folder);
      std::free(folder);
    }
    // follow_size runs before drawing so the canvas always matches the window.
    if (!follow_size(w)) break;
    if (w->dirty) {
      draw(w);
      w->dirty = 0;
    }
    SDL_Event e;
    // A timeout goes round the loop again, to reap children and check the size.
    if (!SDL_WaitEventTimeout(&e, WAIT_MS)) continue;
    // All queued events are handled before the single redraw of the next pass.
    do on_event(w, &e);
    while (w->running && SDL_PollEvent(&e));
  }
  close_window(w);
  std::free(w);
  SDL_Quit();
  return 0;
}
