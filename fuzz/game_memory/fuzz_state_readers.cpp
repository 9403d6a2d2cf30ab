// Runs the readers a loaded state drives over a game memory that is the
// fuzzer's input (memory_input.h), as one pass of the large map and one
// opening of the Armory read it: the map snapshot, the terrain's palette
// learning and drawing, the HUD extraction, the army and convoy, and the
// Armory's item list. What must hold whatever the memory holds: the
// snapshot's sizes and counts stay within their arrays and its units on its
// map, the roster's counts within its arrays and its texts within their
// fields, the item list within the roster's slots, and the HUD's panels
// within their table and the picture.
//
// Control bytes: profile (0..2 a row, else the one recognised), learning
// frame seed, Armory sort key, supply-only switch.
#include <cstdio>
#include <cstring>
#include <memory>

#include "game/profile.h"
#include "game/rom_text.h"
#include "game/roster.h"
#include "game/snapshot.h"
#include "inventory/inventory_state.h"
#include "mapview/hud.h"
#include "mapview/hud_extract.h"
#include "mapview/terrain.h"
#include "memory_input.h"
#include "fuzz_checks.h"

namespace {

constexpr int FRAME_W = 240;
constexpr int FRAME_H = 160;
// A small canvas around the picture: the renderer clips every cell to it.
constexpr int CANVAS_W = 320;
constexpr int CANVAS_H = 224;
// The map under the windows when the memory holds none: larger than the
// screen, so that the camera may stand anywhere.
constexpr uint16_t HUD_FALLBACK_MAP_W = 30;
constexpr uint16_t HUD_FALLBACK_MAP_H = 20;

struct Work {
  MapSnapshot snapshot;
  RosterSnapshot roster;
  InventoryState inventory;
  HudOverlay hud;
  PaletteLearning learning;
  uint32_t frame[FRAME_W * FRAME_H];
  uint32_t canvas[CANVAS_W * CANVAS_H];
};

void check_snapshot(const MapSnapshot& s) {
  require(s.map_w >= 1 && s.map_w <= MAP_DIM_MAX && s.map_h >= 1 && s.map_h <= MAP_DIM_MAX);
  require(s.unit_count <= MAP_UNIT_MAX && s.sprite_count <= MAP_SPRITE_MAX);
  for (int i = 0; i < s.unit_count; ++i) {
    const MapUnit& u = s.units[i];
    require(u.x >= 0 && u.x < s.map_w && u.y >= 0 && u.y < s.map_h);
  }
}

void check_roster(const RosterSnapshot& r) {
  require(r.unit_count <= ARMY_UNIT_COUNT);
  require(r.supply_capacity <= SUPPLY_MAX && r.supply_used <= r.supply_capacity);
  require(r.supply_list_len <= r.supply_capacity);
  require(r.supply_first_empty <= r.supply_capacity);
  for (int i = 0; i < r.supply_list_len; ++i) require(r.supply_list[i] < r.supply_capacity);
  for (int i = 0; i < r.unit_count; ++i) {
    const RosterUnit& u = r.units[i];
    require(mem_ewram_fits(u.record_addr, 1) || mem_iwram_fits(u.record_addr, 1));
    require(fuzz_ends_within(u.name, sizeof u.name) && fuzz_ends_within(u.class_name, sizeof u.class_name));
    require(fuzz_ends_within(u.description, sizeof u.description));
    require(fuzz_ends_within(u.class_description, sizeof u.class_description));
    require(u.status <= 15);
    for (uint8_t p : u.portrait) require(p < PORTRAIT_PALETTE_SIZE);
    for (const ItemInfo& info : u.item_infos) require(fuzz_ends_within(info.name, sizeof info.name));
  }
}

void check_item_list(const InventoryState& state, const RosterSnapshot& r) {
  require(state.item_count >= 0 && state.item_count <= ITEM_LIST_MAX);
  for (int i = 0; i < state.item_count; ++i) {
    const ItemListEntry& e = state.items[i];
    require(e.owner_index >= -1 && e.owner_index < r.unit_count);
    if (e.info) {
      const auto* at = reinterpret_cast<const uint8_t*>(e.info);
      const auto* begin = reinterpret_cast<const uint8_t*>(&r);
      require(at >= begin && at + sizeof(ItemInfo) <= begin + sizeof r);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryInput in;
  static std::unique_ptr<Work> work;
  static TerrainTileCache* cache = terrain_cache_create();
  if (!work) work = std::make_unique<Work>();
  if (!memory_input_parse(data, size, &in)) return 0;
  ByteReader reader = memory_input_reader(&in);
  Work& w = *work;

  const GameProfile* selected = profile_select(&reader);
  const GameProfile* profile = memory_input_profile(&in, selected);

  // The map: snapshot, terrain learned from a frame and drawn.
  std::memset(&w.snapshot, 0, sizeof w.snapshot);
  const bool mapped = snap_read_tactical_map(&reader, profile, &w.snapshot);
  if (mapped) {
    check_snapshot(w.snapshot);
    terrain_reset_learning(&w.learning);
    terrain_cache_invalidate(cache);
    MapRenderDesc desc{};
    desc.map_w = w.snapshot.map_w;
    desc.map_h = w.snapshot.map_h;
    desc.camera_x = w.snapshot.camera_x;
    desc.camera_y = w.snapshot.camera_y;
    desc.metatile_rows = w.snapshot.metatile_rows;
    desc.fog_rows = w.snapshot.fog_rows;
    desc.tileset = profile->tileset_addr;
    desc.bg_tile_base = TERRAIN_BG_TILE_BASE;
    desc.bg_palette_base = TERRAIN_BG_PALETTE_BASE;
    desc.learning = &w.learning;
    desc.cache = cache;
    // The picture the learning compares with: the BG colours the memory
    // holds, placed by a seed, so that some slots are learned.
    uint32_t colours[TERRAIN_BG_COLOURS];
    terrain_read_bg_colours(&reader, TERRAIN_BG_PALETTE_BASE, colours);
    for (int i = 0; i < FRAME_W * FRAME_H; ++i)
      w.frame[i] = colours[(uint32_t(i) * 2654435761u + in.control[1]) % TERRAIN_BG_COLOURS];
    (void)terrain_learn_palettes(&reader, &desc, w.frame, FRAME_W);
    (void)terrain_learned_palette_digest(&reader, &desc);
    const XmapViewport viewport{CANVAS_W, CANVAS_H, (CANVAS_W - FRAME_W) / 2, (CANVAS_H - FRAME_H) / 2};
    (void)terrain_render_map(&reader, &desc, &viewport, w.canvas, CANVAS_W);
  }

  // The windows lifted out of the picture, over the snapshot read or, when
  // there is none, over a map of the size the window rules assume.
  if (!mapped) {
    std::memset(&w.snapshot, 0, sizeof w.snapshot);
    w.snapshot.map_w = HUD_FALLBACK_MAP_W;
    w.snapshot.map_h = HUD_FALLBACK_MAP_H;
    for (int i = 0; i < FRAME_W * FRAME_H; ++i) w.frame[i] = 0xFF000000u | (uint32_t(i) * 2654435761u >> 8);
  }
  std::memset(&w.hud, 0, sizeof w.hud);
  const bool lifted = hud_extract_native_ui(&w.hud, &reader, &w.snapshot, w.frame, FRAME_W, 1);
  require(lifted == (w.hud.panel_count > 0));
  require(w.hud.panel_count <= HUD_PANEL_MAX);
  HudVideoState video;
  hud_read_video_state(&video, &reader);
  if (hud_detect_windows(&w.hud, &video, &w.snapshot)) {
    require(w.hud.panel_count <= HUD_PANEL_MAX);
    for (uint32_t i = 0; i < w.hud.panel_count; ++i) {
      const HudRect& r = w.hud.panels[i].src;
      require(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= FRAME_W && r.y + r.h <= FRAME_H);
    }
    (void)hud_render_objs(&video, &w.hud, w.hud.obj_layer, w.hud.panel_obj_layer);
  }

  // The Armory: the army and the convoy, then the item list.
  RomTextContext ctx{};
  rom_text_ctx_init(&reader, profile, &ctx);
  std::memset(&w.roster, 0, sizeof w.roster);
  if (roster_snapshot_read(&reader, profile, &ctx, &w.roster)) {
    require(w.roster.unit_count > 0);
    check_roster(w.roster);
    inv_state_init(&w.inventory);
    w.inventory.sort_key = in.control[2] % SORT_KEY_COUNT;
    w.inventory.supply_only = in.control[3] & 1;
    inv_open(&w.inventory, &w.roster);
    check_item_list(w.inventory, w.roster);
  }
  return 0;
}
