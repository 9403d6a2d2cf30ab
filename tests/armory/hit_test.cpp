// Hit testing: boundary points of every region by item at 640 x 480 and
// 1280 x 960, the by-unit view with pins at 1920 x 1200, the popup, and the
// centres of the drawn buttons at several scales, and every control probed at
// its drawn edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "armory_fixture.h"
#include "inventory/armory_draw.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"
#include "text_log.h"

namespace {

struct HitCase {
  const char* name;
  int x, y;
  int code;
  int index;
};

void expect_hits(const ArmoryFixture& f, int w, int h, const std::vector<HitCase>& cases) {
  for (const HitCase& c : cases) {
    // The seed 12345 is never an expected index, so a call that leaves the index unwritten fails
    // the check; the cases expecting -1 therefore show that the hit test writes -1 itself when a
    // region carries no index.
    int32_t index = 12345;
    const int32_t code = armory_hit_test(f.state.get(), f.roster.get(), w, h, c.x, c.y, &index);
    EXPECT_EQ(code, c.code) << c.name << " at " << c.x << "," << c.y;
    EXPECT_EQ(index, c.index) << c.name << " at " << c.x << "," << c.y;
  }
}

// The buffer holds ITEM_LIST_MAX entries for armory_visible_rows to fill, and the count it returns
// trims the vector to the rows actually listed, in display order.
std::vector<int32_t> visible_rows(const ArmoryFixture& f) {
  std::vector<int32_t> rows(ITEM_LIST_MAX);
  rows.resize(static_cast<size_t>(armory_visible_rows(f.state.get(), f.roster.get(), rows.data())));
  return rows;
}

// Most regions are probed in pairs: their first or last pixel, then the pixel just beyond. For
// example, the by-item tab spans x 160 to 245, x 247 hits nothing, and the by-unit tab starts by x
// 250.
TEST(ArmoryHit, ByItemAt640x480) {
  ArmoryFixture f;
  const std::vector<int32_t> rows = visible_rows(f);
  // Seven rows with five visible at this size is what the later scroll case relies on: its
  // comment's 7 - 5 is the furthest the list can scroll.
  ASSERT_EQ(rows.size(), 7u);
  // Footer clicks report this empty convoy slot as their index, so the case needs one to exist.
  const int empty = armory_first_empty_supply(f.state.get());
  ASSERT_GE(empty, 0);
  ArmoryLayout l;
  armory_layout(f.state.get(), 640, 480, &l);
  // These rectangles come from the same layout helpers the drawing uses, so the compare, row
  // action, last chip (index 9) and Clear filters probes follow the layout rather than fixed
  // pixels.
  const ArmoryRect vs = armory_loadout_compare_rect(l, 0), action = armory_row_action_rect(l, l.rows_y),
                   chip = armory_chip_rect(l.browser_x, l.chips_y, l.browser_w, l.chips_per_row, l.chip_row_h, 9),
                   clear = armory_clear_filters_rect(l);
  expect_hits(f, 640, 480,
              {
                  {"left of the tabs", 159, 14, INV_HIT_NONE, -1},
                  {"by item tab", 160, 14, INV_HIT_TAB_BY_ITEM, -1},
                  {"by item tab corner", 245, 43, INV_HIT_TAB_BY_ITEM, -1},
                  {"between the tabs", 247, 20, INV_HIT_NONE, -1},
                  {"by unit tab", 250, 20, INV_HIT_TAB_BY_UNIT, -1},
                  {"stats button", 441, 43, INV_HIT_STATS_MODE, -1},
                  {"below the stats button", 400, 44, INV_HIT_NONE, -1},
                  {"empty undo swallows", 510, 446, INV_HIT_NONE, -1},
                  {"details toggle", 446, 14, INV_HIT_DETAILS_TOGGLE, -1},
                  {"details toggle corner", 543, 41, INV_HIT_DETAILS_TOGGLE, -1},
                  {"between details and close", 547, 20, INV_HIT_NONE, -1},
                  {"close", 552, 14, INV_HIT_CLOSE, -1},
                  {"close corner", 627, 41, INV_HIT_CLOSE, -1},
                  {"right of close", 628, 14, INV_HIT_NONE, -1},
                  {"details strip", 12, 388, INV_HIT_DETAILS_TOGGLE, -1},
                  {"details strip corner", 627, 435, INV_HIT_DETAILS_TOGGLE, -1},
                  {"left of the strip", 11, 400, INV_HIT_NONE, -1},
                  {"recipient name", 106, 66, INV_HIT_UNIT_CHARACTER, 0},
                  {"left of the name", 105, 66, INV_HIT_NONE, -1},
                  {"recipient class", 106, 105, INV_HIT_UNIT_CLASS, 0},
                  {"class to its drawn bottom", 106, 107, INV_HIT_UNIT_CLASS, 0},
                  {"below the class", 106, 108, INV_HIT_NONE, -1},
                  {"loadout weapon", 100, 208, INV_HIT_RECIPIENT_SLOT, 0},
                  {"compare", vs.x, vs.y, INV_HIT_COMPARE, 0},
                  {"compare end", vs.x + vs.w - 1, vs.y + vs.h - 1, INV_HIT_COMPARE, 0},
                  {"above the compare", vs.x, vs.y - 1, INV_HIT_RECIPIENT_SLOT, 0},
                  {"below the compare", vs.x + vs.w - 1, vs.y + vs.h, INV_HIT_RECIPIENT_SLOT, 0},
                  {"right of compare", 178, 210, INV_HIT_RECIPIENT_SLOT, 0},
                  {"item is no weapon", 160, 235, INV_HIT_RECIPIENT_SLOT, 1},
                  {"empty slot", 160, 260, INV_HIT_RECIPIENT_SLOT, 2},
                  {"last slot", 20, 327, INV_HIT_RECIPIENT_SLOT, 4},
                  {"recipient row", 20, 350, INV_HIT_UNIT_ROW, 0},
                  {"recipient row detail", 109, 350, INV_HIT_UNIT_ROW_DETAIL, 0},
                  {"recipient row bottom", 20, 373, INV_HIT_UNIT_ROW, 0},
                  {"below the recipient rows", 20, 374, INV_HIT_NONE, -1},
                  {"sidebar gutter", 235, 340, INV_HIT_NONE, -1},
                  {"left of the browser", 255, 300, INV_HIT_NONE, -1},
                  {"supply toggle", 256, 60, INV_HIT_SUPPLY_TOGGLE, -1},
                  {"supply toggle end", 361, 87, INV_HIT_SUPPLY_TOGGLE, -1},
                  {"between the toggle and sort", 362, 60, INV_HIT_NONE, -1},
                  {"sort cycle", 368, 87, INV_HIT_SORT_CYCLE, -1},
                  {"sort cycle end", 471, 60, INV_HIT_SORT_CYCLE, -1},
                  {"right of sort", 472, 60, INV_HIT_NONE, -1},
                  {"between sort and density", 523, 60, INV_HIT_NONE, -1},
                  {"density", 524, 60, INV_HIT_DENSITY, -1},
                  {"density end", 619, 87, INV_HIT_DENSITY, -1},
                  {"browser right margin", 620, 60, INV_HIT_NONE, -1},
                  {"search", 256, 96, INV_HIT_SEARCH, -1},
                  {"search end", 479, 125, INV_HIT_SEARCH, -1},
                  {"search gap", 480, 100, INV_HIT_NONE, -1},
                  {"usable by", 492, 100, INV_HIT_USABLE_BY, -1},
                  {"first chip", 256, 134, INV_HIT_TYPE_CHIP, 0},
                  {"second chip", 330, 134, INV_HIT_TYPE_CHIP, 1},
                  {"last chip", chip.x + chip.w - 1, chip.y + chip.h - 1, INV_HIT_TYPE_CHIP, 9},
                  {"right of the last chip", chip.x + chip.w, chip.y, INV_HIT_NONE, -1},
                  {"below the last chip", chip.x, chip.y + chip.h, INV_HIT_NONE, -1},
                  {"item header", 256, 190, INV_HIT_SORT_COLUMN, SORT_BY_NAME},
                  {"item header end", 415, 215, INV_HIT_SORT_COLUMN, SORT_BY_NAME},
                  {"uses header", 416, 200, INV_HIT_SORT_COLUMN, SORT_BY_USES},
                  {"owner header", 480, 200, INV_HIT_SORT_COLUMN, SORT_BY_OWNER},
                  {"header over the action", 560, 200, INV_HIT_NONE, -1},
                  {"first row", 256, 216, INV_HIT_LIST_ROW, rows[0]},
                  {"first row's end", 555, 239, INV_HIT_LIST_ROW, rows[0]},
                  {"first row's action", action.x, action.y, INV_HIT_ROW_ACTION, rows[0]},
                  {"first row's action end", action.x + action.w - 1, action.y + action.h - 1, INV_HIT_ROW_ACTION,
                   rows[0]},
                  {"left of the action", action.x - 1, action.y, INV_HIT_LIST_ROW, rows[0]},
                  {"above the action", action.x, action.y - 1, INV_HIT_LIST_ROW, rows[0]},
                  {"below the action", action.x, action.y + action.h, INV_HIT_LIST_ROW, rows[0]},
                  {"right of the action", action.x + action.w, action.y, INV_HIT_LIST_ROW, rows[0]},
                  {"fifth row", 300, 335, INV_HIT_LIST_ROW, rows[4]},
                  {"under the rows", 300, 336, INV_HIT_NONE, -1},
                  {"footer stores", 300, 344, INV_HIT_LIST_ROW, empty},
                  {"footer right without filters", 600, 375, INV_HIT_LIST_ROW, empty},
                  {"below the body", 300, 376, INV_HIT_NONE, -1},
              });
  // Second pass over the same layout. One undo entry turns the previously swallowed point 510,446
  // into Undo. A recipient scroll of one makes the first recipient row report unit 1.
  f.state->undo_count = 1;
  f.state->recipient_scroll = 1;
  f.state->list_scroll = 5;  // clamped to 7 - 5
  // A non-empty search counts as an active filter, so the footer now holds Clear filters where it
  // answered a list row in the first pass.
  std::strcpy(f.state->search, "o");
  const std::vector<int32_t> searched = visible_rows(f);
  ASSERT_GT(searched.size(), 2u);
  f.state->list_scroll = 100;
  // The list scroll of 100 is clamped so the last five rows stay visible. The first visible row is
  // therefore size - 5, or 0 when fewer than five match. With seven matches that is row 2.
  const int first = static_cast<int>(searched.size()) - 5 > 0 ? static_cast<int>(searched.size()) - 5 : 0;
  expect_hits(f, 640, 480,
              {
                  {"undo", 510, 446, INV_HIT_UNDO, -1},
                  {"recipient list scrolled", 20, 350, INV_HIT_UNIT_ROW, 1},
                  {"scroll clamped", 300, 216, INV_HIT_LIST_ROW, searched[static_cast<size_t>(first)]},
                  {"clear filters", clear.x, clear.y, INV_HIT_CLEAR_FILTERS, -1},
                  {"clear filters end", clear.x + clear.w - 1, clear.y + clear.h - 1, INV_HIT_CLEAR_FILTERS, -1},
                  {"footer left of clear", clear.x - 1, clear.y, INV_HIT_LIST_ROW, empty},
                  {"footer above clear", clear.x, clear.y - 1, INV_HIT_LIST_ROW, empty},
              });
  // A full convoy leaves the footer with nothing to store into.
  for (int slot = 3; slot < FIXTURE_SUPPLY_CAPACITY; ++slot) roster_fixture_store(f.roster.get(), slot, FIX_ELIXIR);
  // The convoy is reopened after the stores so the state the hit test reads reflects the full
  // convoy.
  f.open();
  // With no empty convoy slot, the footer point that earlier returned a list row with the empty
  // slot now returns nothing.
  expect_hits(f, 640, 480, {{"full convoy footer", 300, 344, INV_HIT_NONE, -1}});
}

// The loop runs twice, with exactly one of moving and dragging set each time. In both modes the
// compare band gives way to the slot beneath it.
TEST(ArmoryHit, LoadoutWhileMovingOrDraggingIsASlot) {
  ArmoryFixture f;
  // Which iteration is active selects the flag: 0 sets moving, 1 sets dragging, and the other flag
  // is cleared.
  for (int which = 0; which < 2; ++which) {
    f.state->moving = which == 0;
    f.state->dragging = which == 1;
    expect_hits(f, 640, 480, {{"compare band", 160, 210, INV_HIT_RECIPIENT_SLOT, 0}});
  }
}

// At 1280 x 960 the details sit in their own column, so no toggle is drawn. Give, Move / swap and
// Store are stacked: Give covers y 796 to 823, a gap runs to 827, Move starts at 828 and Store at
// 860, and nothing is hit from 888.
TEST(ArmoryHit, ColumnModeAt1280x960) {
  ArmoryFixture f;
  expect_hits(f, 1280, 960,
              {
                  {"no details toggle in column mode", 1086, 14, INV_HIT_NONE, -1},
                  {"give", 1004, 796, INV_HIT_GIVE, -1},
                  {"give corner", 1251, 823, INV_HIT_GIVE, -1},
                  {"right of give", 1252, 796, INV_HIT_NONE, -1},
                  {"between give and move", 1004, 824, INV_HIT_NONE, -1},
                  {"move", 1004, 828, INV_HIT_MOVE_SWAP, -1},
                  {"store", 1004, 860, INV_HIT_STORE, -1},
                  {"below store", 1004, 888, INV_HIT_NONE, -1},
                  {"mt header", 650, 210, INV_HIT_NONE, -1},
                  {"type header", 424, 210, INV_HIT_SORT_COLUMN, SORT_BY_TYPE},
                  {"recipient rows start", 20, 470, INV_HIT_UNIT_ROW, 0},
              });
  // While a move is in progress, the Move / swap position answers Cancel instead.
  f.state->moving = 1;
  expect_hits(f, 1280, 960, {{"cancel while moving", 1004, 828, INV_HIT_CANCEL_MOVE, -1}});
  // All columns at 1920 x 1080: the rank header gives nothing.
  f.state->moving = 0;
  // At this width every column is shown. The rank header has no sort, and the item header's sort
  // index is the literal 1.
  expect_hits(f, 1920, 1080,
              {{"rank header", 1190, 190, INV_HIT_NONE, -1}, {"item header", 320, 190, INV_HIT_SORT_COLUMN, 1}});
}

// With the details open at 1024 x 768, the overlay takes every point of the panel it covers, apart
// from its own buttons. The browser to its left still answers; y 60 + 16 + 40 = 116 lies in the
// search row.
TEST(ArmoryHit, DetailsOverlaySwallowsItsPanel) {
  ArmoryFixture f;
  f.state->details_open = 1;
  // 1024 x 768: overlay at 676, 336 wide, from 76 to 720; buttons from 604.
  expect_hits(f, 1024, 768,
              {
                  {"give", 692, 604, INV_HIT_GIVE, -1},
                  {"inside the overlay", 800, 300, INV_HIT_NONE, -1},
                  {"hide details", 830, 20, INV_HIT_DETAILS_TOGGLE, -1},
                  {"browser left of the overlay", 600, 60 + 16 + 40, INV_HIT_SEARCH, -1},
              });
}

// While the popup is open, every point belongs to it: rows answer with their index and everything
// else, even the by-item tab, reports outside. Five rows span y 152 to 351, 40 pixels each, and x
// 24 to 335.
TEST(ArmoryHit, PopupTakesEveryPoint) {
  ArmoryFixture f;
  f.state->popup_open = 1;
  f.state->moving = 1;
  // Anchor (0, 0): popup at (12, 76), rows from 152.
  expect_hits(f, 1920, 1080,
              {
                  {"first row", 24, 152, INV_HIT_POPUP_ROW, 0},
                  {"last row", 335, 351, INV_HIT_POPUP_ROW, 4},
                  {"below the rows", 24, 352, INV_HIT_POPUP_OUTSIDE, -1},
                  {"left margin", 23, 160, INV_HIT_POPUP_OUTSIDE, -1},
                  {"right margin", 336, 160, INV_HIT_POPUP_OUTSIDE, -1},
                  {"title", 100, 80, INV_HIT_POPUP_OUTSIDE, -1},
                  {"close tab outside", 170, 20, INV_HIT_POPUP_OUTSIDE, -1},
              });
  f.state->moving = 0;  // without a move the popup is not there
  expect_hits(f, 1920, 1080, {{"tab again", 170, 20, INV_HIT_TAB_BY_ITEM, -1}});
}

// A 511 x 384 window is below the minimum, so a grid sampled every 23 by 17 pixels hits nothing.
// At 512 x 384 the by-item tab answers at 130,12.
TEST(ArmoryHit, NothingBelowTheMinimumSizeOrWhenClosed) {
  ArmoryFixture f;
  int32_t index = 7;
  for (int y = 0; y < 384; y += 17)
    for (int x = 0; x < 511; x += 23) ASSERT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 511, 384, x, y, &index), INV_HIT_NONE);
  // The index starts at 7 and must come back as -1, so calls below the minimum size still write
  // it.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 512, 384, 130, 12, &index), INV_HIT_TAB_BY_ITEM);
  const struct {
    int x, y;
  } outside[] = {{-1, 20}, {200, -1}, {640, 20}, {200, 480}};
  for (const auto& p : outside) EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 640, 480, p.x, p.y, &index), INV_HIT_NONE);
  // Open stays 0 for the remaining calls, so the null roster and the null index pointer are both
  // exercised on a closed armory.
  f.state->open = 0;
  EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 640, 480, 200, 20, &index), INV_HIT_NONE);
  EXPECT_EQ(armory_hit_test(f.state.get(), nullptr, 640, 480, 200, 20, &index), INV_HIT_NONE);
  EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 640, 480, 200, 20, nullptr), INV_HIT_NONE);
}

