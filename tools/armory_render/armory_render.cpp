// armory_render [options] OUT.png
// armory_render --cases DIR [--rom ROM]
//
// Draws one Armory frame with the program's own drawing code and writes it
// as a PNG: over a made-up army (some totals verified, one unit without a
// portrait) or the test cartridge's army as the runner reads it on opening.
// --layout outlines the layout's rectangles over the frame, --hit-map
// colours every pixel by what a click there would hit, --steps carries out
// pointer steps first (see armory_steps.h). --cases writes the standard set
// of screens for both armies. --classic draws the classic panel instead, as
// the manager shows it when the display could not be switched, with a chosen
// unit and one of its slots hovered or picked up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "armory_steps.h"
#include "cartridge_army.h"
#include "inventory/armory.h"
#include "inventory/armory_draw.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"
#include "inventory/inventory_screen.h"
#include "mapview/viewport.h"
#include "png_write.h"

namespace {

// Sizes of the made-up army, shared by single renders, the standard cases and the full-loadout
// army of the pointer cases.
constexpr int FIXTURE_UNITS = 24;
constexpr int FIXTURE_SUPPLY_ITEMS = 30;

// Every field defaults to what is drawn when no flag changes it; flags and the standard cases only
// overwrite fields, so a 960 x 640 compact by-item frame at 100 percent is the baseline.
struct RenderOptions {
  int width = 960, height = 640;
  float dpr = 1.0f;
  int percent = 100;
  int density = DENSITY_COMPACT;
  int view = ARMORY_VIEW_BY_ITEM;
  int details = 0;
  int drag = 0, drag_x = 0, drag_y = 0;
  int pins = 0;
  int layout = 0;
  int hit_map = 0;
  int classic = 0;
  int classic_scale = 1;
  int recipient = 0;
  int hover_slot = -1;   // the chosen unit's slot under the pointer
  int moving_slot = -1;  // the chosen unit's slot picked up
  int full_loadouts = 0;
  std::string steps;  // pointer steps carried out before drawing
};

// The name becomes part of the file name that write_cases writes.
struct Case {
  const char* name;
  RenderOptions options;
};

RenderOptions opts(int w, int h, int percent = 100) {
  RenderOptions o;
  o.width = w;
  o.height = h;
  o.percent = percent;
  return o;
}

// Edits a copy and returns it; the case table passes captureless lambdas, which convert to this
// plain function pointer.
RenderOptions with(RenderOptions o, void (*edit)(RenderOptions&)) {
  edit(o);
  return o;
}

// The edit runs after classic is set, so it can adjust the classic fields on top.
RenderOptions classic(int w, int h, void (*edit)(RenderOptions&) = nullptr) {
  RenderOptions o = opts(w, h);
  o.classic = 1;
  if (edit) edit(o);
  return o;
}

const std::vector<Case>& standard_cases() {
  // Built once on first call and kept for the program's life; write_cases renders each case twice
  // per army, once plain and once with its layout or hit overlay.
  static const std::vector<Case> cases = {
      {"640x480", opts(640, 480)},
      {"1024x768", opts(1024, 768)},
      {"1280x960", opts(1280, 960)},
      {"1920x1080", opts(1920, 1080)},
      {"960x640", opts(960, 640)},
      {"1220x720", opts(1220, 720)},
      {"1219x720", opts(1219, 720)},
      {"1920x1080-150", opts(1920, 1080, 150)},
      {"1920x1080-200", opts(1920, 1080, 200)},
      {"1280x960-dpr2", with(opts(1280, 960), [](RenderOptions& o) { o.dpr = 2.0f; })},
      {"511x384-enlarge", opts(511, 384)},
      {"1920x1080-comfortable", with(opts(1920, 1080), [](RenderOptions& o) { o.density = DENSITY_COMFORTABLE; })},
      {"1920x1080-by-unit", with(opts(1920, 1080), [](RenderOptions& o) { o.view = ARMORY_VIEW_BY_UNIT; })},
      {"1920x1200-by-unit-pins", with(opts(1920, 1200), [](RenderOptions& o) {
         o.view = ARMORY_VIEW_BY_UNIT;
         o.density = DENSITY_COMFORTABLE;
         o.pins = 3;
       })},
      {"640x480-by-unit-pins", with(opts(640, 480), [](RenderOptions& o) {
         o.view = ARMORY_VIEW_BY_UNIT;
         o.pins = 1;
       })},
      {"900x700-details", with(opts(900, 700), [](RenderOptions& o) { o.details = 1; })},
      {"960x640-details", with(opts(960, 640), [](RenderOptions& o) { o.details = 1; })},
      {"1920x1080-by-unit-pins", with(opts(1920, 1080), [](RenderOptions& o) {
         o.view = ARMORY_VIEW_BY_UNIT;
         o.pins = 2;
       })},
      {"960x640-by-unit-pins", with(opts(960, 640), [](RenderOptions& o) {
         o.view = ARMORY_VIEW_BY_UNIT;
         o.pins = 2;
       })},
      {"1024x768-details", with(opts(1024, 768), [](RenderOptions& o) { o.details = 1; })},
      {"960x640-drag", with(opts(960, 640), [](RenderOptions& o) {
         o.drag = 1;
         o.drag_x = 420;
         o.drag_y = 300;
       })},
      {"classic-480x320", classic(480, 320)},
      {"classic-569x320", classic(569, 320)},
      {"classic-360x240", classic(360, 240)},
      {"classic-960x640-scale2-moving", classic(960, 640, [](RenderOptions& o) {
         o.classic_scale = 2;
         o.recipient = 1;
         o.moving_slot = 0;
         o.hover_slot = 1;
       })},
  };
  return cases;
}

void usage() {
  std::fprintf(stderr,
               "usage: armory_render [--rom ROM | --fixture] [--size WxH] [--dpr D] [--percent P]\n"
               "                     [--density compact|comfortable] [--view item|unit] [--details]\n"
               "                     [--drag X,Y] [--pins N] [--layout] [--hit-map] [--full-loadouts]\n"
               "                     [--steps \"press X,Y; move X,Y; release X,Y; click X,Y; ...\"] OUT.png\n"
               "       armory_render --classic [--rom ROM | --fixture] [--size WxH] [--scale N] [--recipient N]\n"
               "                     [--hover-slot N] [--moving-slot N] [--hit-map] OUT.png\n"
               "       armory_render --cases DIR [--rom ROM]\n");
}

void prepare_state(InventoryState* state, const RosterSnapshot* roster, const RenderOptions& o) {
  // inv_state_init must come before inv_open, which fills the state from the roster; every option
  // below only adjusts that opened state.
  inv_state_init(state);
  inv_open(state, roster);
  // The classic panel uses only the classic fields and returns before any armory field is set.
  if (o.classic) {
    state->classic_scale = o.classic_scale;
    // -1 is accepted as no recipient; a value outside -1 to unit_count - 1 leaves the recipient
    // that inv_open chose.
    if (o.recipient >= -1 && o.recipient < roster->unit_count) state->recipient = o.recipient;
    // A picked-up slot needs a chosen unit, since its reference is built from that unit's record
    // address.
    if (o.moving_slot >= 0 && o.moving_slot < UNIT_ITEM_SLOTS && state->recipient >= 0) {
      state->moving_ref = SlotRef{SLOT_KIND_UNIT, roster->units[state->recipient].record_addr, o.moving_slot};
      state->moving = 1;
      inv_set_message(state, "Choose a destination - right-click to cancel");
    }
    if (o.hover_slot >= 0) inv_hover_set(state, roster, INV_HIT_RECIPIENT_SLOT, o.hover_slot);
    return;
  }
  state->armory_active = 1;
  state->dpr = o.dpr;
  state->ui_scale_percent = o.percent;
  state->density = o.density;
  state->view = o.view;
  state->details_open = o.details;
  // Pins take every second unit from index 1, wrapping by the unit count: with 24 units, three
  // pins are units 1, 3 and 5, and the pin count never exceeds the number of units.
  for (int p = 0; p < o.pins && p < roster->unit_count; ++p) {
    const RosterUnit& unit = roster->units[(1 + 2 * p) % roster->unit_count];
    state->pins[state->pin_count++] = ArmoryPin{unit.record_addr, unit.character_id};
  }
  // The drag holds the first entry of the item list, so it needs a non-empty list; it sets both
  // dragging and moving and both references, so drawing sees the item as dragged and as moving.
  if (o.drag && state->item_count > 0) {
    state->dragging = 1;
    state->moving = 1;
    state->drag_ref = state->moving_ref = state->items[0].ref;
    state->drag_word = state->items[0].word;
    state->drag_x = o.drag_x;
    state->drag_y = o.drag_y;
  }
}

// Outlines every rectangle of the layout that drawing and hit testing share.
void draw_layout(InventoryState* state, const RosterSnapshot* roster, std::vector<uint32_t>& pixels,
                 const RenderOptions& o) {
  // The canvas stride is the frame width, matching the buffer that render allocates, and its scale
  // is the one armory_scale gives this frame.
  ArmoryCanvas canvas{UiTextContext{}, pixels.data(), o.width, o.width, o.height,
                      armory_scale(state, o.width, o.height)};
  ArmoryLayout l;
  armory_layout(state, o.width, o.height, &l);
  // Below the armory's minimum size no outline is drawn and the frame is left as it was.
  if (l.width < ARMORY_MIN_WIDTH || l.height < ARMORY_MIN_HEIGHT) return;
  const uint32_t panel = 0xffff00ff, rows = 0xff00ffff, head = 0xffffff00, details = 0xffff8000, chrome = 0xff80ff80;
  auto box = [&](int x, int y, int w, int h, uint32_t c) { armory_draw_rect_outline(&canvas, x, y, w, h, c); };
  for (const ArmoryRect& r : {ARMORY_TAB_BY_ITEM_RECT, ARMORY_TAB_BY_UNIT_RECT, ARMORY_STATS_MODE_RECT,
                              armory_close_button_rect(l), armory_undo_button_rect(l)})
    box(r.x, r.y, r.w, r.h, chrome);
  if (l.details_strip || l.details_overlay) {
    const ArmoryRect r = armory_details_button_rect(l);
    box(r.x, r.y, r.w, r.h, chrome);
  }
  box(l.details_x, l.details_y, l.details_w, l.details_h, details);
  // Three details action buttons, 28 pixels high on a 32-pixel pitch from details_actions_y.
  if (l.details_shown)
    for (int b = 0; b < 3; ++b) box(l.details_inner_x, l.details_actions_y + 32 * b, l.details_inner_w, 28, details);
  if (state->view == ARMORY_VIEW_BY_UNIT) {
    // e is the right edge of the unit view: the left header stops 180 pixels before it and the
    // right one spans 164 pixels starting 172 before it.
    const int e = l.unit_view_x + l.unit_view_w;
    box(l.unit_view_x, l.body_top, l.unit_view_w - 180, 30, head);
    box(e - 172, l.body_top, 164, 30, head);
    // The type chips take 10 per row from a width of 820 up, else 5, in 26-pixel rows starting 38
    // below the body top; at width 1000 each chip box is 100 wide.
    const int chips = l.unit_view_w >= 820 ? 10 : 5;
    for (int c = 0; c < TYPE_CHIP_COUNT; ++c)
      box(l.unit_view_x + c % chips * (l.unit_view_w / chips), l.body_top + 38 + c / chips * 26, l.unit_view_w / chips,
          26, head);
    ArmoryRosterSections s;
    armory_roster_layout(state, roster, &l, &s);
    if (s.pinned_count > 0) box(l.unit_view_x, l.roster_y - ARMORY_SECTION_GAP, l.unit_view_w, ARMORY_SECTION_GAP, head);
    for (int r = 0; r < s.pinned_rows + s.matching_rows; ++r) {
      // Pinned rows come first; row indices past pinned_rows are counted again from the matching
      // section's top.
      const int top = r < s.pinned_rows ? s.pinned_top + s.pitch * r : s.matching_top + s.pitch * (r - s.pinned_rows);
      box(l.unit_view_x, top, l.card_info_w, s.section_card_h, panel);
      // Each card has an info box, then five slot boxes, each 6 narrower than the slot pitch and
      // inset 4 from top and bottom.
      for (int w = 0; w < 5; ++w)
        box(l.unit_view_x + l.card_info_w + w * l.card_slot_w, top + 4, l.card_slot_w - 6, s.section_card_h - 8, rows);
    }
    if (l.supply_w > 0) {
      box(l.supply_x, l.roster_y, l.supply_w, l.footer_y - l.roster_y, panel);
      // Only whole 32-pixel supply rows that end at or above the footer are outlined.
      for (int y = l.roster_y; y + 32 <= l.footer_y; y += 32) box(l.supply_x, y, l.supply_w, 32, rows);
    }
    box(12, l.footer_y, l.width - 24, 30, head);
    return;
  }
  // The by-item view: a sidebar at x 12 with its stats, five loadout slots and the recipient rows,
  // then the browser with its search field, usable toggle, chips, column heads, rows and footer.
  box(12, l.body_top, l.sidebar_w, l.body_bottom - l.body_top, panel);
  box(12, l.stats_y, l.sidebar_w, 2 * l.stat_row_h, head);
  for (int s = 0; s < 5; ++s) box(12, l.loadout_y + s * l.slot_h, l.sidebar_w, l.slot_h, rows);
  for (int r = 0; r < l.recipient_rows; ++r) box(12, l.recipients_y + r * l.slot_h, l.sidebar_w, l.slot_h, rows);
  box(l.browser_x, l.body_top, l.browser_w, l.body_bottom - l.body_top, panel);
  box(l.browser_x, l.search_y, l.browser_w - l.usable_toggle_w - 12, 30, head);
  box(l.browser_x + l.browser_w - l.usable_toggle_w, l.search_y, l.usable_toggle_w, 30, head);
  for (int c = 0; c < TYPE_CHIP_COUNT; ++c)
    box(l.browser_x + c % l.chips_per_row * (l.browser_w / l.chips_per_row),
        l.chips_y + c / l.chips_per_row * l.chip_row_h, l.browser_w / l.chips_per_row, l.chip_row_h, head);
  for (int c = 0; c < ARMORY_COLUMN_COUNT; ++c)
    if (l.column_w[c]) box(l.column_x[c], l.rows_y - 26, l.column_w[c], 26, head);
  for (int r = 0; r < l.visible_rows; ++r) {
    // Each row is split at row_action_x into the item part and its action cell.
    box(l.browser_x, l.rows_y + r * l.row_h, l.row_action_x - l.browser_x, l.row_h, rows);
    box(l.row_action_x, l.rows_y + r * l.row_h, l.row_action_w, l.row_h, rows);
  }
  box(l.browser_x, l.footer_y, l.browser_w, l.body_bottom - l.footer_y, head);
}

// A distinct colour per hit code, in the canvas's order.
uint32_t hit_colour(int code) {
  // The none code is a fixed dark grey; every other code gets channels of 70 plus code times a
  // factor modulo 186, which stay within 70..255: code 1 gives r 167, g 127, b 221.
  if (code == INV_HIT_NONE) return armory_canvas_colour(0xff202020);
  const uint32_t r = uint32_t(70 + code * 97 % 186), g = uint32_t(70 + code * 57 % 186), b = uint32_t(70 + code * 151 % 186);
  return armory_canvas_colour(0xff000000u | r << 16 | g << 8 | b);
}

int run_steps(InventoryState* state, const RosterSnapshot* roster, const RenderOptions& o) {
  // A failure to run the steps prints its error and returns 0, so render writes nothing; a stop at
  // a transfer is only reported, and the frame is still drawn in the state reached.
  ArmoryStepsResult result;
  if (!armory_steps_run(state, roster, o.width, o.height, o.steps.c_str(), &result)) {
    std::fprintf(stderr, "armory_render: %s\n", result.error);
    return 0;
  }
  if (result.stopped)
    std::fprintf(stderr, "armory_render: stopped after step %d at a transfer to hit %d, index %d\n", result.steps,
                 result.transfer_code, result.transfer_index);
  return 1;
}

// Pointer scenarios: the steps are worked out from the layout and the rows
// the army shows at this size, so every press lands on the item it names.
struct Scenario {
  const InventoryState* state;
  const RosterSnapshot* roster;
  ArmoryLayout l;
  float scale;

