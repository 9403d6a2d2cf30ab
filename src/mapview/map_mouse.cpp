/*
 * Turns SDL mouse events into actions on the large map view. kind_of and point_of reduce an event
 * to a kind and a canvas point, facts_of gathers the session, game and settings state,
 * xmap_mouse_rule picks one rule from those facts alone, and apply_rule carries it out. Clicking
 * or hovering a cell sets a walk target, a Shift-drag pans the origin, and right-clicks or clicks
 * while the map takes no input queue B or A presses. XmapMouseState holds the shared hover point
 * and cell, the pan anchor and origin, and the path, which xmap_mouse_retarget re-aims at the
 * remembered pointer point and cancels when stalled.
 */
#include "mapview/map_mouse.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "display/display.h"
#include "mapview/map_pass.h"
#include "shared/settings.h"

namespace {

// A drag shorter than this on both axes is still a click.
constexpr int32_t PAN_CLICK_SLOP = 2;
// Queued presses: frames with nothing pressed, then frames the button is held.
constexpr int32_t QUEUED_B_WAIT = 2;
constexpr int32_t QUEUED_B_HOLD = 2;
// The A press is queued with no release wait before it.
constexpr int32_t QUEUED_A_HOLD = 2;

// Right release and middle or extra buttons fall to OTHER, which xmap_mouse_event drops before it
// reads any state.
XmapMouseKind kind_of(const SDL_Event* event) {
  switch (event->type) {
    case SDL_MOUSEMOTION:
      return XMAP_MOUSE_MOTION;
    case SDL_MOUSEBUTTONDOWN:
      if (event->button.button == SDL_BUTTON_LEFT) return XMAP_MOUSE_LEFT_DOWN;
      if (event->button.button == SDL_BUTTON_RIGHT) return XMAP_MOUSE_RIGHT_DOWN;
      return XMAP_MOUSE_OTHER;
    case SDL_MOUSEBUTTONUP:
      return event->button.button == SDL_BUTTON_LEFT ? XMAP_MOUSE_LEFT_UP : XMAP_MOUSE_OTHER;
    default:
      return XMAP_MOUSE_OTHER;
  }
}

// Mouse event coordinates arrive in canvas pixels: the renderer's logical
// size is the canvas.
void point_of(const SDL_Event* event, int* x, int* y) {
  // Motion and button events keep their coordinates in different members of the event union, so
  // the type picks which to read.
  if (event->type == SDL_MOUSEMOTION) {
    *x = event->motion.x;
    *y = event->motion.y;
  } else {
    *x = event->button.x;
    *y = event->button.y;
  }
}

XmapMouseFacts facts_of(const MapViewSession& map, const GameData& game, const MapViewRun& run, XmapMouseKind kind,
                        int x, int y) {
  // Value-initialised, so on_panel stays 0 for kinds that skip the panel test.
  XmapMouseFacts f{};
  f.mouse = run.settings->mouse ? 1 : 0;
  f.snapshot_ok = game.snapshot_ok ? 1 : 0;
  // A last pass that ended active counts only while the snapshot is valid.
  f.map_active = game.snapshot_ok && map.last_pass_active ? 1 : 0;
  f.input_lock = game.snapshot.input_lock;
  f.panning = map.map_mouse.panning ? 1 : 0;
  int cx = 0, cy = 0;
  // Only whether the point lies on the canvas is kept; the canvas-relative point is dropped.
  f.in_canvas = display_canvas_contains(run.display, x, y, &cx, &cy) ? 1 : 0;
  // Panels also cover the letterbox bars, so the point need not lie on the
  // canvas to hit one.
  if (kind == XMAP_MOUSE_MOTION || kind == XMAP_MOUSE_LEFT_DOWN)
    f.on_panel = hud_hit_canvas_point(map.hud, run.display, x, y) ? 1 : 0;
  // Shift is read from SDL's modifier state at handling time, not from the event.
  f.shift = (SDL_GetModState() & KMOD_SHIFT) ? 1 : 0;
  return f;
}

// Cells are found from the snapshot the pass placed the map with, so a
// point maps to the cell drawn under it.
bool cell_at(const MapViewSession& map, const GameData& game, int x, int y, int* tx, int* ty) {
  // A fresh descriptor gets just map size and camera from the current snapshot; its other fields
  // stay zero.
  MapRenderDesc desc{};
  map_pass_place(&desc, &game.snapshot);
  return xmap_canvas_to_tile(&desc, &map.viewport, x, y, tx, ty);
}

void clamp_view(MapViewSession& map, const GameData& game, const SessionPictures& pictures) {
  // The clamp adjusts the mouse origin in place, given the GBA picture's origin on the canvas.
  const MapHeader header = snap_header_of(&game.snapshot);
  xmap_viewport_clamp(&map.map_mouse.origin_x, &map.map_mouse.origin_y, &header, &map.viewport, pictures.gba_origin_x,
                      pictures.gba_origin_y);
}

bool cursor_rests_on(const MapSnapshot& m, int tx, int ty) {
  // Both the cell and the pixel position must match, so a cursor still sliding into cell (3,2)
  // counts as resting only once its pixel position is 3 and 2 cells from the map's corner.
  return m.cursor_x == tx && m.cursor_y == ty && m.cursor_px_x == MAP_CELL_PX * tx && m.cursor_px_y == MAP_CELL_PX * ty;
}

const char* mode_name(const MapSnapshot& m) {
  // A set path-choice bit with no active unit still reads "idle".
  return m.active_unit != 0 && (m.state_bits & MAP_STATE_PATH_CHOICE) ? "path" : "idle";
}

void print_pointer_line(const MapSnapshot& m, const char* what, int x, int y, int tx, int ty) {
  // Window and canvas show the same pair, since points already arrive in canvas pixels.
  std::fprintf(stderr, "Mouse %s: window=%d,%d canvas=%d,%d tile=%d,%d cursor=%u,%u mode=%s\n", what, x, y, x, y, tx,
               ty, static_cast<unsigned>(m.cursor_x), static_cast<unsigned>(m.cursor_y), mode_name(m));
}

// The last hovered or clicked cell.
void hold_cell(XmapMouseState& mouse, int tx, int ty) {
  // hover_known is left as it is.
  mouse.hover_tile_known = 1;
  mouse.hover_tx = tx;
  mouse.hover_ty = ty;
}

void click_cell(MapViewSession& map, const GameData& game, int x, int y) {
  XmapMouseState& mouse = map.map_mouse;
  int tx = 0, ty = 0;
  // A point on no cell changes nothing, not even the hover point.
  if (!cell_at(map, game, x, y, &tx, &ty)) return;
  xmap_mouse_hover_point(&mouse, x, y);
  hold_cell(mouse, tx, ty);
  // Passes 1 where hover passes 0; xmap_mouse_retarget leaves a walk with path.confirm set alone.
  mouse_path_set_target(&mouse.path, tx, ty, 1);
  print_pointer_line(game.snapshot, "click", x, y, tx, ty);
}

void hover_cell(MapViewSession& map, const GameData& game, int x, int y) {
  XmapMouseState& mouse = map.map_mouse;
  // The point is kept even off the map so that retarget can try it again after the view moves.
  xmap_mouse_hover_point(&mouse, x, y);
  int tx = 0, ty = 0;
  if (!cell_at(map, game, x, y, &tx, &ty)) return;
  // An unchanged cell returns early, so motion within one cell neither resets the target nor
  // prints a line.
  if (mouse.hover_tile_known && tx == mouse.hover_tx && ty == mouse.hover_ty) return;
  hold_cell(mouse, tx, ty);
  mouse_path_set_target(&mouse.path, tx, ty, 0);
  print_pointer_line(game.snapshot, "move", x, y, tx, ty);
}

// Anchor and starting origin are stored so each move computes the origin from the start instead of
// adding up deltas.
void start_pan(XmapMouseState& mouse, int x, int y) {
  mouse.pan_anchor_x = x;
  mouse.pan_anchor_y = y;
  mouse.pan_origin_x = mouse.origin_x;
  mouse.pan_origin_y = mouse.origin_y;
  mouse.panning = 1;
  mouse.pan_moved = 0;
  // Hover and walk are dropped so retarget does not steer the cursor during the drag.
  mouse.hover_known = 0;
  mouse_path_cancel(&mouse.path);
}

void move_pan(MapViewSession& map, const GameData& game, const SessionPictures& pictures, int x, int y) {
  XmapMouseState& mouse = map.map_mouse;
  mouse.origin_x = xmap_pan_origin(mouse.pan_origin_x, mouse.pan_anchor_x, x);
  mouse.origin_y = xmap_pan_origin(mouse.pan_origin_y, mouse.pan_anchor_y, y);
  // Latched: once past the slop it stays set even if the pointer returns to the anchor, so the
  // release does not count as a click.
  if (xmap_pan_moved(mouse.pan_anchor_x, mouse.pan_anchor_y, x, y)) mouse.pan_moved = 1;
  clamp_view(map, game, pictures);
}

void end_pan(MapViewSession& map, const GameData& game, const SessionPictures& pictures, const MapViewRun& run, int x,
             int y) {
  XmapMouseState& mouse = map.map_mouse;
  int cx = 0, cy = 0, tx = 0, ty = 0;
  // A Shift-click that never dragged centres the view on its cell.
  if (!mouse.pan_moved && display_canvas_contains(run.display, x, y, &cx, &cy) &&
      cell_at(map, game, cx, cy, &tx, &ty)) {
    const MapHeader header = snap_header_of(&game.snapshot);
    xmap_viewport_center_tile(&mouse.origin_x, &mouse.origin_y, &header, &map.viewport, pictures.gba_origin_x,
                              pictures.gba_origin_y, tx, ty);
  }
  // Hover is forgotten so the next motion event records it afresh.
  mouse.panning = 0;
  xmap_mouse_forget_hover(&mouse);
  clamp_view(map, game, pictures);
  std::fprintf(stderr, "Mouse pan: map origin=%d,%d\n", game.snapshot.camera_x - map.viewport.gba_x,
               game.snapshot.camera_y - map.viewport.gba_y);
}

// Carries out a rule; 1 when the event was taken.
int apply_rule(MapViewSession& map, const GameData& game, const SessionPictures& pictures, const MapViewRun& run,
               XmapMouseRule rule, int x, int y) {
  // NONE returns 0 so the caller may handle the event elsewhere; every other rule, IGNORE
  // included, reports the event as taken.
  switch (rule) {
    case XMAP_RULE_NONE:
      return 0;
    case XMAP_RULE_IGNORE:
      break;
    case XMAP_RULE_PANEL:
      // A click on a panel stops the walk but keeps a queued press.
      xmap_mouse_stop_walk(&map.map_mouse);
      break;
    case XMAP_RULE_QUEUE_B:
      // Released keys first, so that the game sees B pressed on its own and
      // not held along with the walk's last direction, where B only hurries
      // the cursor.
      mouse_path_queue_press(&map.map_mouse.path, GBA_KEY_B, QUEUED_B_HOLD, QUEUED_B_WAIT);
      xmap_mouse_forget_hover(&map.map_mouse);
      std::fprintf(stderr, "Mouse right-click: B queued\n");
      break;
    case XMAP_RULE_QUEUE_A:
      mouse_path_queue_press(&map.map_mouse.path, GBA_KEY_A, QUEUED_A_HOLD, 0);
      std::fprintf(stderr, "Mouse left-click: A queued for native UI\n");
      break;
    case XMAP_RULE_PAN_START:
      start_pan(map.map_mouse, x, y);
      break;
    case XMAP_RULE_PAN_MOVE:
      move_pan(map, game, pictures, x, y);
      break;
    case XMAP_RULE_PAN_END:
      end_pan(map, game, pictures, run, x, y);
      break;
    case XMAP_RULE_CLICK_CELL:
      click_cell(map, game, x, y);
      break;
    case XMAP_RULE_HOVER:
      hover_cell(map, game, x, y);
      break;
    case XMAP_RULE_LEAVE_CANVAS:
      xmap_mouse_forget_hover(&map.map_mouse);
      break;
  }
  return 1;
}

}  // namespace

