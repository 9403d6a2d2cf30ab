/*
 * Extracts the game's native on-screen windows from a captured GBA frame so that they can be drawn
 * apart from the map. hud_read_video_state snapshots the display registers and palette, and
 * preconditions_hold refuses any screen setup the extraction does not model. hud_detect_windows
 * finds the BG1 windows as filled cell rectangles, and hud_render_objs splits the sprites into a
 * map layer and a panel layer. hud_extract_native_ui then recomposes each pixel under a window
 * twice: once without the panel layers, giving stripped_frame, and once with them, to verify
 * against the frame. Any failure goes through fail(), which leaves the overlay with no panels.
 */
#include "mapview/hud_extract.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/snapshot.h"
#include "mapview/hud.h"
#include "shared/gba.h"

namespace {

// Each is read once by hud_read_video_state; the per-BG registers step 2 bytes for BGCNT and 4
// bytes for each HOFS/VOFS pair.
constexpr uint32_t REG_DISPCNT = 0x04000000;
constexpr uint32_t REG_BGCNT = 0x04000008;
constexpr uint32_t REG_BGHOFS = 0x04000010;
constexpr uint32_t REG_BGVOFS = 0x04000012;
constexpr uint32_t REG_BLDCNT = 0x04000050;
constexpr uint32_t REG_BLDALPHA = 0x04000052;
// BGCNT bits 8..12 pick the screen block and bits 2..3 the character block; each base is VRAM
// start plus that number times these sizes.
constexpr uint32_t SCREEN_BLOCK_BYTES = 2048;
constexpr uint32_t CHAR_BLOCK_BYTES = 16384;
// A screen block row: 32 map entries of two bytes, 256 pixels wide.
constexpr uint32_t MAP_ROW_BYTES = 64;
// Sprite colours live after the 256 BG colours in the palette copy; draw_obj adds 16 per sprite
// palette.
constexpr int OBJ_PALETTE_FIRST = 256;
constexpr uint32_t BG_COLORS = 256;  // BG palettes 0..15, 16 colours each

// DISPCNT: a mode other than 0, forced blank or any window enable refuses;
// BG0, BG1 and BG3 must be on.
constexpr uint16_t DISPCNT_REFUSED = 0xE087;
constexpr uint16_t DISPCNT_REQUIRED = 0x0B00;
// Selects the one-dimensional sprite tile layout, which changes the tile stride between sprite
// rows in draw_obj.
constexpr uint16_t DISPCNT_OBJ_1D = 0x0040;
constexpr uint16_t DISPCNT_BG0 = 0x0100;
constexpr uint16_t DISPCNT_OBJ = 0x1000;
// BGxCNT: 256 colours, mosaic or a screen larger than 256x256.
constexpr uint16_t BGCNT_REFUSED = 0xC0C0;
// Scroll registers hold 9 bits; BG coordinates are then wrapped to 0..255 by the 256x256 screen
// size.
constexpr uint16_t SCROLL_MASK = 0x1ff;
// Bit 7 of the BLDCNT mode field covers both brightness modes; BG0 as a first target is also
// refused, since BG0 is treated as window content.
constexpr uint16_t BLDCNT_BRIGHTNESS = 0x0080;
constexpr uint16_t BLDCNT_BG0_FIRST = 0x0001;
constexpr uint16_t BLDCNT_MODE_ALPHA = 1;
// EVA and EVB are in sixteenths and are clamped at 16.
constexpr int BLEND_MAX = 16;

// The game's windows are BG1 tiles on its 30x20 visible cells.
constexpr int CELLS_W = GBA_SCREEN_W / 8;
constexpr int CELLS_H = GBA_SCREEN_H / 8;
// The palette number in a BG1 map entry's top four bits tells the window kinds apart.
constexpr int WINDOW_PALETTE_MAIN = 3;
constexpr int WINDOW_PALETTE_SMALL = 1;

// Sprites that belong to a window.
constexpr uint32_t SPRITE_ICON_TILE_FIRST = 736, SPRITE_ICON_TILE_LAST = 751;
constexpr uint32_t SPRITE_ICON_PALETTE = 8;
constexpr uint32_t SPRITE_FACE_TILE_FIRST = 768, SPRITE_FACE_TILE_LAST = 895;
// A priority-0 sprite that may sit over a window without belonging to it.
constexpr uint32_t SPRITE_ALLOWED_TILE = 2;

// Verification.
constexpr int MATCH_TOLERANCE = 8;
constexpr int MATCH_MIN_COMPARED = 64;
constexpr int MATCH_PERCENT = 98;

// Indexed [shape][size][width, height]. For example, shape 1 with size 2 gives a 32x16 sprite.
constexpr int OBJ_SIZES[3][4][2] = {
    {{8, 8}, {16, 16}, {32, 32}, {64, 64}},
    {{16, 8}, {32, 8}, {32, 16}, {64, 32}},
    {{8, 16}, {8, 32}, {16, 32}, {32, 64}},
};

// Smaller depth is in front. BGs get priority·8 + bg + 1 and sprites priority·8, so at equal
// priority a sprite covers every BG. For example, at priority 1 a sprite has depth 8 and BG1 has
// depth 10.
HudLayerPixel make_pixel(uint16_t colour, uint32_t depth, uint32_t layer) {
  return HUD_PIXEL_PRESENT | (layer << HUD_PIXEL_LAYER_SHIFT) | (depth << HUD_PIXEL_DEPTH_SHIFT) |
         (colour & HUD_PIXEL_COLOR_MASK);
}
uint32_t depth_of(HudLayerPixel p) { return (p >> HUD_PIXEL_DEPTH_SHIFT) & 0xff; }
uint32_t layer_of(HudLayerPixel p) { return (p >> HUD_PIXEL_LAYER_SHIFT) & 0x7; }
uint16_t colour_of(HudLayerPixel p) { return static_cast<uint16_t>(p & HUD_PIXEL_COLOR_MASK); }

// The front two of a set of layer pixels; on equal depth the earlier stays
// in front.
struct FrontTwo {
  HudLayerPixel top = 0, second = 0;
  // A zero pixel means nothing there and is ignored. Comparisons are strict, so the order of
  // insert calls decides ties.
  void insert(HudLayerPixel p) {
    if (!p) return;
    if (!top || depth_of(p) < depth_of(top)) {
      second = top;
      top = p;
    } else if (!second || depth_of(p) < depth_of(second)) {
      second = p;
    }
  }
};

// EVA comes from bits 0..4 and EVB from bits 8..12. For example, 0x0A06 gives eva 6 and evb 10.
int blend_eva(const HudVideoState* v) { return std::min<int>(v->bldalpha & 0x1f, BLEND_MAX); }
int blend_evb(const HudVideoState* v) { return std::min<int>((v->bldalpha >> 8) & 0x1f, BLEND_MAX); }
// Mode 1 in BLDCNT bits 6..7 is alpha blending. Bits 0.. mark first targets and bits 8.. second
// targets, indexed by layer.
bool alpha_mode(const HudVideoState* v) { return ((v->bldcnt >> 6) & 3) == BLDCNT_MODE_ALPHA; }
bool first_target(const HudVideoState* v, uint32_t layer) { return (v->bldcnt >> layer) & 1; }
bool second_target(const HudVideoState* v, uint32_t layer) { return (v->bldcnt >> (8 + layer)) & 1; }

// For example, 200 and 207 match, but 200 and 209 do not. Only the low three bytes are compared,
// so alpha is ignored.
bool within(int a, int b) { return a - b <= MATCH_TOLERANCE && b - a <= MATCH_TOLERANCE; }
bool pixels_match(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (!within(static_cast<int>((a >> shift) & 0xff), static_cast<int>((b >> shift) & 0xff))) return false;
  }
  return true;
}

