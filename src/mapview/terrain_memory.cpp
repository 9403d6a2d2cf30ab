// The game records the terrain is drawn from: metatile rows, fog rows, the
// metatile table and BG palette RAM. Every pointer taken from the game is
// range-tested, with room for what is read behind it, before it is followed.
#include "mapview/terrain.h"

#include "shared/gba.h"

namespace {

constexpr uint32_t ROW_POINTER_BYTES = 4;
constexpr uint32_t METATILE_BYTES = 2;
constexpr uint32_t METATILE_ENTRIES_BYTES = 8;

}  // namespace

void terrain_read_bg_colours(const ByteReader* reader, uint32_t palette_base, uint32_t out[TERRAIN_BG_COLOURS]) {
  uint8_t scratch[2 * TERRAIN_BG_COLOURS];
  const uint8_t* bytes = mem_read_bytes(reader, palette_base, 2 * TERRAIN_BG_COLOURS, scratch);
  for (int i = 0; i < TERRAIN_BG_COLOURS; ++i) out[i] = bgr555_to_abgr(mem_bytes16(bytes, 2u * static_cast<uint32_t>(i)));
}

uint32_t terrain_metatile_row(const ByteReader* reader, uint32_t metatile_rows, int ty, int map_w) {
  if (ty < 0 || map_w <= 0) return 0;
  const uint32_t entry = metatile_rows + ROW_POINTER_BYTES * static_cast<uint32_t>(ty);
  if (!mem_ewram_fits(entry, ROW_POINTER_BYTES)) return 0;
  const uint32_t row = mem_read32(reader, entry);
  return mem_ewram_fits(row, METATILE_BYTES * static_cast<uint32_t>(map_w)) ? row : 0;
}

uint32_t terrain_fog_row(const ByteReader* reader, uint32_t fog_rows, int ty, int map_w) {
  if (fog_rows == 0 || ty < 0 || map_w <= 0) return 0;
  // The fog table's address comes straight from a game variable that nothing
  // has checked, so its entry is tested before it is read.
  const uint32_t entry = fog_rows + ROW_POINTER_BYTES * static_cast<uint32_t>(ty);
  if (!mem_ewram_fits(entry, ROW_POINTER_BYTES)) return 0;
  const uint32_t row = mem_read32(reader, entry);
  return mem_ewram_fits(row, static_cast<uint32_t>(map_w)) ? row : 0;
}

bool terrain_metatile_entries(const ByteReader* reader, uint32_t tileset, uint16_t m, uint16_t out[4]) {
  const uint32_t at = tileset + METATILE_BYTES * m;
  if (!mem_ewram_fits(at, METATILE_ENTRIES_BYTES)) {
    for (int q = 0; q < 4; ++q) out[q] = 0;
    return false;
  }
  uint8_t scratch[METATILE_ENTRIES_BYTES];
  const uint8_t* bytes = mem_read_bytes(reader, at, METATILE_ENTRIES_BYTES, scratch);
  for (int q = 0; q < 4; ++q) out[q] = mem_bytes16(bytes, 2u * static_cast<uint32_t>(q));
  return true;
}
