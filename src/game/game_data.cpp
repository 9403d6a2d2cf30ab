/*
 * Connects a GameData to a running core: a memory view backs the byte reader, the reader picks the
 * profile, and text lookup and FE8 recognition follow from them. game_data_init must run before
 * the read calls. Header and snapshot reads succeed only when the ROM was recognised as FE8, and
 * game_data_free releases the stats object.
 */
#include "game/game_data.h"

#include <cstdio>

void game_data_init(GameData* d, struct mCore* core) {
  mem_view_init_core(&d->view, core);
  d->reader = ByteReader{&d->view, mem_view_read8};
  d->profile = profile_select(&d->reader);
  d->writer = ByteWriter{core, mem_core_write8};
  if (!rom_text_ctx_init(&d->reader, d->profile, &d->text))
    std::fprintf(stderr, "Inventory metadata unavailable for this ROM\n");
  game_data_recognise(d);
}

void game_data_recognise(GameData* d) { d->rom_is_fe8 = profile_rom_is_fe8(&d->reader) ? 1 : 0; }

void game_data_read_header(GameData* d) {
  d->header_ok = d->rom_is_fe8 && snap_read_map_header(&d->reader, d->profile, &d->header) ? 1 : 0;
}

void game_data_start_stats(GameData* d, struct mCore* core) { d->stats = stats_core_create(core, d->profile); }

void game_data_read_snapshot(GameData* d) {
  d->snapshot_ok = d->rom_is_fe8 && snap_read_tactical_map(&d->reader, d->profile, &d->snapshot) ? 1 : 0;
}

void game_data_note_hp_bars(GameData* d) { d->snapshot.flags |= SNAP_HP_BARS; }

void game_data_free(GameData* d) {
  stats_core_destroy(d->stats);
  d->stats = nullptr;
}