  // The layout and scale are taken once at construction, so a Scenario describes the state as it
  // was then; changes made afterwards need a new one.
  Scenario(const InventoryState* s, const RosterSnapshot* r, const RenderOptions& o) : state(s), roster(r) {
    armory_layout(s, o.width, o.height, &l);
    scale = armory_scale(s, o.width, o.height);
  }
  // The logical y of the middle of the visible browser row of a named item
  // of a unit (-1: the convoy), or -1 when it is not on screen.
  int row_y(const char* name, int owner) const {
    // rows receives indices into state->items in display order; only the first visible_rows of
    // them are on screen, and the middle of row k is rows_y + k * row_h + row_h / 2, e.g. rows_y +
    // 75 for k 2 and row_h 30.
    std::vector<int32_t> rows(ITEM_LIST_MAX);
    const int n = armory_visible_rows(state, roster, rows.data());
    for (int k = 0; k < n && k < l.visible_rows; ++k) {
      const ItemListEntry& e = state->items[rows[k]];
      // Entries without item info never match.
      if (e.info && e.owner_index == owner && std::strcmp(e.info->name, name) == 0)
        return l.rows_y + k * l.row_h + l.row_h / 2;
    }
    return -1;
  }
  // The middle of the first visible row that holds a supply item, or -1 when none is on screen.
  int first_supply_row_y() const {
    std::vector<int32_t> rows(ITEM_LIST_MAX);
    const int n = armory_visible_rows(state, roster, rows.data());
    for (int k = 0; k < n && k < l.visible_rows; ++k)
      if (state->items[rows[k]].ref.kind == SLOT_KIND_SUPPLY) return l.rows_y + k * l.row_h + l.row_h / 2;
    return -1;
  }
  int item_x() const { return l.browser_x + 40; }
};

// Produces one step as "verb X,Y; ", e.g. "press 10,20; ", the form the usage text gives for
// --steps.
std::string point(const char* verb, int x, int y) {
  return std::string(verb) + " " + std::to_string(x) + "," + std::to_string(y) + "; ";
}

// A drag from one item's row, held over another's row or over the footer.
std::string drag_steps(const InventoryState* state, const RosterSnapshot* roster, const RenderOptions& o,
                       const char* from, int from_owner, const char* to, int to_owner) {
  const Scenario sc(state, roster, o);
  const int ay = sc.row_y(from, from_owner);
  // With no target item the drag ends 12 pixels below the top of the footer and 100 pixels to the
  // right of the press.
  const int by = to ? sc.row_y(to, to_owner) : sc.l.footer_y + 12;
  // An empty result means a row is off screen at this size, and the caller then skips the shot.
  if (ay < 0 || by < 0) return "";
  const int ax = sc.item_x(), bx = to ? sc.item_x() + 10 : sc.item_x() + 100;
  // The press, a move to the midpoint and a move to the target, with no release, so the item is
  // still held when the frame is drawn.
  return point("press", ax, ay) + point("move", (ax + bx) / 2, (ay + by) / 2) + point("move", bx, by);
}

// The recipient's first weapon chosen for comparison with "vs", then the
// named convoy item selected (the first convoy row when it is not shown),
// and the pointer resting on the recipient's Pow cell when `tooltip` is set.
std::string inspect_steps(const InventoryState* state, const RosterSnapshot* roster, const RenderOptions& o,
                          const char* item, bool tooltip) {
  const Scenario sc(state, roster, o);
  int y = sc.row_y(item, -1);
  if (y < 0) y = sc.first_supply_row_y();
  // Nothing is produced without a supply row on screen or without units.
  if (y < 0 || roster->unit_count == 0) return "";
  // The first click goes into the first loadout slot, 14 below its top; the second selects the
  // item's row.
  std::string steps = point("click", sc.l.sidebar_w - 65, sc.l.loadout_y + 14) + point("click", sc.item_x(), y);
  if (tooltip) steps += point("hover", 30, sc.l.stats_y + 4);
  return steps;
}

// An item set moving with the details column's "Move / swap..." button.
std::string moving_steps(const InventoryState* state, const RosterSnapshot* roster, const RenderOptions& o) {
  const Scenario sc(state, roster, o);
  const int y = sc.first_supply_row_y();
  // The button is only reachable when the details column is shown.
  if (y < 0 || !sc.l.details_shown) return "";
  // draw_layout outlines the action buttons on a 32-pixel pitch and 28 high, so details_actions_y
  // + 46 falls inside the second one.
  return point("click", sc.item_x(), y) +
         point("click", sc.l.details_inner_x + 20, sc.l.details_actions_y + 46) + point("hover", 60, sc.l.recipients_y + 10);
}

// The exchange popup: a full unit chosen as the recipient, a convoy item's
// Swap clicked, the pointer resting on one of the popup's rows (the row of
// a fixed item when `fixed` is set and the unit has one).
std::string popup_steps(const RosterSnapshot* roster, const RenderOptions& o, bool fixed) {
  // Works on its own state so that running the steps here leaves the caller's state untouched;
  // render later replays the returned steps from a fresh state.
  auto state = std::make_unique<InventoryState>();
  prepare_state(state.get(), roster, o);
  const Scenario sc(state.get(), roster, o);
  int target = -1, fixed_slot = -1;
  // The target is the first unit within the visible recipient rows whose every slot holds an item;
  // with fixed set it must also hold an immovable one, and fixed_slot is the last such slot.
  for (int u = 0; u < roster->unit_count && u < sc.l.recipient_rows && target < 0; ++u) {
    const RosterUnit& unit = roster->units[u];
    int held = 0, immovable = -1;
    for (int k = 0; k < UNIT_ITEM_SLOTS; ++k) {
      held += unit.items[k] != 0;
      if (unit.items[k] && !unit.item_infos[k].movable) immovable = k;
    }
    if (held == UNIT_ITEM_SLOTS && (!fixed || immovable >= 0)) target = u, fixed_slot = immovable;
  }
  const int supply_y = sc.first_supply_row_y();
  if (target < 0 || supply_y < 0) return "";
  // Clicks the target's recipient row 2 pixels below its top, then the action cell of the first
  // supply row.
  std::string steps = point("click", 20, sc.l.recipients_y + target * sc.l.slot_h + 2) +
                      point("click", sc.l.row_action_x + 20, supply_y);
  ArmoryStepsResult result;
  // The steps are run once here so that the layout can be taken with the popup open; if running
  // fails or no popup opens, no steps are returned.
  if (!armory_steps_run(state.get(), roster, o.width, o.height, steps.c_str(), &result) || !state->popup_open)
    return "";
  ArmoryLayout l;
  armory_layout(state.get(), o.width, o.height, &l);
  const int row = fixed ? fixed_slot : 1;
  // Popup rows are 40 apart and the hover sits 20 into a row: the fixed slot's row, or row 1
  // otherwise.
  return steps + point("hover", l.popup_x + 60, l.popup_rows_y + 40 * row + 20);
}

int render(const RosterSnapshot* roster, const RenderOptions& o, const std::string& out) {
  // A non-positive size draws nothing and counts as a failure.
  if (o.width <= 0 || o.height <= 0) return 0;
  auto state = std::make_unique<InventoryState>();
  prepare_state(state.get(), roster, o);
  // Steps run before drawing, so the frame and any hit map show the state they leave.
  if (!o.steps.empty() && !run_steps(state.get(), roster, o)) return 0;
  std::vector<uint32_t> pixels(static_cast<size_t>(o.width) * static_cast<size_t>(o.height), XMAP_BACKDROP);
  // The hit map calls inv_hit_test once per pixel, width times height calls, and ignores the index
  // it reports.
  if (o.hit_map) {
    for (int y = 0; y < o.height; ++y)
      for (int x = 0; x < o.width; ++x) {
        int32_t index = -1;
        pixels[static_cast<size_t>(y) * o.width + x] =
            hit_colour(inv_hit_test(state.get(), roster, o.width, o.height, x, y, &index));
      }
  } else {
    inv_draw(state.get(), roster, pixels.data(), o.width, o.width, o.height);
  }
  // The outline goes over either the drawing or the hit map, but never over the classic panel.
  if (o.layout && !o.classic) draw_layout(state.get(), roster, pixels, o);
  if (!png_write_rgb(out.c_str(), pixels.data(), o.width, o.height, o.width, 1)) {
    std::fprintf(stderr, "armory_render: cannot write %s\n", out.c_str());
    return 0;
  }
  return 1;
}

// The pointer screens at 960 x 640 and 1920 x 1080: an item dragged over
// another's row and over the footer (the cartridge's army), and the exchange
// popup with a hovered row and with its fixed row hovered (the made-up army
// with full loadouts).
int write_pointer_cases(const std::string& dir, const std::string& army, const RosterSnapshot* roster, int* written) {
  // Built with full loadouts for the popup shots whatever the army; it is used only when the army
  // is the fixture and it could be built.
  RosterHolder full = roster_fixture_army(FIXTURE_UNITS, FIXTURE_SUPPLY_ITEMS, true);
  for (const auto& [w, h] : {std::pair{960, 640}, std::pair{1920, 1080}}) {
    const RenderOptions o = opts(w, h);
    auto state = std::make_unique<InventoryState>();
    prepare_state(state.get(), roster, o);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    // Each shot pairs its steps with the roster they were worked out for; the popup shots use the
    // full-loadout army rather than the army being written, and the compare, tooltip and moving
    // shots are made only at 1920 x 1080.
    struct Shot {
      std::string name, steps;
      const RosterSnapshot* roster;
    } shots[] = {
        {"drag-over-row", drag_steps(state.get(), roster, o, "Ash Spear", 1, "Iron Edge", 0), roster},
        {"drag-over-footer", drag_steps(state.get(), roster, o, "Iron Edge", 0, nullptr, 0), roster},
        {"popup-hover", army == "fixture" && full ? popup_steps(full.get(), o, false) : "", full.get()},
        {"popup-fixed-row", army == "fixture" && full ? popup_steps(full.get(), o, true) : "", full.get()},
        {"compare", w == 1920 ? inspect_steps(state.get(), roster, o, "Steelfang", false) : "", roster},
        {"tooltip", w == 1920 ? inspect_steps(state.get(), roster, o, "Steelfang", true) : "", roster},
        {"moving", w == 1920 ? moving_steps(state.get(), roster, o) : "", roster},
    };
    for (const Shot& shot : shots) {
      // A shot whose steps could not be worked out is left out without counting as a failure.
      if (shot.steps.empty()) continue;
      RenderOptions with_steps = o;
      with_steps.steps = shot.steps;
      // Files are named DIR/ARMY-WxH-NAME.png.
      if (!render(shot.roster, with_steps, dir + "/" + army + "-" + size + "-" + shot.name + ".png")) return 0;
      ++*written;
    }
  }
  return 1;
}

int write_cases(const std::string& dir, const std::string& rom) {
  // Both armies must be read before anything is written; the cartridge army comes from the given
  // ROM path.
  RosterHolder fixture = roster_fixture_army(FIXTURE_UNITS, FIXTURE_SUPPLY_ITEMS);
  RosterHolder cartridge = cartridge_army_read(rom);
  if (!fixture || !cartridge) {
    std::fprintf(stderr, "armory_render: cannot read the army of %s\n", rom.c_str());
    return 0;
  }
  int written = 0;
  for (const auto& [army, roster] : {std::pair{"fixture", fixture.get()}, std::pair{"cartridge", cartridge.get()}}) {
    for (const Case& c : standard_cases()) {
      RenderOptions o = c.options;
      const std::string base = dir + "/" + army + "-" + c.name;
      if (!render(roster, o, base + ".png")) return 0;
      // The classic panel has no layout outline: its hit map shows its regions.
      (o.classic ? o.hit_map : o.layout) = 1;
      if (!render(roster, o, base + (o.classic ? "-hits.png" : "-layout.png"))) return 0;
      written += 2;
    }
    if (!write_pointer_cases(dir, army, roster, &written)) return 0;
    // Last comes one hit map per view at 960 x 640, named by-unit when the view value is nonzero.
    for (int view : {ARMORY_VIEW_BY_ITEM, ARMORY_VIEW_BY_UNIT}) {
      RenderOptions o = opts(960, 640);
      o.view = view;
      o.hit_map = 1;
      if (!render(roster, o, dir + "/" + army + "-960x640-" + (view ? "by-unit" : "by-item") + "-hits.png")) return 0;
      ++written;
    }
  }
  std::fprintf(stderr, "armory_render: %d pictures in %s\n", written, dir.c_str());
  return 1;
}

bool parse_pair(const char* text, char sep, int* a, int* b) {
  // Both numbers must be present, joined by exactly sep with nothing after the second: "960x640"
  // gives 960 and 640, while "960x" and "960x640px" fail.
  char* end = nullptr;
  *a = static_cast<int>(std::strtol(text, &end, 10));
  if (end == text || *end != sep) return false;
  const char* second = end + 1;
  *b = static_cast<int>(std::strtol(second, &end, 10));
  return end != second && *end == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Flags are read in order and a later one overrides an earlier one, so the last of --rom and
  // --fixture decides the army.
  RenderOptions o;
  std::string rom, out, cases;
  bool fixture = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A flag that needs a value but comes last does not match its branch and ends in the usage
    // message.
    const bool has_value = i + 1 < argc;
    if (arg == "--rom" && has_value) {
      rom = argv[++i];
      fixture = false;
    } else if (arg == "--fixture") {
      fixture = true;
    } else if (arg == "--cases" && has_value) {
      cases = argv[++i];
    } else if (arg == "--size" && has_value) {
      if (!parse_pair(argv[++i], 'x', &o.width, &o.height)) return usage(), 2;
    } else if (arg == "--dpr" && has_value) {
      // strtof and atoi give 0 for text that is not a number.
      o.dpr = std::strtof(argv[++i], nullptr);
    } else if (arg == "--percent" && has_value) {
      o.percent = std::atoi(argv[++i]);
    } else if (arg == "--density" && has_value) {
      o.density = std::strcmp(argv[++i], "comfortable") == 0 ? DENSITY_COMFORTABLE : DENSITY_COMPACT;
    } else if (arg == "--view" && has_value) {
      o.view = std::strcmp(argv[++i], "unit") == 0 ? ARMORY_VIEW_BY_UNIT : ARMORY_VIEW_BY_ITEM;
    } else if (arg == "--details") {
      o.details = 1;
    } else if (arg == "--drag" && has_value) {
      o.drag = 1;
      if (!parse_pair(argv[++i], ',', &o.drag_x, &o.drag_y)) return usage(), 2;
    } else if (arg == "--pins" && has_value) {
      o.pins = std::atoi(argv[++i]);
    } else if (arg == "--layout") {
      o.layout = 1;
    } else if (arg == "--hit-map") {
      o.hit_map = 1;
    } else if (arg == "--classic") {
      o.classic = 1;
    } else if (arg == "--scale" && has_value) {
      o.classic_scale = std::atoi(argv[++i]);
    } else if (arg == "--recipient" && has_value) {
      o.recipient = std::atoi(argv[++i]);
    } else if (arg == "--hover-slot" && has_value) {
      o.hover_slot = std::atoi(argv[++i]);
    } else if (arg == "--moving-slot" && has_value) {
      o.moving_slot = std::atoi(argv[++i]);
    } else if (arg == "--full-loadouts") {
      o.full_loadouts = 1;
    } else if (arg == "--steps" && has_value) {
      o.steps = argv[++i];
    } else if (arg[0] != '-' && out.empty()) {
      out = arg;
    } else {
      usage();
      return 2;
    }
  }
  // --cases takes over: only --rom still applies, and without it the ROM from cartridge_army_rom
  // is used; exit 1 means a failure, 2 a usage error.
  if (!cases.empty()) return write_cases(cases, rom.empty() ? cartridge_army_rom() : rom) ? 0 : 1;
  if (out.empty()) {
    usage();
    return 2;
  }
  // --full-loadouts only affects the made-up army.
  RosterHolder roster = fixture ? roster_fixture_army(FIXTURE_UNITS, FIXTURE_SUPPLY_ITEMS, o.full_loadouts != 0)
                                : cartridge_army_read(rom);
  if (!roster) {
    std::fprintf(stderr, "armory_render: cannot read the army of %s\n", rom.c_str());
    return 1;
  }
  return render(roster.get(), o, out) ? 0 : 1;
}