// Rectangles are half-open, so rectangles that only share an edge do not overlap.
bool rects_overlap(int x, int y, int w, int h, const HudRect& r) {
  return x < r.x + r.w && r.x < x + w && y < r.y + r.h && r.y < y + h;
}
bool in_rect(int x, int y, const HudRect& r) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// The layer pixel of every BG colour (palette·16 + index) of each BG, made
// once per extraction; index 0 is transparent.
struct BgColours {
  HudLayerPixel of[4][BG_COLORS];
};

// Each BG's priority and index give it one depth for all its colours. Colour 0 of each 16-colour
// palette maps to 0, which lets sample_bg_row index the table directly.
void make_bg_colours(const HudVideoState* v, BgColours* out) {
  for (uint32_t bg = 0; bg < 4; ++bg) {
    const uint32_t depth = (v->bgcnt[bg] & 3u) * 8 + bg + 1;
    for (uint32_t i = 0; i < BG_COLORS; ++i) out->of[bg][i] = (i & 0xf) ? make_pixel(v->palette[i], depth, bg) : 0;
  }
}

// One row of a BG at screen row y, the same values hud_sample_bg_pixel gives
// pixel by pixel, reading each map entry and tile row once.
void sample_bg_row(const HudVideoState* v, const BgColours& colours, int bg, int y, HudLayerPixel* out) {
  // A disabled BG yields an all-transparent row.
  if (!(v->dispcnt & (DISPCNT_BG0 << bg))) {
    std::memset(out, 0, sizeof(HudLayerPixel) * GBA_SCREEN_W);
    return;
  }
  const ByteReader* reader = v->reader;
  const uint16_t cnt = v->bgcnt[bg];
  const uint32_t map_base = GBA_VRAM_BASE + SCREEN_BLOCK_BYTES * ((cnt >> 8) & 0x1fu);
  const uint32_t tile_base = GBA_VRAM_BASE + CHAR_BLOCK_BYTES * ((cnt >> 2) & 0x3u);
  // Wraps within the 256-pixel map. For example, vofs 250 at y 10 gives sy 4.
  const uint32_t sy = (static_cast<uint32_t>(v->bgvofs[bg] & SCROLL_MASK) + static_cast<uint32_t>(y)) & 0xffu;
  const uint32_t hofs = v->bghofs[bg] & SCROLL_MASK;
  // The row's map entries and the tiles they name, each checked once for
  // the row; without host bytes for the tiles each tile row is read alone.
  uint8_t map_scratch[MAP_ROW_BYTES];
  // Map row sy/8 holds all 32 entries, which covers every sx after wrapping.
  const uint8_t* map_row = mem_read_bytes(reader, map_base + MAP_ROW_BYTES * (sy / 8), MAP_ROW_BYTES, map_scratch);
  const uint8_t* tiles = mem_span(reader, tile_base, TILE_AREA_BYTES);
  int x = 0;
  while (x < GBA_SCREEN_W) {
    const uint32_t sx = (hofs + static_cast<uint32_t>(x)) & 0xffu;
    const uint16_t entry = mem_bytes16(map_row, 2 * (sx / 8));
    // Map entry bits: 0..9 tile, 10 horizontal flip, 11 vertical flip, 12..15 palette.
    const uint32_t row = (entry & 0x800) ? 7 - sy % 8 : sy % 8;
    const uint32_t tile_row = TILE_BYTES * (entry & 0x3ffu) + TILE_ROW_BYTES * row;
    uint8_t tile_scratch[TILE_ROW_BYTES];
    const uint8_t* bytes =
        tiles ? tiles + tile_row : mem_read_bytes(reader, tile_base + tile_row, TILE_ROW_BYTES, tile_scratch);
    // The row's eight colour indices, pixel c in bits 4c..4c+3.
    const uint32_t indices = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    // Pixels left in this tile from sx. For example, sx%8 = 5 leaves 3, clipped at the screen
    // edge.
    const int end = std::min(x + 8 - static_cast<int>(sx % 8), GBA_SCREEN_W);
    // An all-transparent tile row is filled without a lookup.
    if (indices == 0) {
      std::fill(out + x, out + end, 0u);
      x = end;
      continue;
    }
    const HudLayerPixel* lut = colours.of[bg] + 16u * (entry >> 12);
    const bool hflip = entry & 0x400;
    // The first tile may start mid-tile; later tiles start at column 0 because sx becomes a
    // multiple of 8.
    for (uint32_t col = sx % 8; x < end; ++col, ++x) {
      const uint32_t c = hflip ? 7 - col : col;
      out[x] = lut[(indices >> (4 * c)) & 0xfu];
    }
  }
}

