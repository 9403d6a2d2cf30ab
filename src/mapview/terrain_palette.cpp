// Learning which hardware BG palette each metatile palette slot is shown
// with, by voting over the real GBA picture: the game remaps the slots at run
// time and keeps no record of the mapping we could read.
#include <cstring>

#include "mapview/terrain.h"
#include "shared/gba.h"

namespace {

constexpr int SAMPLE_STEP = 2;
// A vote counts only with this many samples, this share for the winner and
// this lead over the runner-up (percent of the samples).
constexpr uint32_t LEARN_MIN_SAMPLES = 24;
constexpr uint32_t LEARN_MIN_SHARE = 35;
constexpr uint32_t LEARN_MIN_LEAD = 10;
// Consecutive winning votes that learn a slot.
constexpr uint8_t LEARN_STREAK = 2;

// Cells a sampled 240×160 frame can touch: 160 / 16 + 1 rows, 240 / 16 + 1
// columns.
constexpr int VISIBLE_ROWS = GBA_SCREEN_H / MAP_CELL_PX + 1;
constexpr int VISIBLE_COLUMNS = GBA_SCREEN_W / MAP_CELL_PX + 1;

int floor_div16(int32_t v) { return v >= 0 ? v / 16 : -((15 - v) / 16); }

// One map cell as the sampler needs it; resolved once per call.
struct CellInfo {
  uint8_t resolved;
  uint8_t ok;
  uint8_t fog;
  uint16_t metatile;
  uint16_t entry[4];
};

bool resolve_cell(const ByteReader* reader, const MapRenderDesc* desc, int tx, int ty, CellInfo* cell) {
  cell->resolved = 1;
  cell->ok = 0;
  const uint32_t row = terrain_metatile_row(reader, desc->metatile_rows, ty, desc->map_w);
  if (!row) return false;
  cell->metatile = mem_read16(reader, row + 2u * static_cast<uint32_t>(tx));
  if (!terrain_metatile_entries(reader, desc->tileset, cell->metatile, cell->entry)) return false;
  const uint32_t fog_row = terrain_fog_row(reader, desc->fog_rows, ty, desc->map_w);
  cell->fog = fog_row && reader->read8(reader->context, fog_row + static_cast<uint32_t>(tx)) ? 1 : 0;
  cell->ok = 1;
  return true;
}

// The colour index at (x, y) inside a resolved cell, and its entry's slot.
int cell_colour_index(const ByteReader* reader, uint32_t tile_base, const CellInfo& cell, int32_t x, int32_t y,
                      int* slot) {
  const int cx = x & 15, cy = y & 15;
  const uint16_t entry = cell.entry[(cx >> 3) + 2 * (cy >> 3)];
  *slot = entry >> 12;
  int px = cx & 7, py = cy & 7;
  if (entry & 0x400) px = 7 - px;
  if (entry & 0x800) py = 7 - py;
  const uint32_t tile = entry & 0x3FFu;
  const uint8_t byte = reader->read8(reader->context, tile_base + 32u * tile + 4u * static_cast<uint32_t>(py) +
                                                          static_cast<uint32_t>(px >> 1));
  return (px & 1) ? byte >> 4 : byte & 0x0F;
}

bool slot_learned(const PaletteLearning* learning, int set, int slot) {
  return (learning->learned[set] >> slot) & 1u;
}

}  // namespace

void terrain_reset_learning(PaletteLearning* learning) {
  if (learning) std::memset(learning, 0, sizeof *learning);
}