// The pixel centre of a logical rectangle as the primitives draw it.
void centre_of(float scale, const ArmoryRect& r, int* x, int* y) {
  // A zeroed canvas with only the scale set is enough for armory_px. The centre comes from the
  // same pixel mapping as the drawn edges, so rounding at fractional scales puts the point inside
  // the drawn button.
  ArmoryCanvas c{};
  c.scale = scale;
  *x = (armory_px(&c, r.x) + armory_px(&c, r.x + r.w)) / 2;
  *y = (armory_px(&c, r.y) + armory_px(&c, r.y + r.h)) / 2;
}

// Each scale is combined with three logical layouts. The canvas size is the logical size times the
// scale, for example 1280 x 960 pixels for 1024 x 768 at 1.25, and every button's pixel centre
// must return that button's code.
TEST(ArmoryHit, DrawnButtonsHitTheirOwnCodeAtEveryScale) {
  for (float scale : {1.0f, 1.25f, 2.0f}) {
    for (const auto& [logical_w, logical_h, details_open] : {std::tuple{1024, 768, 0}, std::tuple{1024, 768, 1},
                                                             std::tuple{1280, 960, 0}}) {
      ArmoryFixture f;
      f.state->dpr = scale;
      // One undo entry makes the Undo button live, so its centre can be expected to answer Undo.
      f.state->undo_count = 1;
      f.state->details_open = details_open;
      const int w = static_cast<int>(logical_w * scale), h = static_cast<int>(logical_h * scale);
      ArmoryLayout l;
      armory_layout(f.state.get(), w, h, &l);
      // The layout is computed in logical units, whatever the canvas size in pixels.
      ASSERT_EQ(l.width, logical_w);
      std::vector<std::pair<ArmoryRect, int>> elements = {
          {ARMORY_TAB_BY_ITEM_RECT, INV_HIT_TAB_BY_ITEM},
          {ARMORY_TAB_BY_UNIT_RECT, INV_HIT_TAB_BY_UNIT},
          {ARMORY_STATS_MODE_RECT, INV_HIT_STATS_MODE},
          {armory_close_button_rect(l), INV_HIT_CLOSE},
          {armory_undo_button_rect(l), INV_HIT_UNDO},
      };
      // A details button exists only when the details are shown as a strip or as an overlay.
      if (l.details_strip || l.details_overlay) elements.push_back({armory_details_button_rect(l), INV_HIT_DETAILS_TOGGLE});
      // When the details are shown, their three actions are probed. Otherwise the whole collapsed
      // details area acts as the toggle, so its centre must toggle.
      if (l.details_shown) {
        elements.push_back({armory_details_action_rect(l, 0), INV_HIT_GIVE});
        elements.push_back({armory_details_action_rect(l, 1), INV_HIT_MOVE_SWAP});
        elements.push_back({armory_details_action_rect(l, 2), INV_HIT_STORE});
      } else {
        elements.push_back({{l.details_x, l.details_y, l.details_w, l.details_h}, INV_HIT_DETAILS_TOGGLE});
      }
      for (const auto& [rect, code] : elements) {
        // The index output is not compared here; only the code is checked.
        int x = 0, y = 0, index = 0;
        centre_of(scale, rect, &x, &y);
        EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), w, h, x, y, &index), code)
            << "scale " << scale << " " << logical_w << " open " << details_open << " at " << x << "," << y;
      }
    }
  }
}