void xmap_mouse_forget_hover(XmapMouseState* mouse) {
  if (!mouse) return;
  mouse->hover_known = 0;
  mouse->hover_tile_known = 0;
}

void xmap_mouse_hover_point(XmapMouseState* mouse, int32_t x, int32_t y) {
  if (!mouse) return;
  mouse->hover_x = x;
  mouse->hover_y = y;
  mouse->hover_known = 1;
}

void xmap_mouse_forget_cell(XmapMouseState* mouse) {
  if (mouse) mouse->hover_tile_known = 0;
}

// Cancels the path whether or not a walk is active, unlike xmap_mouse_stop_walk.
void xmap_mouse_cancel_walk(XmapMouseState* mouse) {
  if (mouse) mouse_path_cancel(&mouse->path);
}

void xmap_mouse_stop_walk(XmapMouseState* mouse) {
  if (!mouse) return;
  // Only a walk is stopped: a press queued by a click still goes out.
  if (mouse->path.active) mouse_path_cancel(&mouse->path);
  xmap_mouse_forget_hover(mouse);
}

// Drops walk, drag and hover; the pan origin is kept.
void xmap_mouse_reset(XmapMouseState* mouse) {
  if (!mouse) return;
  xmap_mouse_cancel_walk(mouse);
  mouse->panning = 0;
  xmap_mouse_forget_hover(mouse);
}