// Refuses a screen the extraction cannot reproduce from its model. Window detection reads BG1 map
// cells as screen cells, which holds only while BG0 and BG1 are unscrolled.
bool preconditions_hold(const HudVideoState* v, const MapSnapshot* s) {
  if (s->chapter_byte15 || s->windows_visible || s->input_lock >= 2 || (s->state_bits & MAP_STATE_PATH_CHOICE))
    return false;
  if ((v->dispcnt & DISPCNT_REFUSED) || (v->dispcnt & DISPCNT_REQUIRED) != DISPCNT_REQUIRED) return false;
  for (int bg = 0; bg < 4; ++bg) {
    // Each BG's priority must equal its index, which fixes the depths at BG0 1, BG1 10, BG2 19 and
    // BG3 28.
    if ((v->bgcnt[bg] & BGCNT_REFUSED) || (v->bgcnt[bg] & 3) != bg) return false;
  }
  for (int bg = 0; bg < 2; ++bg) {
    if ((v->bghofs[bg] & SCROLL_MASK) || (v->bgvofs[bg] & SCROLL_MASK)) return false;
  }
  return !(v->bldcnt & (BLDCNT_BRIGHTNESS | BLDCNT_BG0_FIRST));
}

// Clears the overlay so callers see no panels, and always returns false so callers can return its
// result.
bool fail(HudOverlay* hud) {
  hud->panel_count = 0;
  hud->anchor_set = 0;
  return false;
}

// The panel pixel of a BG1 window that the GBA alpha-blends over the map: a
// translucent pixel that gives the same blend when drawn over the map. False
// when no alpha can reproduce the blend.
bool translucent_panel_pixel(const HudVideoState* v, HudLayerPixel p, uint32_t* out) {
  const int eva = blend_eva(v), evb = blend_evb(v);
  if (evb == BLEND_MAX || eva > BLEND_MAX - evb) return false;
  const uint32_t keep = static_cast<uint32_t>(BLEND_MAX - evb);
  const uint32_t colour = bgr555_to_abgr(colour_of(p));
  // The alpha byte is floor(keep·255/16). For example, keep 16 gives 255 and keep 8 gives 127.
  uint32_t pixel = (keep * 0x0FF00000u) & 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    // For example, eva 4 and evb 8 give keep 8, so each channel is halved and drawn at alpha 127.
    pixel |= (((colour >> shift) & 0xff) * static_cast<uint32_t>(eva) / keep) << shift;
  }
  *out = pixel;
  return true;
}

}  // namespace