uint32_t terrain_learned_palette_digest(const ByteReader* reader, const MapRenderDesc* desc) {
  if (!reader || !desc || !desc->learning) return 0;
  uint32_t banks = 0;
  for (int set = 0; set < TERRAIN_PALETTE_SETS; ++set)
    for (int slot = 0; slot < TERRAIN_PALETTE_SLOTS; ++slot)
      if (slot_learned(desc->learning, set, slot)) banks |= 1u << (desc->learning->bank[set][slot] & 15u);
  if (!banks) return 0;
  // FNV-1a over the mask and each bank's sixteen BGR555 words.
  uint32_t digest = 2166136261u;
  const auto mix = [&digest](uint32_t v) {
    for (int i = 0; i < 4; ++i, v >>= 8) digest = (digest ^ (v & 0xffu)) * 16777619u;
  };
  mix(banks);
  for (int bank = 0; bank < TERRAIN_BG_PALETTES; ++bank)
    if ((banks >> bank) & 1u)
      for (int i = 0; i < 16; ++i) mix(mem_read16(reader, desc->bg_palette_base + 2u * static_cast<uint32_t>(bank * 16 + i)));
  return digest ? digest : 1u;
}

bool xmap_sample_map_pixel(const ByteReader* reader, const MapRenderDesc* desc, int32_t x, int32_t y, int* fog,
                           int* slot, int* index, uint16_t* metatile) {
  if (fog) *fog = 0;
  if (slot) *slot = 0;
  if (index) *index = 0;
  if (metatile) *metatile = 0;
  if (!reader || !reader->read8 || !desc) return false;
  const int tx = floor_div16(x), ty = floor_div16(y);
  if (tx < 0 || ty < 0 || tx >= desc->map_w || ty >= desc->map_h) return false;
  CellInfo cell{};
  if (!resolve_cell(reader, desc, tx, ty, &cell)) return false;
  int s = 0;
  const int i = cell_colour_index(reader, desc->bg_tile_base, cell, x, y, &s);
  if (fog) *fog = cell.fog;
  if (slot) *slot = s;
  if (index) *index = i;
  if (metatile) *metatile = cell.metatile;
  return true;
}

namespace {

// For each palette set and slot of the visible map: the samples counted and,
// per hardware palette, how many of them it would have shown in the colour
// the game's picture has.
struct PaletteVotes {
  uint32_t samples[TERRAIN_PALETTE_SETS][TERRAIN_PALETTE_SLOTS];
  uint32_t votes[TERRAIN_PALETTE_SETS][TERRAIN_PALETTE_SLOTS][TERRAIN_BG_PALETTES];
};

// Samples the picture every SAMPLE_STEP pixels over the map cells it shows,
// for the slots not yet learned.
void count_votes(const ByteReader* reader, const MapRenderDesc* desc, const uint32_t* frame, int stride,
                 PaletteVotes* out) {
  const PaletteLearning* learning = desc->learning;
  // Palette RAM is read once, and only when a sample is counted: once every
  // visible slot is learned, a call reads no colours at all.
  uint32_t colours[TERRAIN_BG_COLOURS];
  bool colours_read = false;

  // Every sample of a cell shares its row, metatile, entries and fog byte,
  // so those are read once per cell rather than once per sample.
  CellInfo cells[VISIBLE_ROWS][VISIBLE_COLUMNS] = {};
  const int ty_base = floor_div16(desc->camera_y) > 0 ? floor_div16(desc->camera_y) : 0;
  const int tx_base = floor_div16(desc->camera_x) > 0 ? floor_div16(desc->camera_x) : 0;

  for (int fy = 0; fy < GBA_SCREEN_H; fy += SAMPLE_STEP) {
    const int32_t y = desc->camera_y + fy;
    const int ty = floor_div16(y);
    if (ty < 0 || ty >= desc->map_h) continue;
    for (int fx = 0; fx < GBA_SCREEN_W; fx += SAMPLE_STEP) {
      const int32_t x = desc->camera_x + fx;
      const int tx = floor_div16(x);
      if (tx < 0 || tx >= desc->map_w) continue;
      CellInfo& cell = cells[ty - ty_base][tx - tx_base];
      if (!cell.resolved) resolve_cell(reader, desc, tx, ty, &cell);
      if (!cell.ok) continue;
      // The slot is known from the entry before the tile is read, so a
      // learned slot costs no tile read.
      const uint16_t entry = cell.entry[((x & 15) >> 3) + 2 * ((y & 15) >> 3)];
      if (slot_learned(learning, cell.fog, entry >> 12)) continue;
      int slot = 0;
      const int index = cell_colour_index(reader, desc->bg_tile_base, cell, x, y, &slot);
      // Index 0 is transparent in the game's picture: it says nothing about
      // the slot's palette.
      if (index == 0) continue;
      if (!colours_read) {
        terrain_read_bg_colours(reader, desc->bg_palette_base, colours);
        colours_read = true;
      }
      ++out->samples[cell.fog][slot];
      const uint32_t shown = frame[static_cast<size_t>(fy) * static_cast<size_t>(stride) + static_cast<size_t>(fx)];
      for (int p = 0; p < TERRAIN_BG_PALETTES; ++p) {
        if (colours[16 * p + index] == shown) ++out->votes[cell.fog][slot][p];
      }
    }
  }
}

// One slot's vote: a clear winner over enough samples extends its streak,
// and a streak long enough learns it. True when the slot was learned now.
bool decide_slot(PaletteLearning* learning, int set, int slot, uint32_t n, const uint32_t* v) {
  int winner = 0;
  for (int p = 1; p < TERRAIN_BG_PALETTES; ++p) {
    if (v[p] > v[winner]) winner = p;
  }
  const uint32_t best = v[winner];
  uint32_t second = 0;
  for (int p = 0; p < TERRAIN_BG_PALETTES; ++p) {
    if (p != winner && v[p] > second) second = v[p];
  }
  const bool qualifies = n >= LEARN_MIN_SAMPLES && best * 100u >= n * LEARN_MIN_SHARE &&
                         (best - second) * 100u >= n * LEARN_MIN_LEAD;
  if (!qualifies) {
    learning->streak[set][slot] = 0;
    return false;
  }
  if (learning->candidate[set][slot] == winner) {
    ++learning->streak[set][slot];
  } else {
    learning->candidate[set][slot] = static_cast<uint8_t>(winner);
    learning->streak[set][slot] = 1;
  }
  if (learning->streak[set][slot] < LEARN_STREAK) return false;
  learning->bank[set][slot] = static_cast<uint8_t>(winner);
  learning->learned[set] = static_cast<uint16_t>(learning->learned[set] | (1u << slot));
  return true;
}

}  // namespace