// A pure function of the kind and facts; it changes no state.
XmapMouseRule xmap_mouse_rule(XmapMouseKind kind, const XmapMouseFacts* f) {
  if (!f || !f->mouse) return XMAP_RULE_NONE;
  // A panel is checked first: a click on the terrain window must not walk
  // the cursor to the map cell hidden under it.
  const bool pointer_kind = kind == XMAP_MOUSE_MOTION || kind == XMAP_MOUSE_LEFT_DOWN;
  // During a drag, motion over a panel keeps panning.
  if (pointer_kind && f->on_panel && f->snapshot_ok && f->input_lock == 0 && !f->panning) return XMAP_RULE_PANEL;

  const bool map_takes_input = f->snapshot_ok && f->map_active && f->input_lock == 0;
  switch (kind) {
    // Taken whenever the mouse setting is on, whatever the map state.
    case XMAP_MOUSE_RIGHT_DOWN:
      return XMAP_RULE_QUEUE_B;
    case XMAP_MOUSE_LEFT_DOWN:
      // When the map takes no input, a left click becomes A for the game's own screens, even
      // outside the canvas.
      if (!map_takes_input) return XMAP_RULE_QUEUE_A;
      if (!f->in_canvas) return XMAP_RULE_IGNORE;
      return f->shift ? XMAP_RULE_PAN_START : XMAP_RULE_CLICK_CELL;
    case XMAP_MOUSE_LEFT_UP:
      // A release is taken only when it ends a drag.
      return f->panning ? XMAP_RULE_PAN_END : XMAP_RULE_NONE;
    case XMAP_MOUSE_MOTION:
      if (!map_takes_input) return XMAP_RULE_NONE;
      if (!f->in_canvas) return XMAP_RULE_LEAVE_CANVAS;
      return f->panning ? XMAP_RULE_PAN_MOVE : XMAP_RULE_HOVER;
    default:
      return XMAP_RULE_NONE;
  }
}