// The state is zeroed first, so an unusable reader leaves every register and colour at zero while
// still being stored.
void hud_read_video_state(HudVideoState* video, const ByteReader* reader) {
  *video = HudVideoState{};
  video->reader = reader;
  if (!reader || !reader->read8) return;
  video->dispcnt = mem_read16(reader, REG_DISPCNT);
  for (uint32_t bg = 0; bg < 4; ++bg) {
    video->bgcnt[bg] = mem_read16(reader, REG_BGCNT + 2 * bg);
    video->bghofs[bg] = mem_read16(reader, REG_BGHOFS + 4 * bg);
    video->bgvofs[bg] = mem_read16(reader, REG_BGVOFS + 4 * bg);
  }
  video->bldcnt = mem_read16(reader, REG_BLDCNT);
  video->bldalpha = mem_read16(reader, REG_BLDALPHA);
  uint8_t scratch[2 * HUD_PALETTE_COLORS];
  // The palette copy covers BG colours 0..255 first and sprite colours from 256.
  const uint8_t* colours = mem_read_bytes(reader, GBA_PALETTE_BASE, 2 * HUD_PALETTE_COLORS, scratch);
  for (uint32_t i = 0; i < HUD_PALETTE_COLORS; ++i) video->palette[i] = mem_bytes16(colours, 2 * i);
}

// Gives the same result as sample_bg_row for a single pixel, and 0 for bad input, a disabled BG or
// colour index 0.
HudLayerPixel hud_sample_bg_pixel(const HudVideoState* video, int bg, int x, int y) {
  if (!video || !video->reader || !video->reader->read8 || bg < 0 || bg > 3) return 0;
  if (!(video->dispcnt & (DISPCNT_BG0 << bg))) return 0;
  const ByteReader* reader = video->reader;
  const uint16_t cnt = video->bgcnt[bg];
  const uint32_t sx = static_cast<uint32_t>((video->bghofs[bg] & SCROLL_MASK) + x) & 0xffu;
  const uint32_t sy = static_cast<uint32_t>((video->bgvofs[bg] & SCROLL_MASK) + y) & 0xffu;
  const uint16_t entry =
      mem_read16(reader, GBA_VRAM_BASE + SCREEN_BLOCK_BYTES * ((cnt >> 8) & 0x1fu) + 64 * (sy / 8) + 2 * (sx / 8));
  const uint32_t col = (entry & 0x400) ? 7 - sx % 8 : sx % 8;
  const uint32_t row = (entry & 0x800) ? 7 - sy % 8 : sy % 8;
  const uint8_t pair = reader->read8(reader->context, GBA_VRAM_BASE + CHAR_BLOCK_BYTES * ((cnt >> 2) & 0x3u) +
                                                          TILE_BYTES * (entry & 0x3ffu) + 4 * row + col / 2);
  // Each byte packs two pixels, with the even column in the low nibble. For example, column 5 is
  // the high nibble of byte 2.
  const uint8_t index = (col & 1) ? pair >> 4 : pair & 0xf;
  if (!index) return 0;
  return make_pixel(video->palette[16 * (entry >> 12) + index], static_cast<uint32_t>((cnt & 3) * 8 + bg + 1),
                    static_cast<uint32_t>(bg));
}

