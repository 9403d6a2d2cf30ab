// The map's mouse rules while the inventory manager is closed: hovering and
// clicking map cells walks the game's cursor, clicks elsewhere queue A or B,
// and Shift with the left button pans the view. The event step hands every
// mouse event here; the pass retargets the walk to the hovered cell before
// it polls events.
#pragma once

#include <cstdint>

#include "mapview/mouse_path.h"

struct GameData;
struct MapViewRun;
struct MapViewSession;
struct SessionPictures;
union SDL_Event;

// What the map's mouse rules keep between events and passes: the map origin
// (which a drag moves), the cursor walk with its queued press, the pointer
// position the walk is retargeted to, and a Shift drag.
struct XmapMouseState {
  int32_t origin_x, origin_y;  // the map origin beside the viewport
  MousePath path;
  int32_t hover_known, hover_x, hover_y;         // canvas point the retarget step may use
  int32_t hover_tile_known, hover_tx, hover_ty;  // last hovered or clicked cell
  int32_t panning, pan_moved, pan_anchor_x, pan_anchor_y, pan_origin_x, pan_origin_y;
};

// Forgets the hovered point and cell.
void xmap_mouse_forget_hover(XmapMouseState* mouse);
// The pointer is at canvas point (x, y): the point the retarget step may use.
void xmap_mouse_hover_point(XmapMouseState* mouse, int32_t x, int32_t y);
// The map moved under the pointer: the hovered cell is found again.
void xmap_mouse_forget_cell(XmapMouseState* mouse);
// Drops the walk with any queued press; the hover stays.
void xmap_mouse_cancel_walk(XmapMouseState* mouse);
// Stops a walk under way, keeping a press a click queued, and forgets the
// hover.
void xmap_mouse_stop_walk(XmapMouseState* mouse);
// Drops the walk with any queued press, a drag and the hover. The origin
// stays: the view is where the map pass last put it.
void xmap_mouse_reset(XmapMouseState* mouse);

// The pointer events the rules tell apart.
enum XmapMouseKind : int32_t {
  XMAP_MOUSE_OTHER = 0,
  XMAP_MOUSE_MOTION = 1,
  XMAP_MOUSE_LEFT_DOWN = 2,
  XMAP_MOUSE_LEFT_UP = 3,
  XMAP_MOUSE_RIGHT_DOWN = 4,
};

// What the rules see of the session when an event arrives.
struct XmapMouseFacts {
  int32_t mouse;        // the settings' mouse switch
  int32_t snapshot_ok;  // this run has a valid map snapshot
  int32_t map_active;   // the last pass ended with the large map active
  int32_t input_lock;   // the snapshot's input lock
  int32_t panning;      // a Shift drag is under way
  int32_t in_canvas;    // the event's point lies on the canvas
  int32_t on_panel;     // the event's point lies on a HUD panel
  int32_t shift;        // either Shift key is held
};

// Which rule an event falls under.
enum XmapMouseRule : int32_t {
  XMAP_RULE_NONE = 0,      // not the map's: goes on to the keys
  XMAP_RULE_IGNORE,        // taken, and nothing happens
  XMAP_RULE_PANEL,         // over a HUD panel: only stops the walk
  XMAP_RULE_QUEUE_B,       // right click
  XMAP_RULE_QUEUE_A,       // left click where the map takes no input
  XMAP_RULE_PAN_START,     // Shift + left press on the map
  XMAP_RULE_PAN_MOVE,      // motion while dragging
  XMAP_RULE_PAN_END,       // left release while dragging
  XMAP_RULE_CLICK_CELL,    // left press on the map
  XMAP_RULE_HOVER,         // motion over the map
  XMAP_RULE_LEAVE_CANVAS,  // motion off the canvas: the hover is forgotten
};

// The rule for one event. Pure: no session, no SDL.
XmapMouseRule xmap_mouse_rule(XmapMouseKind kind, const XmapMouseFacts* facts);

// Drag arithmetic on one axis: the map follows the pointer from where the
// drag began.
int32_t xmap_pan_origin(int32_t pan_origin, int32_t anchor, int32_t point);
// Whether a drag from the anchor to the point has gone past a click.
bool xmap_pan_moved(int32_t anchor_x, int32_t anchor_y, int32_t x, int32_t y);

// Button presses, releases and motion: over a HUD panel they only stop the
// cursor walk, elsewhere they follow the map's rules. 1 when the event was
// taken; the others go on to the keys as events with no hotkey pressed.
int xmap_mouse_event(MapViewSession* map, const GameData* game, const SessionPictures* pictures,
                     const MapViewRun* run, const SDL_Event* event);

// Before the events of a pass: keeps the view inside the map, stops the
// walk under a panel, retargets the walk to the hovered cell, and drops a
// walk that stalled. Does nothing unless the map was active last pass and
// the inventory manager is closed.
void xmap_mouse_retarget(MapViewSession* map, const GameData* game, const SessionPictures* pictures,
                         const MapViewRun* run);