// Dragging moves the origin opposite to the pointer: origin 40, anchor 100, point 130 gives 40 -
// 30 = 10.
int32_t xmap_pan_origin(int32_t pan_origin, int32_t anchor, int32_t point) { return pan_origin - (point - anchor); }

// With PAN_CLICK_SLOP 2, a move of 1 on both axes is still a click, while 2 on either axis is a
// drag.
bool xmap_pan_moved(int32_t anchor_x, int32_t anchor_y, int32_t x, int32_t y) {
  return std::abs(x - anchor_x) >= PAN_CLICK_SLOP || std::abs(y - anchor_y) >= PAN_CLICK_SLOP;
}

int xmap_mouse_event(MapViewSession* map, const GameData* game, const SessionPictures* pictures, const MapViewRun* run,
                     const SDL_Event* event) {
  if (!map || !event) return 0;
  const XmapMouseKind kind = kind_of(event);
  // Unused kinds return before any facts are gathered.
  if (kind == XMAP_MOUSE_OTHER) return 0;
  int x = 0, y = 0;
  point_of(event, &x, &y);
  const XmapMouseFacts facts = facts_of(*map, *game, *run, kind, x, y);
  return apply_rule(*map, *game, *pictures, *run, xmap_mouse_rule(kind, &facts), x, y);
}

void xmap_mouse_retarget(MapViewSession* map, const GameData* game, const SessionPictures* pictures,
                         const MapViewRun* run) {
  if (!map) return;
  // Nothing is re-aimed unless the snapshot is valid, the last pass ended active and the item
  // manager is closed.
  if (!game->snapshot_ok || !map->last_pass_active || run->inventory_open) return;
  XmapMouseState& mouse = map->map_mouse;
  // render_desc's size and camera are refreshed from the snapshot before points are converted
  // through it.
  map_pass_place(&map->render_desc, &game->snapshot);
  clamp_view(*map, *game, *pictures);

  // A pointer resting on a panel stops the walk and clears hover_known, so the block below is
  // skipped.
  if (mouse.hover_known && hud_hit_canvas_point(map->hud, run->display, mouse.hover_x, mouse.hover_y))
    xmap_mouse_stop_walk(&mouse);

  // A click's walk is not redirected by the pointer drifting on.
  const bool clicked_walk = mouse.path.active && mouse.path.confirm;
  if (run->settings->mouse && mouse.hover_known && !mouse.panning && game->snapshot.input_lock == 0 && !clicked_walk) {
    int tx = 0, ty = 0;
    // A remembered point that no longer lies on a cell, after the view moved, forgets the hover.
    if (!xmap_canvas_to_tile(&map->render_desc, &map->viewport, mouse.hover_x, mouse.hover_y, &tx, &ty)) {
      xmap_mouse_forget_hover(&mouse);
    } else {
      hold_cell(mouse, tx, ty);
      // No target is set while the cursor already rests on the cell.
      if (!cursor_rests_on(game->snapshot, tx, ty)) mouse_path_set_target(&mouse.path, tx, ty, 0);
    }
  }

  // Hover is forgotten with the path, so it is retried only after a motion event records a new
  // pointer point.
  if (mouse.path.stalled) {
    std::fprintf(stderr, "Mouse path cancelled after rejected native input; move the pointer to retry\n");
    mouse_path_cancel(&mouse.path);
    xmap_mouse_forget_hover(&mouse);
  }
}
