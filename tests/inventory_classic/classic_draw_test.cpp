// The classic panel's frame, checked by probing pixels where its fills lie:
// backdrop, columns, rows by state, badges, scrollbars and the footer; text
// shows only as pixels that differ from the fill under it.
#include <gtest/gtest.h>

#include <vector>

#include "classic_army.h"
#include "game/roster.h"
#include "inventory/classic_panel.h"
#include "inventory/inventory_screen.h"

namespace {

// Every Canvas pixel starts as this value, so a pixel that still holds it was never written by a
// draw.
constexpr uint32_t SENTINEL = 0x12345678;

// 0xAARRGGBB as the canvas holds it: red and blue exchanged.
constexpr uint32_t canvas(uint32_t argb) {
  // Alpha and green stay in place while the low and high bytes trade places. For example
  // 0xff0d141d keeps 0xff001400, moves 0x0d down and 0x1d up, and gives 0xff1d140d.
  return (argb & 0xff00ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
}

// Every probe compares a pixel for exact equality, so each constant must match the panel's own
// fill colour.
constexpr uint32_t BACKDROP = canvas(0xff0d141d);
constexpr uint32_t PANEL = canvas(0xff161f2a);
constexpr uint32_t SEPARATOR = canvas(0xff303e4e);
constexpr uint32_t RECIPIENT_ROW = canvas(0xff283d53);
constexpr uint32_t RECIPIENT_BAR = canvas(0xff6cb6f5);
constexpr uint32_t HOVER_ROW = canvas(0xff223142);
constexpr uint32_t PORTRAIT_MISSING = canvas(0xff253e57);
constexpr uint32_t ROW_MOVABLE = canvas(0xff202b38);
constexpr uint32_t ROW_FIXED = canvas(0xff292d35);
constexpr uint32_t ROW_MOVING = canvas(0xff225ea8);
constexpr uint32_t MOVING_BAR = canvas(0xff65a9ff);
constexpr uint32_t HOVER_LINE = canvas(0xff6c8ba6);
constexpr uint32_t SLOT_EMPTY = canvas(0xff171d25);
constexpr uint32_t LIST_EMPTY = canvas(0xff17212b);
constexpr uint32_t BADGE_READY = canvas(0xff1e5138);
constexpr uint32_t BADGE_RANK = canvas(0xff5b461d);
constexpr uint32_t BADGE_ITEM = canvas(0xff34404d);
constexpr uint32_t TYPE_SWORD = canvas(0xff5a3c32);
constexpr uint32_t TYPE_LANCE = canvas(0xff334d67);
constexpr uint32_t TYPE_ANIMA = canvas(0xff49395f);
constexpr uint32_t TYPE_OTHER = canvas(0xff34404d);
constexpr uint32_t TRACK = canvas(0xff25313f);
constexpr uint32_t THUMB = canvas(0xff6c8ba6);
constexpr uint32_t CHIP = canvas(0xff273545);
constexpr uint32_t CHIP_HIGHLIGHT = canvas(0xff354c64);
constexpr uint32_t LABEL_HIGHLIGHT = canvas(0xff2d4055);
constexpr uint32_t LABEL_DOT = canvas(0xff41546a);
constexpr uint32_t LABEL_DOT_HIGHLIGHT = canvas(0xff9bc9f7);
constexpr uint32_t FOOTER = canvas(0xff1c2a39);
constexpr uint32_t FOOTER_LINE = canvas(0xff3a526b);

// stride is the width plus pad. The padding columns sit past w in every row and start as SENTINEL,
// so a test can prove nothing was drawn beyond a row.
struct Canvas {
  int32_t w, h, stride;
  std::vector<uint32_t> px;
  Canvas(int32_t width, int32_t height, int32_t pad = 0)
      : w(width), h(height), stride(width + pad), px(size_t(width + pad) * size_t(height), SENTINEL) {}
  // Indexes by stride with no bounds check. x may reach into the padding.
  uint32_t at(int32_t x, int32_t y) const { return px[size_t(y) * size_t(stride) + size_t(x)]; }
  // Pixels of the box that are not `fill`.
  int32_t differing(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t fill) const {
    // The box is half-open, covering x0 to x1 - 1 and y0 to y1 - 1. Text is detected only as a
    // count of pixels that differ from the fill under it.
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) n += at(x, y) != fill;
    return n;
  }
};

// Passes stride and width separately, so padded canvases exercise the row limit.
void draw(Army& a, Canvas& c) { inv_draw(a.state.get(), a.roster.get(), c.px.data(), c.stride, c.w, c.h); }

struct Probe {
  const char* what;
  int32_t x, y;
  uint32_t expect;
};

void expect_probes(const Canvas& c, const std::vector<Probe>& probes) {
  // A failing probe reports its name, its point, and the got and wanted values in hex.
  for (const Probe& p : probes)
    EXPECT_EQ(c.at(p.x, p.y), p.expect) << p.what << " at " << p.x << "," << p.y << std::hex << " got 0x"
                                        << c.at(p.x, p.y) << " want 0x" << p.expect;
}

// Names a slot of the first unit by that unit's record address.
SlotRef aldric_slot(const Army& a, int slot) { return {SLOT_KIND_UNIT, a.roster->units[0].record_addr, slot}; }

// At 480 x 320: d 97 (separator x 104), list_x 295, top 46, bottom 238;
// roster rows fill from y 69 with a pitch of 30; slot rows from y 118, 24
// high, at x 105 and 190 wide; list rows from y 86, 32 high, at x 295 and
// 172 wide.
// The fills of a fixture army's frame with Aldric chosen and the third unit
// hovered in the roster.
const std::vector<Probe>& frame_probes() {
  // Built once and shared: the scale test reads the same list at doubled coordinates.
  static const std::vector<Probe> probes = {
      {"backdrop", 2, 2, BACKDROP},
      {"backdrop, lower right", 476, 316, BACKDROP},
      {"panel", 9, 9, PANEL},
      {"roster separator", 104, 47, SEPARATOR},
      {"roster separator, last row", 104, 237, SEPARATOR},
      {"list separator", 294, 47, SEPARATOR},
      {"recipient bar", 11, 95, RECIPIENT_BAR},
      {"recipient row", 96, 95, RECIPIENT_ROW},
      {"hovered roster row", 96, 155, HOVER_ROW},
      {"plain roster row", 96, 185, PANEL},
      {"roster track", 101, 217, TRACK},
      {"roster thumb", 101, 68, THUMB},
      {"no portrait", 109, 46, PORTRAIT_MISSING},
      {"no portrait, last cell", 188, 117, PORTRAIT_MISSING},
      {"name underline", 193, 62, LABEL_DOT},
      {"class underline", 197, 78, LABEL_DOT},
      {"movable item slot", 108, 130, ROW_MOVABLE},
      {"fixed item slot", 108, 154, ROW_FIXED},
      {"empty slot", 108, 193, SLOT_EMPTY},
      {"last empty slot", 108, 217, SLOT_EMPTY},
      {"ready badge", 247, 124, BADGE_READY},
      {"rank badge", 247, 148, BADGE_RANK},
      {"item badge", 247, 172, BADGE_ITEM},
      {"no badge on an empty slot", 247, 196, SLOT_EMPTY},
      {"supply chip", 302, 67, CHIP},
      {"sort chip", 384, 67, CHIP},
      {"list row", 300, 96, ROW_MOVABLE},
      {"sword badge", 303, 104, TYPE_SWORD},
      {"list ready badge", 419, 103, BADGE_READY},
      {"lance badge", 303, 168, TYPE_LANCE},
      {"list rank badge", 419, 167, BADGE_RANK},
      {"list thumb", 469, 87, THUMB},
      {"list track", 470, 213, TRACK},
      {"footer line", 9, 238, FOOTER_LINE},
      {"footer", 9, 300, FOOTER},
      {"footer's right end", 471, 300, FOOTER},
  };
  return probes;
}

void hover_third_unit(Army& a) {
  // The probes expect the hover fill at y 155. With roster rows from y 69 and a pitch of 30, the
  // third row runs from 129 to 158, and the row below it covers 185.
  a.state->hover_type = INV_HIT_UNIT_ROW;
  a.state->hover_unit = a.roster->units[2].record_addr;
}

TEST(ClassicDraw, FrameRegionsOnAFixtureArmy) {
  Army a = army_new();
  hover_third_unit(a);
  Canvas c(480, 320);
  draw(a, c);
  expect_probes(c, frame_probes());
  // The name label box is 193..288 by 50..61. Any non-PANEL pixel in it counts as drawn text.
  EXPECT_GT(c.differing(193, 50, 289, 62, PANEL), 0) << "the unit's name";
  EXPECT_GT(c.differing(113, 120, 240, 141, ROW_MOVABLE), 0) << "the first slot's texts";
}

TEST(ClassicDraw, MovingHoverAndHighlightStates) {
  Army a = army_new();
  a.state->moving = 1;
  // Aldric's slot 0 is moving. With 24-high slots from y 118, the hovered slot 2 spans 166..189,
  // so the hover line shows at 167 while 170 keeps the slot's fill.
  a.state->moving_ref = aldric_slot(a, 0);
  a.state->hover_valid = 1;
  a.state->hover_ref = aldric_slot(a, 2);
  // Hovering the supply chip switches it to its highlight fill.
  a.state->hover_type = INV_HIT_SUPPLY_TOGGLE;
  Canvas c(480, 320);
  draw(a, c);
  expect_probes(c, {
                       {"moving slot bar", 108, 130, MOVING_BAR},
                       {"moving slot", 111, 130, ROW_MOVING},
                       {"moving item's list row", 300, 96, ROW_MOVING},
                       {"moving list row bar", 298, 96, MOVING_BAR},
                       {"hover line", 111, 167, HOVER_LINE},
                       {"below the hover line", 111, 170, ROW_MOVABLE},
                       {"highlighted supply chip", 302, 67, CHIP_HIGHLIGHT},
                   });

  // The canvas is reused without clearing. Each probe below is a pixel the next draw repaints.
  a.state->moving = 0;
  a.state->hover_valid = 0;
  // Hovering the character label highlights the name label and its underline, but not the class
  // underline.
  a.state->hover_type = INV_HIT_UNIT_CHARACTER;
  a.state->hover_unit = a.roster->units[0].record_addr;
  draw(a, c);
  expect_probes(c, {{"highlighted name label", 191, 49, LABEL_HIGHLIGHT},
                    {"highlighted underline", 193, 62, LABEL_DOT_HIGHLIGHT},
                    {"class underline stays plain", 193, 78, LABEL_DOT},
                    {"slot no longer moving", 108, 130, ROW_MOVABLE}});
}

// Entries 5 to 8 of the nine: the fixed tome, two vulneraries and the
// convoy's empty slot.
TEST(ClassicDraw, ScrolledListFixedItemsAndTheEmptyConvoySlot) {
  Army a = army_new();
  // The scroll is clamped: nine entries with four visible gives a last page starting at entry 5.
  // Rows start at y 86 and are 32 high, so y 192 lies in the fourth row, entry 8, the empty convoy
  // slot.
  a.state->list_scroll = 99;
  a.state->moving = 1;
  // Convoy slots 0 to 2 hold the stored items, so slot 3 is the empty one being moved.
  a.state->moving_ref = {SLOT_KIND_SUPPLY, a.roster->supply_addr, 3};
  Canvas c(480, 320);
  draw(a, c);
  expect_probes(c, {
                       {"fixed item's row", 300, 96, ROW_FIXED},
                       {"anima badge", 303, 104, TYPE_ANIMA},
                       {"item type badge", 303, 136, TYPE_OTHER},
                       {"item status badge", 419, 135, BADGE_ITEM},
                       {"moving empty convoy slot", 300, 192, ROW_MOVING},
                       {"its bar", 298, 192, MOVING_BAR},
                       {"no badge on the empty slot", 419, 199, ROW_MOVING},
                       {"thumb at the end", 469, 213, THUMB},
                       {"track above the thumb", 469, 157, TRACK},
                       {"thumb's top", 469, 158, THUMB},
                   });
  // Once moving ends, the same row falls back to the empty-slot fill, and its text still shows
  // against it.
  a.state->moving = 0;
  draw(a, c);
  expect_probes(c, {{"empty convoy slot", 300, 192, LIST_EMPTY}});
  EXPECT_GT(c.differing(303, 190, 460, 216, LIST_EMPTY), 0) << "its two lines";
}

TEST(ClassicDraw, WithoutRecipientTheUnitColumnAndListBadgesGo) {
  Army a = army_new();
  // With no recipient, the portrait, labels and slot rows are not drawn. The list keeps its type
  // badges but loses the status badges.
  a.state->recipient = -1;
  Canvas c(480, 320);
  draw(a, c);
  expect_probes(c, {{"no recipient bar", 11, 95, PANEL},
                    {"no portrait fill", 109, 46, PANEL},
                    {"no slot rows", 108, 130, PANEL},
                    {"no list badge", 419, 103, ROW_MOVABLE},
                    {"type badge stays", 303, 104, TYPE_SWORD}});
  // The whole slot area, x 105 to 293 and y 118 to 237, must stay plain panel.
  EXPECT_EQ(c.differing(105, 118, 294, 238, PANEL), 0) << "the unit column is empty";
}

TEST(ClassicDraw, PortraitEntriesReachTheCanvasUnchanged) {
  Army a = army_new();
  RosterUnit& u = a.roster->units[0];
  // Portrait indices map through the palette. Index 0 is left as panel, as are a palette entry of
  // 0 and an index far past the palette. The last index lands on the portrait's lower-right cell
  // at 188,117.
  u.portrait_valid = 1;
  u.palette[1] = 0xff2040e0;  // red 0xe0 low, blue 0x20 high: a conversion would show
  u.palette[2] = 0;
  u.portrait[0] = 1;
  u.portrait[1] = 0;
  u.portrait[2] = 2;
  u.portrait[3] = 200;
  u.portrait[PORTRAIT_PIXELS - 1] = 1;
  Canvas c(480, 320);
  draw(a, c);
  expect_probes(c, {{"first cell", 109, 46, 0xff2040e0},
                    {"transparent index", 110, 46, PANEL},
                    {"palette entry 0", 111, 46, PANEL},
                    {"index beyond the palette", 112, 46, PANEL},
                    {"last cell", 188, 117, 0xff2040e0}});
}

TEST(ClassicDraw, StatusBadgeColoursByCode) {
  // Each restriction code has its own badge fill. An unlisted code such as 42 draws like
  // RESTRICT_ITEM.
  const std::pair<int32_t, uint32_t> cases[] = {
      {RESTRICT_ITEM, BADGE_ITEM},
      {RESTRICT_READY, BADGE_READY},
      {RESTRICT_RANK, BADGE_RANK},
      {RESTRICT_LOCK, canvas(0xff592d32)},
      {RESTRICT_STATUS, canvas(0xff49365c)},
      {RESTRICT_UNKNOWN, canvas(0xff34404d)},
      {42, BADGE_ITEM},
  };
  for (auto [code, fill] : cases) {
    SCOPED_TRACE(code);
    Canvas c(50, 20);
    // A fresh canvas per case. A badge drawn at 1,1 covers up to 44,14, and the pixel at 45,15
    // must stay SENTINEL.
    invp_draw_status_badge(c.px.data(), c.stride, c.w, c.h, 1, 1, code);
    expect_probes(c, {{"top left", 1, 1, fill}, {"bottom right", 44, 14, fill}, {"outside", 45, 15, SENTINEL}});
  }
}

TEST(ClassicDraw, NarrowCanvasSkipsTheTitleButNotTheMessage) {
  Army a = army_new();
  // At 160 wide the title is left out, but the message line and the panel fills are still drawn.
  Canvas wide(480, 320), narrow(160, 320);
  draw(a, wide);
  draw(a, narrow);
  // The title's first letters lie left of the supply line.
  EXPECT_GT(wide.differing(18, 12, 33, 32, PANEL), 0);
  EXPECT_EQ(narrow.differing(18, 12, 33, 32, PANEL), 0);
  EXPECT_GT(narrow.differing(18, 33, 142, 46, PANEL), 0) << "the message";
  EXPECT_EQ(narrow.at(2, 2), BACKDROP);
  EXPECT_EQ(narrow.at(151, 9), PANEL);
}

TEST(ClassicDraw, ScaleDoublesEveryFillAndThenReturnsTo1) {
  Army a = army_new();
  hover_third_unit(a);
  a.state->classic_scale = 2;
  // 961 x 641 at scale 2 leaves 480 x 320 whole units. Each probe's unit becomes a 2 x 2 block,
  // and the odd last column and row are never written.
  Canvas two(961, 641);
  draw(a, two);
  for (const Probe& p : frame_probes()) {
    EXPECT_EQ(two.at(2 * p.x, 2 * p.y), p.expect) << p.what;
    EXPECT_EQ(two.at(2 * p.x + 1, 2 * p.y + 1), p.expect) << p.what;
  }
  EXPECT_EQ(two.differing(960, 0, 961, 641, SENTINEL), 0) << "the column beyond 240 units";
  EXPECT_EQ(two.differing(0, 640, 961, 641, SENTINEL), 0) << "the row beyond 160 units";
  Canvas after(4, 4);
  // Afterwards, a 1 x 1 fill must change exactly one pixel, which shows the draw returned the
  // shared scale to 1.
  invp_fill_rect(after.px.data(), after.stride, after.w, after.h, 1, 1, 1, 1, 0xff000000);
  EXPECT_EQ(after.differing(0, 0, 4, 4, SENTINEL), 1) << "a fill after the draw is at scale 1";
}

// invp_draw binds its text target to the canvas; a stride below the width is
// the one canvas the binding refuses, so only the two fills may appear.
TEST(ClassicDraw, UnboundTextTargetLeavesOnlyTheTwoFills) {
  Army a = army_new();
  a.state->classic_scale = 2;
  Canvas c(120, 90);
  // Calls invp_draw directly with stride c.w - 1 at scale 2.
  invp_draw(a.state.get(), a.roster.get(), c.px.data(), c.w - 1, c.w, c.h);
  int32_t panel = 0, other = 0;
  // Counts panel pixels and any pixel that is neither panel, backdrop nor SENTINEL. Only the two
  // fills may be present.
  for (uint32_t v : c.px) {
    panel += v == PANEL;
    other += v != PANEL && v != BACKDROP && v != SENTINEL;
  }
  EXPECT_GT(panel, 0);
  EXPECT_EQ(other, 0);
  Canvas after(4, 4);
  invp_fill_rect(after.px.data(), after.stride, after.w, after.h, 1, 1, 1, 1, 0xff000000);
  EXPECT_EQ(after.differing(0, 0, 4, 4, SENTINEL), 1) << "the scale returns to 1 without text";
}

// Tiny canvases, with padding after each row that must stay untouched (the
// sanitizer build checks the rest).
TEST(ClassicDraw, SmallCanvasesStayInsideTheirRows) {
  // Each entry is width, height and scale. Scales 3 and 1 << 30 exceed some widths, so not even
  // one unit fits.
  const int32_t sizes[][3] = {{100, 60, 1}, {100, 60, 2}, {1, 1, 1}, {1, 1, 3}, {17, 300, 1}, {100, 60, 1 << 30}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " scale " << s[2]);
    Army a = army_new();
    a.state->classic_scale = s[2];
    a.state->hover_type = INV_HIT_UNIT_CLASS;
    a.state->hover_unit = a.roster->units[0].record_addr;
    // Three padding columns per row, checked to stay SENTINEL after the draw.
    Canvas c(s[0], s[1], 3);
    draw(a, c);
    EXPECT_EQ(c.differing(s[0], 0, s[0] + 3, s[1], SENTINEL), 0);
    // When the scale exceeds the width, nothing at all may be drawn inside the rows.
    if (s[2] > s[0]) {
      EXPECT_EQ(c.differing(0, 0, s[0], s[1], SENTINEL), 0) << "no whole unit fits";
    }
  }
}

TEST(ClassicDraw, RefusedCanvasesAreNotTouched) {
  Army a = army_new();
  Canvas c(64, 64);
  // Refused calls: a stride below the width, a zero width, a negative height, a null roster and a
  // null state. None of them may write.
  inv_draw(a.state.get(), a.roster.get(), c.px.data(), 63, 64, 64);
  inv_draw(a.state.get(), a.roster.get(), c.px.data(), 64, 0, 64);
  inv_draw(a.state.get(), a.roster.get(), c.px.data(), 64, 64, -1);
  inv_draw(a.state.get(), nullptr, c.px.data(), 64, 64, 64);
  inv_draw(nullptr, a.roster.get(), c.px.data(), 64, 64, 64);
  EXPECT_EQ(c.differing(0, 0, 64, 64, SENTINEL), 0);
}

}  // namespace
