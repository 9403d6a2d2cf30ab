// Everything one run of the game runner owns, from start-up to shutdown.
// It holds the map and roster snapshots by value, so it is large and lives
// on the heap.
#pragma once

#include <cstdint>

#include "display/display.h"
#include "game/memory.h"
#include "game/profile.h"
#include "game/rom_text.h"
#include "game/roster.h"
#include "game/snapshot.h"
#include "game/stats_core.h"
#include "host/audio.h"
#include "host/battery_save.h"
#include "host/cli.h"
#include "host/map_mouse.h"
#include "host/pacing.h"
#include "inventory/inventory_state.h"
#include "inventory/transfer.h"
#include "inventory/undo_journal.h"
#include "mapview/alignment.h"
#include "mapview/hud.h"
#include "mapview/mouse_path.h"
#include "mapview/terrain.h"
#include "mapview/view_state.h"
#include "mapview/viewport.h"
#include "platform/mgba.h"
#include "shared/settings.h"

// The map the large view last rendered.
struct MapIdentity {
  uint8_t map_id;
  uint16_t map_w, map_h;
  uint32_t metatile_rows;
  uint32_t tileset_addr;
};

// The last active large-map canvas, shown again while the game covers its
// map with windows.
struct CachedRender {
  uint32_t* pixels;
  uint64_t capacity;  // pixels
  int32_t width, height;
  FramePlacement placement;
};

struct GameSession {
  // Run control.
  int32_t running;
  int32_t exit_code;
  int32_t core_initialized;
  int32_t sdl_initialized;
  int32_t audio_opened;
  int32_t logger_initialized;

  // Owned components.
  struct mCore* core;
  CommandLineOptions options;
  Settings settings;
  Display display;
  AudioOutput audio;
  struct mStandardLogger logger;

  // Pictures, 32-bit pixels in canvas byte order (R, G, B, A).
  uint32_t* video_buffer;  // the core draws here, stride 240
  uint32_t* frame;         // copy of video_buffer with opaque alpha
  uint32_t* canvas;
  int32_t canvas_w, canvas_h;
  int32_t gba_origin_x, gba_origin_y;

  // Game data model.
  MemoryView view;
  ByteReader reader;
  ByteReader map_reader;
  ByteWriter writer;
  const GameProfile* profile;
  RomTextContext text;
  int32_t rom_is_fe8;
  MapHeader header;
  int32_t header_ok;
  MapSnapshot snapshot;
  int32_t snapshot_ok;
  RosterSnapshot roster;
  StatsCore* stats;
  // How the verified totals are recomputed on opening the manager and after
  // every transfer; null means stats_probe_refresh (a test counts them).
  StatsRefresh stats_refresh;

  // Large map view.
  HudOverlay* hud;
  TerrainTileCache* tile_cache;
  PaletteLearning learning;
  XmapViewState view_state;
  XmapViewport viewport;
  MapRenderDesc render_desc;
  CachedRender cached_render;
  int32_t cached_render_valid;
  MapIdentity map_identity;
  int32_t map_identity_known;
  // Set by a state load or a settings change: the next enabled pass keeps
  // the learning and the tile cache only when the map and the colours they
  // were made from are still the same.
  int32_t map_recheck;
  uint32_t map_palette_digest;  // of the last active pass
  int16_t prev_camera_x, prev_camera_y;
  int32_t prev_camera_known;
  int32_t hp_bars_known;
  int32_t last_pass_active;
  int32_t inactive_reported;
  int32_t map_shown;        // the large map was shown in this pass
  uint32_t sprites_drawn;   // unit sprites drawn in this pass
  XmapMouseState map_mouse;

  // Inventory manager.
  InventoryState inv;
  UndoJournal journal;
  int32_t pending_inventory;

  // Input and pointer.
  uint32_t held_buttons;
  uint32_t tapped_buttons;  // pressed since the last emulated frames, even if let go
  uint32_t held_hotkeys;
  int32_t speedup_active;
  int32_t pointer_in_canvas;
  int32_t pointer_x, pointer_y;
  int32_t system_cursor_hidden;
  int32_t last_mouse_setting;

  // Loop, pacing and statistics.
  int32_t last_state_generation;
  int32_t last_change_counter;
  uint32_t frame_index;
  int32_t large_map_ready;
  uint32_t ready_streak;
  int32_t state_out_done;
  int32_t terrain_capture_done;
  int32_t capture_failed;  // a requested capture or state-out could not be written
  BatterySaveStatus save_status;  // whether the --save file lacks the game's last save
  uint64_t perf_frequency;
  uint64_t start_counter;
  uint64_t period;
  uint64_t deadline;
  PerformanceTotals perf;
};