// Reads the visible 30x20 cells of the BG1 map and flood-fills 4-connected cells that have a
// nonzero tile and the same palette. Each region must be a filled rectangle that fits one window
// kind, and no kind may appear twice; otherwise detection fails.
bool hud_detect_windows(HudOverlay* hud, const HudVideoState* video, const MapSnapshot* snapshot) {
  if (!hud || !video || !video->reader || !video->reader->read8 || !snapshot) return false;
  hud->panel_count = 0;
  const uint32_t map_base = GBA_VRAM_BASE + SCREEN_BLOCK_BYTES * ((video->bgcnt[1] >> 8) & 0x1fu);
  std::array<uint16_t, CELLS_W * CELLS_H> cells;
  for (int r = 0; r < CELLS_H; ++r) {
    uint8_t scratch[2 * CELLS_W];
    const uint8_t* row =
        mem_read_bytes(video->reader, map_base + MAP_ROW_BYTES * static_cast<uint32_t>(r), 2 * CELLS_W, scratch);
    for (int c = 0; c < CELLS_W; ++c) cells[r * CELLS_W + c] = mem_bytes16(row, 2 * static_cast<uint32_t>(c));
  }
  std::array<bool, CELLS_W * CELLS_H> visited{};
  // Each cell is pushed at most once because it is marked visited when pushed, so the full cell
  // count bounds the stack.
  std::array<int, CELLS_W * CELLS_H> stack;
  bool kind_found[4] = {};
  int regions = 0;
  for (int start = 0; start < CELLS_W * CELLS_H; ++start) {
    if (visited[start] || !(cells[start] & 0x3ff)) continue;
    // This is checked before a panel is added, so panel_count never exceeds HUD_PANEL_MAX.
    if (++regions > HUD_PANEL_MAX) return false;
    const int palette = cells[start] >> 12;
    int c0 = CELLS_W, c1 = -1, r0 = CELLS_H, r1 = -1, count = 0, top = 0;
    stack[top++] = start;
    visited[start] = true;
    while (top > 0) {
      const int cell = stack[--top];
      const int r = cell / CELLS_W, c = cell % CELLS_W;
      ++count;
      c0 = std::min(c0, c);
      c1 = std::max(c1, c);
      r0 = std::min(r0, r);
      r1 = std::max(r1, r);
      const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[0] >= CELLS_H || n[1] < 0 || n[1] >= CELLS_W) continue;
        const int i = n[0] * CELLS_W + n[1];
        if (visited[i] || !(cells[i] & 0x3ff) || (cells[i] >> 12) != palette) continue;
        visited[i] = true;
        stack[top++] = i;
      }
    }
    const int cw = c1 - c0 + 1, ch = r1 - r0 + 1;
    // A region with holes or an irregular outline refuses. For example, an L of 5 cells inside a
    // 3x2 box gives 5 ≠ 6.
    if (count != cw * ch) return false;

    // These flags are true when the region touches the left or right column (side) or the top or
    // bottom row (top_or_bottom) of the visible cells.
    const bool side = c0 == 0 || c1 == CELLS_W - 1;
    const bool top_or_bottom = r0 == 0 || r1 == CELLS_H - 1;
    int kind = -1;
    if (snapshot->input_lock == 0) {
      // For example, a palette-3 region 14 cells wide and 8 high at columns 16..29, rows 0..7, is
      // a main window.
      if (palette == WINDOW_PALETTE_MAIN && side && cw >= 10 && cw <= 20 && (ch == 6 || ch == 8) && top_or_bottom) {
        kind = HUD_KIND_MAIN;
      } else if (palette == WINDOW_PALETTE_SMALL && side && top_or_bottom) {
        if (cw == 7 && ch == 6) kind = HUD_KIND_SMALL;
        else if (cw == 11 && (ch == 4 || ch == 6)) kind = HUD_KIND_WIDE;
      }
    } else if (snapshot->input_lock == 1 && snapshot->active_unit && palette == WINDOW_PALETTE_SMALL && cw >= 5 &&
               cw <= 16 && ch >= 4 && ch <= 16) {
      kind = HUD_KIND_ACTION;
    }
    // A region that fits no kind, or a second region of a kind already found, refuses the whole
    // detection.
    if (kind < 0 || kind_found[kind]) return false;
    kind_found[kind] = true;

    HudPanel& panel = hud->panels[hud->panel_count++];
    panel.kind = kind;
    panel.src = HudRect{8 * c0, 8 * r0, 8 * cw, 8 * ch};
    if (kind == HUD_KIND_ACTION) {
      // The action window's unit sprite stands just left of the window.
      const int widen = std::min(panel.src.x, 8);
      panel.src.x -= widen;
      panel.src.w += widen;
    }
    panel.dst = HudRect{0, 0, 0, 0};
  }
  // With input_lock 1, only a single action window is accepted.
  if (hud->panel_count == 0) return false;
  return snapshot->input_lock != 1 || hud->panel_count == 1;
}