// Twenty-three units: the fixture's two and twenty-one more; pins on units
// 5, 7 and 9.
void add_army(ArmoryFixture& f, int pins) {
  // Indices 2 to 22 are added, named Unit02 to Unit22 by the zero-padded format, each a Fighter
  // carrying an iron axe in slot 0. This brings the roster to 23 units.
  for (int i = 2; i < 23; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Unit%02d", i);
    RosterUnit* unit = roster_fixture_add_unit(f.roster.get(), name, "Fighter");
    roster_fixture_give(unit, 0, FIX_IRON_AXE);
  }
  f.open();
  // Pin p goes to unit 5 + 2p, so three pins land on units 5, 7 and 9. Each pin records the unit's
  // record address together with its character id.
  for (int p = 0; p < pins; ++p) {
    const RosterUnit& unit = f.roster->units[5 + 2 * p];
    f.state->pins[f.state->pin_count++] = ArmoryPin{unit.record_addr, unit.character_id};
  }
}

// At 1920 x 1200 in comfortable density, cards are 96 high on a pitch of 124. Three pinned rows
// start at 170 and end at 542, a 22-pixel heading gap follows, and four scrolling rows start at
// 564. The scrolling list skips pinned units, so matching[4] is 4 and matching[5] is 6.
TEST(ArmoryRosterSections, PinnedAndScrollingSectionsShareTheRoom) {
  ArmoryFixture f;
  add_army(f, 3);
  f.state->view = ARMORY_VIEW_BY_UNIT;
  f.state->density = DENSITY_COMFORTABLE;
  ArmoryLayout l;
  armory_layout(f.state.get(), 1920, 1200, &l);
  ArmoryRosterSections s;
  armory_roster_layout(f.state.get(), f.roster.get(), &l, &s);
  EXPECT_EQ(s.pitch, 124);
  EXPECT_EQ(s.section_card_h, 96);
  EXPECT_EQ(s.pinned_count, 3);
  EXPECT_EQ(s.unpinned_count, 20);
  EXPECT_EQ(s.matching_count, 20);
  EXPECT_EQ(s.match_total, 23);
  EXPECT_EQ(s.pinned_rows, 3);
  EXPECT_EQ(s.matching_rows, 4);
  EXPECT_EQ(s.pinned_top, 170);
  EXPECT_EQ(s.matching_top, 564);
  EXPECT_EQ(std::vector<int32_t>(s.pinned, s.pinned + 3), (std::vector<int32_t>{5, 7, 9}));
  EXPECT_EQ(s.matching[4], 4);
  EXPECT_EQ(s.matching[5], 6);
  int32_t top = 0;
  // 170 + 248 + 5 = 423 falls in the third pinned row, which starts at 418 and holds unit 9.
  EXPECT_EQ(armory_roster_row_at(&s, 170 + 124 * 2 + 5, &top), 9);
  EXPECT_EQ(top, 418);
  EXPECT_EQ(armory_roster_row_at(&s, 545, nullptr), -1);  // the heading gap
  // 564 + 372 = 936 is the start of the fourth scrolling row, which holds unit 3. One pitch
  // further lies past the four rows and hits nothing.
  EXPECT_EQ(armory_roster_row_at(&s, 564 + 124 * 3, &top), 3);
  EXPECT_EQ(armory_roster_row_at(&s, 564 + 124 * 4, nullptr), -1);
  // Scrolling is clamped so the last page stays full.
  f.state->roster_scroll = 99;
  armory_roster_layout(f.state.get(), f.roster.get(), &l, &s);
  // Twenty scrolling units with four rows on screen clamp the scroll to 20 - 4 = 16.
  EXPECT_EQ(s.matching_first, 16);
  // The search narrows the scrolling section only.
  f.state->roster_scroll = 0;
  // The search matches the names Unit10 to Unit19 regardless of case. The three pinned units stay,
  // and the fourth scrolling row now holds unit 13.
  std::strcpy(f.state->search, "unit1");
  armory_roster_layout(f.state.get(), f.roster.get(), &l, &s);
  EXPECT_EQ(s.pinned_count, 3);
  EXPECT_EQ(s.matching_count, 10);
  EXPECT_EQ(s.match_total, 10);
  EXPECT_EQ(armory_roster_row_at(&s, 564 + 124 * 3, nullptr), 13);
}