unsigned terrain_learn_palettes(const ByteReader* reader, const MapRenderDesc* desc, const uint32_t* frame,
                                int stride) {
  if (!mem_reader_usable(reader) || !desc || !desc->learning || !frame) return 0;
  PaletteLearning* learning = desc->learning;
  PaletteVotes votes{};
  count_votes(reader, desc, frame, stride, &votes);

  unsigned newly_learned = 0;
  for (int set = 0; set < TERRAIN_PALETTE_SETS; ++set) {
    for (int slot = 0; slot < TERRAIN_PALETTE_SLOTS; ++slot) {
      if (slot_learned(learning, set, slot)) continue;
      if (decide_slot(learning, set, slot, votes.samples[set][slot], votes.votes[set][slot])) ++newly_learned;
    }
  }
  return newly_learned;
}

void xmap_palette_map_complete(const PaletteLearning* src, PaletteLearning* out) {
  if (!src || !out) return;
  *out = *src;
  for (int set = 0; set < TERRAIN_PALETTE_SETS; ++set) {
    int rotation = -1;
    int count = 0;
    bool agree = true;
    for (int slot = 0; slot < TERRAIN_PALETTE_SLOTS; ++slot) {
      if (!slot_learned(src, set, slot)) continue;
      const int r = (src->bank[set][slot] - slot + 16) & 15;
      if (rotation >= 0 && r != rotation) agree = false;
      rotation = r;
      ++count;
    }
    if (!agree || count < 2) continue;
    for (int slot = 0; slot < TERRAIN_PALETTE_SLOTS; ++slot) {
      if (slot_learned(src, set, slot)) continue;
      out->bank[set][slot] = static_cast<uint8_t>((rotation + slot) & 15);
      out->learned[set] = static_cast<uint16_t>(out->learned[set] | (1u << slot));
    }
  }
}