namespace {

// One OAM entry as drawn on screen.
struct ObjEntry {
  int x, y, w, h;
  uint32_t tile, priority, palette;
  bool semi, hflip, vflip;
};

enum ObjRead { OBJ_SKIP, OBJ_REFUSE, OBJ_DRAW };

// Entry n of OAM: skipped when hidden or off screen, refused when it uses
// what the extraction does not draw (rotation, the window, mosaic, 256
// colours).
ObjRead read_obj(const uint8_t* oam, int n, ObjEntry* o) {
  // Each OAM entry is 8 bytes, with attributes 0, 1 and 2 at offsets 0, 2 and 4.
  const uint32_t entry = 8 * static_cast<uint32_t>(n);
  const uint16_t a0 = mem_bytes16(oam, entry);
  const int rotscale = (a0 >> 8) & 3;
  const int shape = a0 >> 14;
  // Rotscale 2 (bit 9 without bit 8) hides the sprite, and shape 3 has no size.
  if (rotscale == 2 || shape == 3) return OBJ_SKIP;
  const uint16_t a1 = mem_bytes16(oam, entry + 2);
  const uint16_t a2 = mem_bytes16(oam, entry + 4);
  o->x = a1 & 0x1ff;
  // The 9-bit x and 8-bit y wrap to negatives. For example, x 500 becomes −12 and y 250 becomes
  // −6.
  if (o->x > 255) o->x -= 512;
  o->y = a0 & 0xff;
  if (o->y > 159) o->y -= 256;
  o->w = OBJ_SIZES[shape][a1 >> 14][0];
  o->h = OBJ_SIZES[shape][a1 >> 14][1];
  // Off-screen sprites are skipped before the refusal checks, so they never refuse.
  if (o->x + o->w <= 0 || o->x >= GBA_SCREEN_W || o->y + o->h <= 0 || o->y >= GBA_SCREEN_H) return OBJ_SKIP;

  const int mode = (a0 >> 10) & 3;
  // Refuses affine sprites, window sprites (mode 2), mosaic (bit 12) and 256 colours (bit 13).
  if ((rotscale & 1) || mode == 2 || (a0 & 0x1000) || (a0 & 0x2000)) return OBJ_REFUSE;
  o->tile = a2 & 0x3ffu;
  o->priority = (a2 >> 10) & 3u;
  o->palette = a2 >> 12;
  o->semi = mode == 1;
  o->hflip = a1 & 0x1000;
  o->vflip = a1 & 0x2000;
  return OBJ_DRAW;
}

enum ObjPlace { OBJ_PLACE_REFUSE, OBJ_PLACE_NORMAL, OBJ_PLACE_PANEL };

// Whether a sprite belongs to a panel (the action window's unit, an item
// icon, a face), lies in the picture, or covers a panel it does not belong
// to, which refuses the extraction. *unit is set for the action window's
// unit sprite.
ObjPlace place_obj(const HudOverlay* hud, int panels, const ObjEntry& o, bool* unit) {
  // Only priority-0 sprites are checked against panels; all others go to the normal layer.
  if (o.priority != 0) return OBJ_PLACE_NORMAL;
  bool panel_sprite = false;
  for (int i = 0; i < panels && !panel_sprite; ++i) {
    const HudPanel& p = hud->panels[i];
    if (!rects_overlap(o.x, o.y, o.w, o.h, p.src)) continue;
    const bool unit_rule = o.tile == 0 && o.palette == 0 && o.w == 16 && o.h == 16 && p.kind == HUD_KIND_ACTION;
    const bool icon_rule = o.tile >= SPRITE_ICON_TILE_FIRST && o.tile <= SPRITE_ICON_TILE_LAST &&
                           o.palette == SPRITE_ICON_PALETTE && o.w == 8 && o.h == 8;
    const bool face_rule = o.tile >= SPRITE_FACE_TILE_FIRST && o.tile <= SPRITE_FACE_TILE_LAST &&
                           (o.palette == 4 || o.palette == 5) && o.w == 16 && o.h == 16;
    if (unit_rule || icon_rule || face_rule) {
      panel_sprite = true;
      if (unit_rule) *unit = true;
    }
  }
  // A semi-transparent sprite that belongs to a panel refuses.
  if (panel_sprite) return o.semi ? OBJ_PLACE_REFUSE : OBJ_PLACE_PANEL;
  // This small sprite may cross a window freely.
  if (o.tile == SPRITE_ALLOWED_TILE && o.palette == 0 && o.w == 8 && o.h == 8) return OBJ_PLACE_NORMAL;
  for (int i = 0; i < panels; ++i) {
    if (rects_overlap(o.x, o.y, o.w, o.h, hud->panels[i].src)) return OBJ_PLACE_REFUSE;
  }
  return OBJ_PLACE_NORMAL;
}

// The sprite's pixels into the layer, behind what a higher priority put
// there. Without host bytes for the sprite tiles each byte is read alone.
void draw_obj(const HudVideoState* video, const uint8_t* tiles, bool one_d, const ObjEntry& o,
              HudLayerPixel* layer) {
  const ByteReader* reader = video->reader;
  const uint32_t depth = o.priority * 8;
  // In the 1D layout a sprite's tile rows follow each other with a stride of w/8 tiles; the 2D
  // layout uses 32-tile rows. For example, in a 1D 16x16 sprite, pixel (9, 12) is in tile + 1 + 2.
  const uint32_t row_tiles = one_d ? static_cast<uint32_t>(o.w / 8) : 32u;
  for (int row = 0; row < o.h; ++row) {
    const int sy = o.y + row;
    if (sy < 0 || sy >= GBA_SCREEN_H) continue;
    const int ty = o.vflip ? o.h - 1 - row : row;
    for (int col = 0; col < o.w; ++col) {
      const int sx = o.x + col;
      if (sx < 0 || sx >= GBA_SCREEN_W) continue;
      const int tx = o.hflip ? o.w - 1 - col : col;
      const uint32_t t = (o.tile + static_cast<uint32_t>(tx / 8) + row_tiles * static_cast<uint32_t>(ty / 8)) & 0x3ffu;
      const uint32_t at = TILE_BYTES * t + static_cast<uint32_t>((ty % 8) * 4 + (tx % 8) / 2);
      const uint8_t pair = tiles ? tiles[at] : reader->read8(reader->context, GBA_OBJ_TILE_BASE + at);
      const uint8_t index = (tx & 1) ? pair >> 4 : pair & 0xf;
      if (!index) continue;
      HudLayerPixel& out = layer[sy * GBA_SCREEN_W + sx];
      // A strictly nearer pixel already there is kept. At equal depth the later-drawn entry, which
      // has the lower OAM index, replaces it.
      if (out && depth_of(out) < depth) continue;
      out = make_pixel(video->palette[OBJ_PALETTE_FIRST + 16 * o.palette + index], depth, HUD_LAYER_OBJ) |
            (o.semi ? HUD_PIXEL_SEMI_TRANSPARENT : 0);
    }
  }
}

}  // namespace