// At 640 x 480 the cards shrink to 47 high on a 71 pitch, with room for one pinned and one
// scrolling row. The scrolling section starts one pitch plus the 22-pixel gap below the pinned top
// of 180.
TEST(ArmoryRosterSections, SmallScreensShrinkTheCards) {
  ArmoryFixture f;
  add_army(f, 1);
  f.state->view = ARMORY_VIEW_BY_UNIT;
  ArmoryLayout l;
  armory_layout(f.state.get(), 640, 480, &l);
  ArmoryRosterSections s;
  armory_roster_layout(f.state.get(), f.roster.get(), &l, &s);
  EXPECT_EQ(s.pitch, 71);
  EXPECT_EQ(s.section_card_h, 47);
  EXPECT_EQ(s.pinned_rows, 1);
  EXPECT_EQ(s.matching_rows, 1);
  EXPECT_EQ(s.matching_top, 180 + 71 + 22);
}

// The three extra pins are a duplicate, an address not in the roster, and a real address with a
// character id that no longer matches. None of them may count, so there are two pinned units and
// the other 21 scroll.
TEST(ArmoryRosterSections, StaleAndDuplicatePinsTakeNoRow) {
  ArmoryFixture f;
  add_army(f, 2);
  InventoryState* st = f.state.get();
  st->pins[st->pin_count++] = st->pins[0];                  // a duplicate
  st->pins[st->pin_count++] = ArmoryPin{0x02030000, 4};     // a unit that left
  const RosterUnit& u = f.roster->units[3];
  st->pins[st->pin_count++] = ArmoryPin{u.record_addr, 99};  // another character now
  st->view = ARMORY_VIEW_BY_UNIT;
  ArmoryLayout l;
  armory_layout(st, 1920, 1200, &l);
  ArmoryRosterSections s;
  armory_roster_layout(st, f.roster.get(), &l, &s);
  EXPECT_EQ(s.pinned_count, 2);
  EXPECT_EQ(s.unpinned_count, 21);
  // Without a roster the sections are empty, with a zero pitch, and no y finds a row.
  armory_roster_layout(st, nullptr, &l, &s);
  EXPECT_EQ(s.pitch, 0);
  EXPECT_EQ(armory_roster_row_at(&s, 200, nullptr), -1);
}

// Unit slot hits are numbered unit * UNIT_ITEM_SLOTS + slot: unit 5's first slot is 25 and unit
// 9's is 45. Chips are 162 pixels apart from x 12, slots are 287 apart from x 188, and the
// scrolling cards start with unit 0.
TEST(ArmoryHit, ByUnitWithPinsAt1920x1200) {
  ArmoryFixture f;
  add_army(f, 3);
  f.state->view = ARMORY_VIEW_BY_UNIT;
  f.state->density = DENSITY_COMFORTABLE;
  std::vector<int32_t> supply(ITEM_LIST_MAX);
  supply.resize(static_cast<size_t>(armory_visible_supply_rows(f.state.get(), f.roster.get(), supply.data())));
  ASSERT_EQ(supply.size(), 3u);
  const int empty = armory_first_empty_supply(f.state.get());
  ArmoryLayout l;
  armory_layout(f.state.get(), 1920, 1200, &l);
  // Ten chips per row, 26 high, 38 below the body top. The supply action rectangle is taken on the
  // second supply row.
  const ArmoryRect chip = armory_chip_rect(l.unit_view_x, l.body_top + 38, l.unit_view_w, 10, 26, 9),
                   supply_action = armory_supply_row_action_rect(l, l.roster_y + ARMORY_SUPPLY_ROW_H);
  expect_hits(f, 1920, 1200,
              {
                  {"search", 12, 76, INV_HIT_SEARCH, -1},
                  {"search end", 1451, 105, INV_HIT_SEARCH, -1},
                  {"between search and toggle", 1455, 80, INV_HIT_NONE, -1},
                  {"usable by", 1460, 80, INV_HIT_USABLE_BY, -1},
                  {"right of usable by", 1624, 80, INV_HIT_NONE, -1},
                  {"first chip", 12, 114, INV_HIT_TYPE_CHIP, 0},
                  {"last chip", 12 + 162 * 9, 114, INV_HIT_TYPE_CHIP, 9},
                  {"last chip end", chip.x + chip.w - 1, chip.y + chip.h - 1, INV_HIT_TYPE_CHIP, 9},
                  {"right of the last chip", chip.x + chip.w, chip.y, INV_HIT_NONE, -1},
                  {"unpin all", 1550, 148, INV_HIT_UNPIN_ALL, -1},
                  {"pinned band", 1549, 148, INV_HIT_NONE, -1},
                  {"pinned card", 12, 170, INV_HIT_UNIT_ROW, 5},
                  {"pin button", 140, 176, INV_HIT_PIN, 5},
                  {"pin button end", 181, 193, INV_HIT_PIN, 5},
                  {"beside the pin", 182, 176, INV_HIT_UNIT_ROW, 5},
                  {"first slot", 188, 174, INV_HIT_UNIT_SLOT, 25},
                  {"first slot end", 468, 200, INV_HIT_UNIT_SLOT, 25},
                  {"between slots", 469, 200, INV_HIT_NONE, -1},
                  {"second slot", 475, 200, INV_HIT_UNIT_SLOT, 26},
                  {"under the card", 300, 266, INV_HIT_UNIT_ROW, 5},
                  {"above the slot box", 300, 420, INV_HIT_NONE, -1},
                  {"third pinned", 300, 422, INV_HIT_UNIT_SLOT, 45},
                  {"heading gap", 300, 545, INV_HIT_NONE, -1},
                  {"first scrolling card", 300, 568, INV_HIT_UNIT_SLOT, 0},
                  {"left of the drawn vs", 446, 574, INV_HIT_UNIT_SLOT, 0},
                  {"compare", 447, 574, INV_HIT_COMPARE, 0},
                  {"compare end", 466, 591, INV_HIT_COMPARE, 0},
                  {"no weapon to compare", 443 + 287, 572, INV_HIT_UNIT_SLOT, 1},
                  {"supply row", 1644, 170, INV_HIT_LIST_ROW, supply[0]},
                  {"supply row action", supply_action.x, supply_action.y, INV_HIT_ROW_ACTION, supply[1]},
                  {"left of the supply action", supply_action.x - 1, supply_action.y, INV_HIT_LIST_ROW, supply[1]},
                  {"below the supply action", supply_action.x, supply_action.y + supply_action.h, INV_HIT_LIST_ROW,
                   supply[1]},
                  {"past the supply rows", 1644, 266, INV_HIT_NONE, -1},
                  {"footer", 12, 1064, INV_HIT_BROWSE_SUPPLY, -1},
                  {"footer end", 1907, 1093, INV_HIT_BROWSE_SUPPLY, -1},
                  {"below the footer", 12, 1094, INV_HIT_NONE, -1},
              });
  // Dragging turns off the pin, Unpin all, supply row actions and compare. Each of those points
  // falls through to the card, the row or the slot beneath it, or to nothing where there is no
  // underlay.
  f.state->dragging = 1;
  expect_hits(f, 1920, 1200,
              {
                  {"pin while dragging", 140, 176, INV_HIT_UNIT_ROW, 5},
                  {"unpin all while dragging", 1550, 148, INV_HIT_NONE, -1},
                  {"supply action while dragging", 1852, 202, INV_HIT_LIST_ROW, supply[1]},
                  {"compare while dragging", 443, 572, INV_HIT_UNIT_SLOT, 0},
              });
  f.state->dragging = 0;
  // During a move the footer becomes a store target that reports the empty convoy slot, and
  // compare again yields to the slot.
  f.state->moving = 1;
  expect_hits(f, 1920, 1200,
              {{"footer while moving", 12, 1064, INV_HIT_LIST_ROW, empty},
               {"compare while moving", 443, 572, INV_HIT_UNIT_SLOT, 0}});
  f.state->moving = 0;
  // A type filter makes the footer's left part Clear filters, while the browse-supply bar still
  // answers from x 1452.
  f.state->type_filter = 3;
  expect_hits(f, 1920, 1200,
              {{"clear filters", 12, 1064, INV_HIT_CLEAR_FILTERS, -1},
               {"browse supply at the right", 1452, 1064, INV_HIT_BROWSE_SUPPLY, -1}});
}