// Clears both layers, then draws each visible sprite into one of them. When the first panel is the
// action window, its unit sprite must be found, so no sprites or a missing unit sprite fails.
bool hud_render_objs(const HudVideoState* video, const HudOverlay* hud, HudLayerPixel* normal_layer,
                     HudLayerPixel* panel_layer) {
  if (!video || !hud || !normal_layer || !panel_layer) return false;
  const size_t layer_bytes = sizeof(HudLayerPixel) * GBA_SCREEN_W * GBA_SCREEN_H;
  std::memset(normal_layer, 0, layer_bytes);
  std::memset(panel_layer, 0, layer_bytes);
  const bool action_first = hud->panel_count > 0 && hud->panels[0].kind == HUD_KIND_ACTION;
  if (!(video->dispcnt & DISPCNT_OBJ)) return !action_first;
  const ByteReader* reader = video->reader;
  if (!mem_reader_usable(reader)) return false;
  // Clamped so that place_obj never reads past the panel array.
  const int panels = static_cast<int>(std::min<uint32_t>(hud->panel_count, HUD_PANEL_MAX));
  const bool one_d = video->dispcnt & DISPCNT_OBJ_1D;
  bool unit_sprite_seen = false;
  uint8_t oam_scratch[GBA_OAM_BYTES];
  const uint8_t* oam = mem_read_bytes(reader, GBA_OAM_BASE, GBA_OAM_BYTES, oam_scratch);
  const uint8_t* tiles = mem_span(reader, GBA_OBJ_TILE_BASE, TILE_AREA_BYTES);

  // Drawing from the last entry down lets lower-numbered entries win ties.
  for (int n = GBA_OAM_ENTRIES - 1; n >= 0; --n) {
    ObjEntry o{};
    const ObjRead read = read_obj(oam, n, &o);
    if (read == OBJ_SKIP) continue;
    if (read == OBJ_REFUSE) return false;
    const ObjPlace place = place_obj(hud, panels, o, &unit_sprite_seen);
    if (place == OBJ_PLACE_REFUSE) return false;
    draw_obj(video, tiles, one_d, o, place == OBJ_PLACE_PANEL ? panel_layer : normal_layer);
  }
  return !action_first || unit_sprite_seen;
}

// Blends only when the top pixel is a semi-transparent sprite, or is a first target in alpha mode,
// and the second pixel exists and is a second target. For example, eva 10 and evb 6 with channels
// 200 and 100 give (2000 + 600) >> 4 = 162.
uint32_t hud_bg_color_blend(const HudVideoState* video, HudLayerPixel top, HudLayerPixel second) {
  if (!video || !top) return 0;
  const uint32_t t = bgr555_to_abgr(colour_of(top));
  const bool first = (top & HUD_PIXEL_SEMI_TRANSPARENT) || (alpha_mode(video) && first_target(video, layer_of(top)));
  if (!first || !second || !second_target(video, layer_of(second))) return t;
  const uint32_t s = bgr555_to_abgr(colour_of(second));
  const uint32_t eva = static_cast<uint32_t>(blend_eva(video)), evb = static_cast<uint32_t>(blend_evb(video));
  uint32_t out = 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t v = (((t >> shift) & 0xff) * eva + ((s >> shift) & 0xff) * evb) >> 4;
    out |= std::min(v, 255u) << shift;
  }
  return out;
}