// With one pinned card row and three pins there are three pages. Each page arrow reports the page
// it leads to, clamped to 0 through 2, and the card shown is the pinned unit for the current page.
TEST(ArmoryHit, PinnedSectionPages) {
  ArmoryFixture f;
  add_army(f, 3);
  f.state->view = ARMORY_VIEW_BY_UNIT;
  // 960 x 640: two card rows, one each; E = 948.
  expect_hits(f, 960, 640,
              {
                  {"page back at the start", 736, 148, INV_HIT_PIN_PAGE, 0},
                  {"page forward", 830, 148, INV_HIT_PIN_PAGE, 1},
                  {"band's bottom rows", 830, 168, INV_HIT_NONE, -1},
                  {"between the arrows", 800, 148, INV_HIT_NONE, -1},
                  {"first pinned card", 12, 170, INV_HIT_UNIT_ROW, 5},
              });
  f.state->pin_page = 2;
  expect_hits(f, 960, 640,
              {
                  {"page back", 736, 148, INV_HIT_PIN_PAGE, 1},
                  {"page forward at the end", 830, 148, INV_HIT_PIN_PAGE, 2},
                  {"last pinned card", 12, 170, INV_HIT_UNIT_ROW, 9},
              });
}

}  // namespace

namespace {

// Where a control was drawn, in canvas pixels (inclusive edges).
struct DrawnBox {
  // The defaults make an empty box (x1 < x0), so found() is false until a pixel or a text call
  // widens it.
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool found() const { return x1 >= x0 && y1 >= y0; }
};

// How a control shows on the canvas: a filled box of one colour, or a text
// call (its box as handed to the renderer).
struct DrawnControl {
  const char* name;
  ArmoryRect near;      // logical; where to look for it, give or take 3 units
  uint32_t fill;        // 0 for a text control
  const char* text;     // for a text control
  // The code and index that a click on the drawn control must return.
  int32_t code, index;
  bool outside[4];      // the pixel beyond the left, right, top, bottom edge hits something else
};

// Rounds half up for non-negative values. For example, 3 units at scale 1.3 give 3.9 + 0.5 = 4.4,
// which becomes 4 pixels.
int px_of(float scale, int32_t v) { return static_cast<int>(static_cast<float>(v) * scale + 0.5f); }

// The search window is the logical rectangle in pixels, widened by 3 logical units on each side
// and clamped to the canvas. A filled control yields the bounding box of every pixel in the window
// with its exact colour. A text control yields the box of the first recorded text call with the
// same text lying wholly inside the window.
DrawnBox find_drawn(const std::vector<uint32_t>& pixels, int w, int h, const TextLog& log, float scale,
                    const DrawnControl& c) {
  const int margin = px_of(scale, 3);
  const int wx0 = std::max(0, px_of(scale, c.near.x) - margin), wy0 = std::max(0, px_of(scale, c.near.y) - margin);
  const int wx1 = std::min(w - 1, px_of(scale, c.near.x + c.near.w) + margin);
  const int wy1 = std::min(h - 1, px_of(scale, c.near.y + c.near.h) + margin);
  // The box starts inverted at {w, h, -1, -1}, so the min and max below can only shrink it onto
  // matches, and no match leaves found() false.
  DrawnBox box{w, h, -1, -1};
  if (c.fill) {
    // The logical colour is mapped to the value the canvas stores, so the pixel comparison is
    // exact.
    const uint32_t value = armory_canvas_colour(c.fill);
    for (int y = wy0; y <= wy1; ++y)
      for (int x = wx0; x <= wx1; ++x)
        if (pixels[size_t(y) * w + x] == value) {
          box.x0 = std::min(box.x0, x);
          box.y0 = std::min(box.y0, y);
          box.x1 = std::max(box.x1, x);
          box.y1 = std::max(box.y1, y);
        }
    return box;
  }
  for (const RecordedText& t : log.calls)
    if (t.text == c.text && t.x >= wx0 && t.y >= wy0 && t.x + t.w - 1 <= wx1 && t.y + t.h - 1 <= wy1)
      return DrawnBox{t.x, t.y, t.x + t.w - 1, t.y + t.h - 1};
  return box;
}

// Draws the whole frame and probes every control at the middle of each
// drawn edge: the edge pixel hits the control, the pixel beyond it does not.
void expect_drawn_is_clicked(const ArmoryFixture& f, int w, int h, const std::vector<DrawnControl>& controls) {
  // The canvas starts zeroed and is drawn with a stride equal to its width. Text controls are then
  // looked up in the text calls recorded in the log.
  std::vector<uint32_t> pixels(size_t(w) * h, 0);
  TextLog log;
  armory_draw(f.state.get(), f.roster.get(), pixels.data(), w, w, h);
  // The scale used to find controls is the armory's own, so the search windows line up with what
  // was drawn.
  const float scale = armory_scale(f.state.get(), w, h);
  for (const DrawnControl& c : controls) {
    SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
    const DrawnBox b = find_drawn(pixels, w, h, log, scale, c);
    ASSERT_TRUE(b.found()) << "not drawn near its rectangle";
    // Each edge is probed at its midpoint. The inside points lie on the box's own edge pixels, and
    // the beyond points lie one pixel outward.
    const int xm = (b.x0 + b.x1) / 2, ym = (b.y0 + b.y1) / 2;
    const int inside[4][2] = {{b.x0, ym}, {b.x1, ym}, {xm, b.y0}, {xm, b.y1}};
    const int beyond[4][2] = {{b.x0 - 1, ym}, {b.x1 + 1, ym}, {xm, b.y0 - 1}, {xm, b.y1 + 1}};
    static constexpr const char* SIDE[4] = {"left", "right", "top", "bottom"};
    for (int side = 0; side < 4; ++side) {
      int32_t index = -1;
      const int32_t code =
          armory_hit_test(f.state.get(), f.roster.get(), w, h, inside[side][0], inside[side][1], &index);
      EXPECT_EQ(code, c.code) << SIDE[side] << " edge pixel " << inside[side][0] << "," << inside[side][1];
      // The index is compared only when the code matched, so a wrong code is reported once rather
      // than twice.
      if (code == c.code) {
        EXPECT_EQ(index, c.index) << SIDE[side] << " edge";
      }
      if (!c.outside[side]) continue;
      const int32_t past =
          armory_hit_test(f.state.get(), f.roster.get(), w, h, beyond[side][0], beyond[side][1], &index);
      // The pixel beyond an edge may still return the same code with a different index, such as a
      // neighbouring row, or another code. Only the exact same control fails.
      EXPECT_FALSE(past == c.code && index == c.index)
          << "the pixel beyond the " << SIDE[side] << " edge, " << beyond[side][0] << "," << beyond[side][1];
    }
  }
}

}  // namespace

// What is drawn is what is clicked: every control the Armory draws from a
// rectangle, found on the canvas, answers a click on each of its edge pixels
// and nowhere beyond, at scale 1 (with and without the convoy panel), at
// 130 %, and at the smallest window with pins, where the cards shrink. The
// one-word actions are drawn as the buttons they are clicked as, and a
// card's uses bar lies inside the slot box it belongs to.
TEST(ArmoryDrawnIsClicked, EveryControlAtItsDrawnEdges) {
  // Percent is the UI scale set for the screen, and the assert below requires it to be the one in
  // effect.
  struct Screen {
    int w, h, percent;
  };
  constexpr bool ALL_SIDES[4] = {true, true, true, true};
  // Within a larger control: only its edge pixels are probed.
  constexpr bool NO_SIDES[4] = {false, false, false, false};
  // The flags are copied into the control's own array, so the shared constant arrays can be passed
  // by pointer.
  const auto control = [](const char* name, ArmoryRect near, uint32_t fill, const char* text, int32_t code,
                          int32_t index, const bool* outside) {
    return DrawnControl{name, near, fill, text, code, index, {outside[0], outside[1], outside[2], outside[3]}};
  };
  // A chip in the last row of either chip layout, left unchosen.
  constexpr int32_t UNCHOSEN_CHIP = 5;
  // These counters prove, after the loop, that the screens covered both the convoy panel and the
  // details buttons.
  int convoy_panels = 0, details_shown = 0;
  for (const Screen screen :
       {Screen{1920, 1200, 100}, Screen{1920, 1200, 130}, Screen{960, 720, 100}, Screen{640, 480, 100}}) {
    ArmoryFixture f;
    // Aldric's sword worn, so that its uses bar shows its empty track, and
    // an item in the convoy that cannot be given.
    f.roster->units[0].items[0] = uint16_t(FIX_IRON_SWORD.id | 20 << 8);
    FixtureItem fixed = FIX_VULNERARY;
    fixed.movable = 0;
    // The copy with movable cleared is stored in convoy slot 3. It is the convoy item that cannot
    // be given, and its row action is probed later.
    roster_fixture_store(f.roster.get(), 3, fixed);
    add_army(f, 9);
    f.state->ui_scale_percent = screen.percent;
    f.state->recipient = 0;
    f.state->type_filter = TYPE_CHIP_COUNT - 1;  // the last chip drawn chosen
    const int w = screen.w, h = screen.h;
    // The window size must not override the requested percent, or the scales in the trace would be
    // wrong.
    ASSERT_EQ(armory_effective_percent(f.state.get(), w, h), screen.percent);

    // By item: the recipient's lines and the "vs" of his sword, the head
    // buttons, the search row, the last chip, which reaches into the strip
    // kept clear for the scrollbar, and Clear filters.
    f.state->view = ARMORY_VIEW_BY_ITEM;
    ArmoryLayout l;
    armory_layout(f.state.get(), w, h, &l);
    const ArmoryRect last_chip =
        armory_chip_rect(l.browser_x, l.chips_y, l.browser_w, l.chips_per_row, l.chip_row_h, TYPE_CHIP_COUNT - 1);
    // The toggle's accent line fills its bottom rows, so its own colour ends
    // two rows short of its box.
    constexpr bool ABOVE_THE_ACCENT[4] = {true, true, true, false};
    std::vector<DrawnControl> by_item = {
        control("recipient name", armory_recipient_name_rect(l), 0, "Aldric", INV_HIT_UNIT_CHARACTER, 0, ALL_SIDES),
        control("recipient class", armory_recipient_class_rect(l), 0, "Lord", INV_HIT_UNIT_CLASS, 0, ALL_SIDES),
        control("vs in the loadout", armory_loadout_compare_rect(l, 0), 0, "vs", INV_HIT_COMPARE, 0, ALL_SIDES),
        control("supply toggle", armory_supply_toggle_rect(l), ARMORY_COLOUR_ACTIVE, nullptr, INV_HIT_SUPPLY_TOGGLE, -1,
                ABOVE_THE_ACCENT),
        control("sort cycle", armory_sort_cycle_rect(l), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_SORT_CYCLE, -1,
                ALL_SIDES),
        control("density", armory_density_rect(l), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_DENSITY, -1, ALL_SIDES),
        control("search box", armory_browser_search_rect(l), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_SEARCH, -1,
                ALL_SIDES),
        control("usable-by toggle", armory_browser_usable_rect(l), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_USABLE_BY,
                -1, ALL_SIDES),
        control("last chip", last_chip, ARMORY_COLOUR_ACTIVE, nullptr, INV_HIT_TYPE_CHIP, TYPE_CHIP_COUNT - 1,
                ALL_SIDES),
        control("a chip not chosen",
                armory_chip_rect(l.browser_x, l.chips_y, l.browser_w, l.chips_per_row, l.chip_row_h, UNCHOSEN_CHIP),
                ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_TYPE_CHIP, UNCHOSEN_CHIP, ALL_SIDES),
        control("Clear filters", armory_clear_filters_rect(l), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_CLEAR_FILTERS,
                -1, ALL_SIDES),
        control("By unit tab", ARMORY_TAB_BY_UNIT_RECT, ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_TAB_BY_UNIT, -1,
                ALL_SIDES),
        control("Close", armory_close_button_rect(l), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_CLOSE, -1, ALL_SIDES),
    };
    // Give is drawn in the button colour while nothing is chosen.
    if (l.details_shown && !l.details_strip) {
      // Only screens that show the details as a column or overlay, not as a strip, add the three
      // detail buttons.
      ++details_shown;
      static constexpr const char* DETAILS_NAME[3] = {"Give", "Move / swap", "Store"};
      static constexpr int32_t DETAILS_CODE[3] = {INV_HIT_GIVE, INV_HIT_MOVE_SWAP, INV_HIT_STORE};
      for (int i = 0; i < 3; ++i)
        by_item.push_back(control(DETAILS_NAME[i], armory_details_action_rect(l, i), ARMORY_COLOUR_BUTTON, nullptr,
                                  DETAILS_CODE[i], -1, ALL_SIDES));
    }
    expect_drawn_is_clicked(f, w, h, by_item);

    // Every row unfiltered: the first row's action button, which can act
    // (the item moves and the convoy has room for one of Aldric's own), the
    // second's on a striped row under the pointer and the third's on the
    // selected row; each framed in its edge colour, which no row fill uses.
    f.state->type_filter = 0;
    const std::vector<int32_t> rows = visible_rows(f);
    ASSERT_GE(rows.size(), 3u);
    ASSERT_GE(l.visible_rows, 3);
    const ItemListEntry& first = f.state->items[rows[0]];
    ASSERT_TRUE(first.info && first.info->movable);
    ASSERT_GE(armory_first_empty_supply(f.state.get()), 0);
    f.state->hover_valid = 1;
    f.state->hover_ref = f.state->items[rows[1]].ref;
    f.state->selected = 1;
    f.state->selected_ref = f.state->items[rows[2]].ref;
    std::vector<DrawnControl> row_actions;
    for (int k = 0; k < 3; ++k) {
      static constexpr const char* ROW_NAME[3] = {"row action", "hovered striped row's action",
                                                  "selected row's action"};
      // Row k's top is rows_y plus k row heights, and each action is found by its edge colour.
      row_actions.push_back(control(ROW_NAME[k], armory_row_action_rect(l, l.rows_y + k * l.row_h),
                                    ARMORY_COLOUR_BUTTON_EDGE, nullptr, INV_HIT_ROW_ACTION, rows[k], ALL_SIDES));
    }
    expect_drawn_is_clicked(f, w, h, row_actions);
    // Hover, selection and the last-chip filter are restored so the by-unit pass draws the same
    // state the earlier by-item pass did.
    f.state->hover_valid = 0;
    f.state->selected = 0;
    f.state->type_filter = TYPE_CHIP_COUNT - 1;

    // By unit: the filter row, the pinned band's buttons, a card's pin
    // button, slot box and "vs", and the Supply bar.
    f.state->view = ARMORY_VIEW_BY_UNIT;
    // The same layout object is recomputed for the by-unit view before its controls' rectangles
    // are taken.
    armory_layout(f.state.get(), w, h, &l);
    ArmoryRosterSections s;
    armory_roster_layout(f.state.get(), f.roster.get(), &l, &s);
    ASSERT_GT(s.pinned_rows, 0);
    ASSERT_LT(s.pinned_rows, s.pinned_count) << "the page buttons are drawn";
    ASSERT_GE(s.matching_rows, 1);
    ASSERT_EQ(s.matching[0], 0) << "Aldric, with his sword, heads the scrolling cards";
    if (w == 640) {
      ASSERT_LT(s.section_card_h, l.card_h) << "the smallest window shrinks the cards";
    }
    // A pinned card, and Aldric's heading the scrolling cards.
    const int32_t aldric_top = s.matching_top, pinned = s.pinned[s.pinned_first], pinned_top = s.pinned_top;
    // The footer answers Supply on both sides of the bar and below it
    // nothing; without the convoy panel the bar's left edge is the boundary
    // with Clear filters.
    const bool supply_bar_sides[4] = {l.supply_w == 0, false, false, true};
    std::vector<DrawnControl> by_unit = {
        control("search box", armory_unit_search_rect(l), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_SEARCH, -1,
                ALL_SIDES),
        control("usable-by toggle", armory_unit_usable_rect(l), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_USABLE_BY, -1,
                ALL_SIDES),
        control("last chip", armory_unit_chip_rect(l, TYPE_CHIP_COUNT - 1), ARMORY_COLOUR_ACTIVE, nullptr,
                INV_HIT_TYPE_CHIP, TYPE_CHIP_COUNT - 1, ALL_SIDES),
        control("a chip not chosen", armory_unit_chip_rect(l, UNCHOSEN_CHIP), ARMORY_COLOUR_BUTTON, nullptr,
                INV_HIT_TYPE_CHIP, UNCHOSEN_CHIP, ALL_SIDES),
        control("Unpin all", armory_unpin_all_rect(l), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_UNPIN_ALL, -1,
                ALL_SIDES),
        control("page back", armory_pin_page_rect(l, false), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_PIN_PAGE, 0,
                ALL_SIDES),
        control("page forward", armory_pin_page_rect(l, true), ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_PIN_PAGE,
                s.pinned_rows, ALL_SIDES),
        control("slot box of a pinned card", armory_card_slot_rect(l, 0, pinned_top, s.section_card_h),
                ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_UNIT_SLOT, pinned * UNIT_ITEM_SLOTS, ALL_SIDES),
        control("vs on a card", armory_card_compare_rect(l, 0, aldric_top), 0, "vs", INV_HIT_COMPARE, 0, ALL_SIDES),
        control("Supply bar", armory_supply_bar_rect(l), ARMORY_COLOUR_ACTIVE, nullptr, INV_HIT_BROWSE_SUPPLY, -1,
                supply_bar_sides),
        control("uses bar of a card's slot", armory_card_slot_rect(l, 0, aldric_top, s.section_card_h),
                ARMORY_COLOUR_TRACK, nullptr, INV_HIT_UNIT_SLOT, 0, NO_SIDES),
    };
    // A second scrolling card, and with it its pin button and slot box, exists only when at least
    // two scrolling rows fit.
    if (s.matching_rows >= 2) {
      const int32_t other = s.matching[1], other_top = s.matching_top + s.pitch;
      by_unit.push_back(control("pin button", armory_card_pin_rect(l, other_top), ARMORY_COLOUR_BUTTON, nullptr,
                                INV_HIT_PIN, other, ALL_SIDES));
      by_unit.push_back(control("slot box", armory_card_slot_rect(l, 0, other_top, s.section_card_h),
                                ARMORY_COLOUR_BUTTON, nullptr, INV_HIT_UNIT_SLOT, other * UNIT_ITEM_SLOTS, ALL_SIDES));
    }
    expect_drawn_is_clicked(f, w, h, by_unit);
    // Screens with a convoy panel are counted here; the final check expects exactly two.
    convoy_panels += l.supply_w > 0;

    // The convoy panel's rows, unfiltered: the first selected, the second
    // striped, and the Fixed item's, which cannot act. Each action is a
    // button framed in its edge colour on whatever its row is filled with.
    if (l.supply_w == 0) continue;
    f.state->type_filter = 0;
    std::vector<int32_t> supply_rows(ITEM_LIST_MAX);
    supply_rows.resize(
        static_cast<size_t>(armory_visible_supply_rows(f.state.get(), f.roster.get(), supply_rows.data())));
    // Four convoy rows: the fixture's three and the stored Fixed item.
    ASSERT_EQ(supply_rows.size(), 4u);
    ASSERT_GE((l.footer_y - l.roster_y) / ARMORY_SUPPLY_ROW_H, 4);
    // Selecting the first convoy row makes its action the "selected" case among the four.
    f.state->selected = 1;
    f.state->selected_ref = f.state->items[supply_rows[0]].ref;
    std::vector<DrawnControl> supply_actions;
    bool fixed_row = false;
    for (int k = 0; k < 4; ++k) {
      static constexpr const char* SUPPLY_ROW_NAME[4] = {"selected convoy row's action",
                                                         "striped convoy row's action", "convoy row action",
                                                         "striped convoy row's action "};
      // Each row's info is read to record that the unmovable item's row is among those probed.
      fixed_row |= !f.state->items[supply_rows[k]].info->movable;
      supply_actions.push_back(control(SUPPLY_ROW_NAME[k],
                                       armory_supply_row_action_rect(l, l.roster_y + k * ARMORY_SUPPLY_ROW_H),
                                       ARMORY_COLOUR_BUTTON_EDGE, nullptr, INV_HIT_ROW_ACTION, supply_rows[k],
                                       ALL_SIDES));
    }
    EXPECT_TRUE(fixed_row) << "the Fixed item's row is shown";
    expect_drawn_is_clicked(f, w, h, supply_actions);
    // Selection and the filter are restored to their values at the top of the loop body.
    f.state->selected = 0;
    f.state->type_filter = TYPE_CHIP_COUNT - 1;
  }
  // Of the four screens, exactly two draw the convoy panel; the others show only the Supply bar.
  EXPECT_EQ(convoy_panels, 2) << "one screen shows the Supply bar without the convoy panel";
  EXPECT_GT(details_shown, 0) << "one screen shows the details' buttons";
}