bool hud_extract_native_ui(HudOverlay* hud, const ByteReader* reader, const MapSnapshot* snapshot,
                           const uint32_t* frame, int frame_stride, int enabled) {
  if (!hud) return false;
  if (!enabled || !reader || !reader->read8 || !snapshot || !frame || frame_stride < GBA_SCREEN_W) return fail(hud);
  HudVideoState video;
  hud_read_video_state(&video, reader);
  if (!preconditions_hold(&video, snapshot)) return fail(hud);
  if (!hud_detect_windows(hud, &video, snapshot)) return fail(hud);
  if (!hud_render_objs(&video, hud, hud->obj_layer, hud->panel_obj_layer)) return fail(hud);

  BgColours colours;
  make_bg_colours(&video, &colours);
  // Palette colour 0 stands behind everything, at backdrop depth.
  const HudLayerPixel backdrop = make_pixel(video.palette[0], HUD_DEPTH_BACKDROP, HUD_LAYER_BACKDROP);
  const bool bg1_blends = alpha_mode(&video) && first_target(&video, 1);
  const int panels = static_cast<int>(hud->panel_count);
  std::array<HudLayerPixel, GBA_SCREEN_W> bg0, bg1, bg2, bg3;
  int compared = 0, matched = 0;
  for (int y = 0; y < GBA_SCREEN_H; ++y) {
    // BG0 and BG1 carry the windows and are needed on every row; BG2 and BG3 are read lazily
    // below.
    sample_bg_row(&video, colours, 0, y, bg0.data());
    sample_bg_row(&video, colours, 1, y, bg1.data());
    bool map_row_read = false;
    const uint32_t* frame_row = frame + static_cast<size_t>(y) * static_cast<size_t>(frame_stride);
    // Where no panel layer is present the frame stays and the panels hold
    // nothing.
    const size_t row_start = static_cast<size_t>(y) * GBA_SCREEN_W;
    // Each row starts as the frame itself with an empty panel image, and both are overwritten only
    // where panel content exists.
    std::memcpy(hud->stripped_frame + row_start, frame_row, sizeof(uint32_t) * GBA_SCREEN_W);
    std::memset(hud->panel_image + row_start, 0, sizeof(uint32_t) * GBA_SCREEN_W);
    for (int x = 0; x < GBA_SCREEN_W; ++x) {
      const size_t i = row_start + static_cast<size_t>(x);
      const HudLayerPixel panel_obj = hud->panel_obj_layer[i];
      HudLayerPixel p = bg0[x];
      // p is the frontmost panel pixel. BG0 at depth 1 covers BG1 at depth 10, and a priority-0
      // panel sprite at depth 0 covers both.
      if (bg1[x] && (!p || depth_of(bg1[x]) < depth_of(p))) p = bg1[x];
      if (panel_obj && (!p || depth_of(panel_obj) < depth_of(p))) p = panel_obj;
      if (!p) continue;

      bool inside = false;
      for (int k = 0; k < panels && !inside; ++k) inside = in_rect(x, y, hud->panels[k].src);
      // Panel content outside every detected window refuses the whole extraction.
      if (!inside) return fail(hud);

      // The map under the window is needed only where a window covers it.
      if (!map_row_read) {
        sample_bg_row(&video, colours, 2, y, bg2.data());
        sample_bg_row(&video, colours, 3, y, bg3.data());
        map_row_read = true;
      }
      FrontTwo under;
      // The backdrop stands in where BG3 is transparent. BG depths differ, so insertion order only
      // matters between equal-depth entries.
      under.insert(bg3[x] ? bg3[x] : backdrop);
      under.insert(bg2[x]);
      under.insert(hud->obj_layer[i]);
      // The stripped pixel is the map and its sprites composed and blended as the GBA would
      // without the window.
      hud->stripped_frame[i] = hud_bg_color_blend(&video, under.top, under.second);

      // Adding the panel layers to the map stack recreates the full picture, which is compared
      // with the captured pixel.
      FrontTwo full = under;
      full.insert(bg0[x]);
      full.insert(bg1[x]);
      full.insert(panel_obj);
      ++compared;
      if (pixels_match(hud_bg_color_blend(&video, full.top, full.second), frame_row[x])) ++matched;

      if (layer_of(p) == 1 && bg1_blends) {
        // below is the pixel directly behind p in the full stack.
        const HudLayerPixel below = depth_of(p) < depth_of(under.top) ? under.top : under.second;
        // A window pixel is stored translucent only when the GBA would actually blend it with what
        // lies behind it.
        if (below && second_target(&video, layer_of(below))) {
          if (!translucent_panel_pixel(&video, p, &hud->panel_image[i])) return fail(hud);
          continue;
        }
      }
      // Otherwise the window pixel is stored opaque.
      hud->panel_image[i] = bgr555_to_abgr(colour_of(p));
    }
  }
  // For example, with 1000 compared, 979 matched fails because 97900 < 98000, while 980 passes.
  if (compared < MATCH_MIN_COMPARED || matched * 100 < compared * MATCH_PERCENT) return fail(hud);
  // panel_count is at least 1 here. anchor_set is kept only when the first panel is the action
  // window.
  if (hud->panels[0].kind != HUD_KIND_ACTION) hud->anchor_set = 0;
  return true;
}
