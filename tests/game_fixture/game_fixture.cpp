/*
 * Writes game records into a FakeMemory through the direct put helpers, so building a fixture adds
 * nothing to the read counts or the write log. Records without a fixed address come from three
 * bump allocators, over free spans in EWRAM, IWRAM and ROM, each handing out zeroed,
 * 4-byte-aligned blocks. Records with fixed addresses go where the profile chosen in fixture_init
 * says, so fixture_init must run before any builder. Layers and metatile maps are row tables
 * pointing to separately allocated rows, and fixture_memory_view flattens the sparse pages into
 * contiguous buffers for code that reads a MemoryView.
 */
#include "game_fixture.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t ROM_TITLE_ADDR = 0x080000A0;
constexpr uint32_t ROM_CODE_ADDR = 0x080000AC;
constexpr uint32_t ROM_MAKER_ADDR = 0x080000B0;

constexpr uint32_t HP_HOOK_ADDR = 0x080276B4;
constexpr uint8_t HP_HOOK_CODE[] = {0x00, 0x4B, 0x18, 0x47};

// Indexed by FixtureArea, so the order of these entries must match the enum: EWRAM, IWRAM, ROM.
constexpr uint32_t FREE_START[FIXTURE_AREA_COUNT] = {FIXTURE_EWRAM_FREE, FIXTURE_IWRAM_FREE, FIXTURE_ROM_FREE};
constexpr uint32_t FREE_END[FIXTURE_AREA_COUNT] = {FIXTURE_EWRAM_FREE_END, FIXTURE_IWRAM_FREE_END,
                                                   FIXTURE_ROM_FREE_END};

// Writes exactly `room` bytes: the text is cut when it is longer and padded with zeros when it is
// shorter. For example, "01" in a room of 2 has no terminator.
void put_text(Fe8Fixture* f, uint32_t at, std::string_view text, uint32_t room) {
  for (uint32_t i = 0; i < room; ++i) fake_mem_put8(&f->mem, at + i, i < text.size() ? uint8_t(text[i]) : 0);
}

}  // namespace

void fixture_init(Fe8Fixture* f, const GameProfile* profile, uint8_t fill) {
  fake_mem_init(&f->mem, fill);
  f->profile = profile ? profile : profile_default();
  // Resets every allocator to the start of its span, so addresses come out the same on each run.
  for (int a = 0; a < FIXTURE_AREA_COUNT; ++a) f->next_free[a] = FREE_START[a];
}

ByteReader fixture_reader(Fe8Fixture* f) { return fake_mem_reader(&f->mem); }

ByteWriter fixture_writer(Fe8Fixture* f) { return fake_mem_writer(&f->mem); }

void fixture_memory_view(const Fe8Fixture* f, FixtureViewBuffers* buffers, MemoryView* view, size_t rom_size) {
  struct Flat {
    std::vector<uint8_t>* bytes;
    uint32_t base;
    size_t size;
  };
  const Flat flats[] = {{&buffers->ewram, GBA_EWRAM_BASE, GBA_EWRAM_SIZE},
                        {&buffers->iwram, GBA_IWRAM_BASE, GBA_IWRAM_SIZE},
                        {&buffers->rom, GBA_ROM_BASE, rom_size}};
  mem_view_init(view, nullptr, nullptr);
  for (const Flat& flat : flats) {
    // The buffer starts filled with the fill byte, so any page that was never written reads as in
    // the FakeMemory. Each buffer is sized before its data() pointer goes into the view, and that
    // pointer stays valid only while the vector is not resized.
    flat.bytes->assign(flat.size, f->mem.fill);
    for (const auto& [base, page] : f->mem.pages) {
      if (base < flat.base || base - flat.base >= flat.size) continue;
      const size_t offset = base - flat.base;
      // Page bases are multiples of 4 KiB and the area bases are aligned to that, so a page can
      // only be clipped at the end of an area. This matters when rom_size is not a multiple of the
      // page size.
      const size_t n = std::min<size_t>(FAKE_PAGE_SIZE, flat.size - offset);
      std::copy(page.begin(), page.begin() + static_cast<ptrdiff_t>(n), flat.bytes->begin() + static_cast<ptrdiff_t>(offset));
    }
    mem_view_add_region(view, flat.base, flat.bytes->data(), flat.bytes->size());
  }
}

uint32_t fixture_alloc(Fe8Fixture* f, FixtureArea area, uint32_t size) {
  uint32_t at = f->next_free[area];
  // Compares against the space left rather than computing at + size, so a huge size cannot wrap
  // around. On failure it returns 0 and leaves the allocator unchanged.
  if (size > FREE_END[area] - at) return 0;
  // Rounds the next block up to 4 bytes. For example, 6 bytes at 0x02000000 move the next block to
  // 0x02000008.
  f->next_free[area] = (at + size + 3) & ~3u;
  // Writing zeros creates the pages, so the block reads as zero even when the fixture's fill byte
  // is not zero.
  for (uint32_t i = 0; i < size; ++i) fake_mem_put8(&f->mem, at + i, 0);
  return at;
}

void fixture_header(Fe8Fixture* f, std::string_view code, std::string_view maker, std::string_view title) {
  put_text(f, ROM_TITLE_ADDR, title, 12);
  put_text(f, ROM_CODE_ADDR, code, 4);
  put_text(f, ROM_MAKER_ADDR, maker, 2);
}

void fixture_getter(Fe8Fixture* f, uint32_t at, uint32_t rd, uint32_t literal, uint32_t imm8) {
  fake_mem_put16(&f->mem, at, static_cast<uint16_t>(0x4800 | (rd & 7) << 8 | (imm8 & 0xFF)));
  fake_mem_put16(&f->mem, at + 2, 0x4770);
  // A Thumb PC-relative load uses the instruction's address plus 4, aligned down to 4. For
  // example, at = 0x08001000 with imm8 = 0 puts the literal at 0x08001004, right after the `bx
  // lr`.
  fake_mem_put32(&f->mem, ((at + 4) & ~3u) + 4 * (imm8 & 0xFF), literal);
}

void fixture_hp_hook(Fe8Fixture* f, uint32_t target) {
  // The target word goes right after the code bytes, which take 4 bytes.
  fake_mem_put_bytes(&f->mem, HP_HOOK_ADDR, HP_HOOK_CODE);
  fake_mem_put32(&f->mem, HP_HOOK_ADDR + 4, target);
}

FixtureMapState fixture_cursor_at(uint16_t x, uint16_t y) {
  FixtureMapState s;
  s.cursor_x = x;
  s.cursor_y = y;
  // Each tile is 16 pixels, so tile (3, 2) gives pixel pair (48, 32) for both the target pair and
  // the displayed pair.
  s.target_px_x = s.px_x = static_cast<int16_t>(16 * x);
  s.target_px_y = s.px_y = static_cast<int16_t>(16 * y);
  return s;
}

void fixture_map_state(Fe8Fixture* f, const FixtureMapState& s) {
  const uint32_t ms = f->profile->map_state_addr;
  fake_mem_put8(&f->mem, ms + 1, s.input_lock);
  fake_mem_put8(&f->mem, ms + 4, s.state_bits);
  // Signed fields are stored as their 16-bit two's-complement values; for example, camera_x = -16
  // is stored as 0xFFF0.
  fake_mem_put16(&f->mem, ms + 12, static_cast<uint16_t>(s.camera_x));
  fake_mem_put16(&f->mem, ms + 14, static_cast<uint16_t>(s.camera_y));
  fake_mem_put16(&f->mem, ms + 20, s.cursor_x);
  fake_mem_put16(&f->mem, ms + 22, s.cursor_y);
  fake_mem_put16(&f->mem, ms + 28, static_cast<uint16_t>(s.target_px_x));
  fake_mem_put16(&f->mem, ms + 30, static_cast<uint16_t>(s.target_px_y));
  fake_mem_put16(&f->mem, ms + 32, static_cast<uint16_t>(s.px_x));
  fake_mem_put16(&f->mem, ms + 34, static_cast<uint16_t>(s.px_y));
  const uint32_t cs = f->profile->chapter_state_addr;
  fake_mem_put8(&f->mem, cs + 14, s.map_id);
  fake_mem_put8(&f->mem, cs + 15, s.chapter_byte15);
  fake_mem_put32(&f->mem, f->profile->active_unit_var, s.active_unit);
}

void fixture_map_size(Fe8Fixture* f, uint16_t w, uint16_t h) {
  fake_mem_put16(&f->mem, f->profile->map_size_addr, w);
  fake_mem_put16(&f->mem, f->profile->map_size_addr + 2, h);
}

uint8_t fixture_layer_cell(int layer, uint32_t x, uint32_t y) {
  return static_cast<uint8_t>(layer * 37 + x * 3 + y * 7 + 1);
}

uint16_t fixture_metatile_cell(uint32_t x, uint32_t y) { return static_cast<uint16_t>(4 * ((x + 2 * y) % 32)); }

uint32_t fixture_layer(Fe8Fixture* f, uint32_t variable, uint32_t w, uint32_t h, std::span<const uint8_t> cells,
                       FixtureArea area) {
  // The row table is allocated before the rows, so it lies below them in the area. Each row is
  // rounded up to 4 bytes on its own, so with w = 5 the rows start 8 bytes apart, not 5.
  const uint32_t table = fixture_alloc(f, area, 4 * h);
  for (uint32_t r = 0; r < h; ++r) {
    const uint32_t row = fixture_alloc(f, area, w);
    // When `cells` holds fewer than w × h bytes, the rest stay at the zeros left by fixture_alloc.
    for (uint32_t x = 0; x < w && r * w + x < cells.size(); ++x) fake_mem_put8(&f->mem, row + x, cells[r * w + x]);
    fake_mem_put32(&f->mem, table + 4 * r, row);
  }
  fake_mem_put32(&f->mem, variable, table);
  return table;
}

uint32_t fixture_layer_variable(const Fe8Fixture* f, int layer) {
  const GameProfile* p = f->profile;
  // The order here sets the meaning of the `layer` index used by fixture_pattern_layer and
  // fixture_layer_cell.
  const uint32_t vars[] = {p->map_layer0_var, p->map_layer1_var, p->movement_map_var, p->range_map_var,
                           p->fog_map_var,    p->map_layer5_var, p->map_layer6_var};
  return vars[layer];
}

uint32_t fixture_pattern_layer(Fe8Fixture* f, int layer, uint32_t w, uint32_t h, FixtureArea area) {
  std::vector<uint8_t> cells(w * h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) cells[y * w + x] = fixture_layer_cell(layer, x, y);
  }
  return fixture_layer(f, fixture_layer_variable(f, layer), w, h, cells, area);
}

uint32_t fixture_metatiles(Fe8Fixture* f, uint32_t w, uint32_t h, std::span<const uint16_t> cells) {
  const uint32_t table = fixture_alloc(f, FIXTURE_EWRAM, 4 * h);
  for (uint32_t r = 0; r < h; ++r) {
    const uint32_t row = fixture_alloc(f, FIXTURE_EWRAM, 2 * w);
    for (uint32_t x = 0; x < w && r * w + x < cells.size(); ++x) fake_mem_put16(&f->mem, row + 2 * x, cells[r * w + x]);
    fake_mem_put32(&f->mem, table + 4 * r, row);
  }
  fake_mem_put32(&f->mem, f->profile->metatile_rows_var, table);
  return table;
}

void fixture_map(Fe8Fixture* f, uint32_t w, uint32_t h) {
  fixture_map_size(f, static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  fixture_map_state(f, fixture_cursor_at(0, 0));
  // Only layer 0 is built. A call that ends the sprite list at the head then leaves the list
  // empty.
  fixture_pattern_layer(f, 0, w, h);
  std::vector<uint16_t> metatiles(w * h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) metatiles[y * w + x] = fixture_metatile_cell(x, y);
  }
  fixture_metatiles(f, w, h, metatiles);
  fixture_sprite_link(f, 0, 0);
}

uint32_t fixture_unit_address(const Fe8Fixture*, uint32_t array, uint32_t k) { return array + FIXTURE_UNIT_SIZE * k; }

uint32_t fixture_unit(Fe8Fixture* f, uint32_t array, uint32_t k, const FixtureUnit& u) {
  const uint32_t at = fixture_unit_address(f, array, k);
  FakeMemory* m = &f->mem;
  // Clears the whole record first, so bytes not set below (such as 10, 27, 28 and 49 to 59) are
  // zero even if the array held older data. Unlike the other records, this one is not allocated:
  // the caller chooses the array.
  for (uint32_t i = 0; i < FIXTURE_UNIT_SIZE; ++i) fake_mem_put8(m, at + i, 0);
  fake_mem_put32(m, at + 0, u.character);
  fake_mem_put32(m, at + 4, u.job);
  fake_mem_put8(m, at + 8, u.level);
  fake_mem_put8(m, at + 9, u.exp);
  fake_mem_put8(m, at + 11, u.index);
  fake_mem_put32(m, at + 12, u.state);
  fake_mem_put8(m, at + 16, static_cast<uint8_t>(u.x));
  fake_mem_put8(m, at + 17, static_cast<uint8_t>(u.y));
  fake_mem_put8(m, at + 18, u.max_hp);
  fake_mem_put8(m, at + 19, u.hp);
  fake_mem_put8(m, at + 20, u.pow);
  fake_mem_put8(m, at + 21, u.skl);
  fake_mem_put8(m, at + 22, u.spd);
  fake_mem_put8(m, at + 23, u.def);
  fake_mem_put8(m, at + 24, u.res);
  fake_mem_put8(m, at + 25, u.lck);
  fake_mem_put8(m, at + 26, static_cast<uint8_t>(u.con_bonus));
  fake_mem_put8(m, at + 29, static_cast<uint8_t>(u.mov_bonus));
  for (uint32_t i = 0; i < 5; ++i) fake_mem_put16(m, at + 30 + 2 * i, u.items[i]);
  for (uint32_t i = 0; i < 8; ++i) fake_mem_put8(m, at + 40 + i, u.ranks[i]);
  fake_mem_put8(m, at + 48, u.status);
  fake_mem_put32(m, at + 60, u.sprite_handle);
  return at;
}

uint32_t fixture_character(Fe8Fixture* f, const FixtureCharacter& c, FixtureArea area) {
  const uint32_t at = fixture_alloc(f, area, FIXTURE_CHARACTER_SIZE);
  // Bytes not written here keep the zeros left by fixture_alloc.
  fake_mem_put16(&f->mem, at + 0, c.name_id);
  fake_mem_put16(&f->mem, at + 2, c.description_id);
  fake_mem_put8(&f->mem, at + 4, c.number);
  fake_mem_put16(&f->mem, at + 6, c.portrait);
  fake_mem_put8(&f->mem, at + 19, static_cast<uint8_t>(c.base_con));
  fake_mem_put32(&f->mem, at + 40, c.attributes);
  return at;
}

uint32_t fixture_class(Fe8Fixture* f, const FixtureClass& c, FixtureArea area) {
  const uint32_t at = fixture_alloc(f, area, FIXTURE_CLASS_SIZE);
  fake_mem_put16(&f->mem, at + 0, c.name_id);
  fake_mem_put16(&f->mem, at + 2, c.description_id);
  fake_mem_put8(&f->mem, at + 4, c.number);
  fake_mem_put8(&f->mem, at + 17, static_cast<uint8_t>(c.base_con));
  fake_mem_put8(&f->mem, at + 18, static_cast<uint8_t>(c.base_mov));
  fake_mem_put32(&f->mem, at + 40, c.attributes);
  return at;
}

uint32_t fixture_sprite_handle(Fe8Fixture* f, uint16_t attr, uint8_t size) {
  const uint32_t at = fixture_alloc(f, FIXTURE_EWRAM, 12);
  fake_mem_put16(&f->mem, at + 8, attr);
  fake_mem_put8(&f->mem, at + 11, size);
  return at;
}

uint32_t fixture_sprite_node(const Fe8Fixture* f, uint32_t k) {
  return f->profile->map_sprite_list_addr + FIXTURE_SPRITE_NODE_SIZE * k;
}

void fixture_sprite_link(Fe8Fixture* f, uint32_t k, uint32_t next) {
  fake_mem_put32(&f->mem, fixture_sprite_node(f, k), next);
}

void fixture_sprites(Fe8Fixture* f, std::span<const FixtureSprite> sprites) {
  uint32_t n = static_cast<uint32_t>(sprites.size());
  // Lists longer than the number of nodes are cut off silently; the head node 0 is not counted.
  if (n > FIXTURE_SPRITE_NODES) n = FIXTURE_SPRITE_NODES;
  for (uint32_t k = 1; k <= n; ++k) {
    const uint32_t node = fixture_sprite_node(f, k);
    const FixtureSprite& s = sprites[k - 1];
    fake_mem_put16(&f->mem, node + 4, static_cast<uint16_t>(s.x));
    fake_mem_put16(&f->mem, node + 6, static_cast<uint16_t>(s.y));
    fake_mem_put16(&f->mem, node + 8, s.attr);
    fake_mem_put8(&f->mem, node + 11, s.size_class);
    // Each node is linked from the one before it. Two sprites give head → node 1 → node 2, and the
    // link after the loop ends the list with 0.
    fixture_sprite_link(f, k - 1, node);
  }
  fixture_sprite_link(f, n, 0);
}

void fixture_bg1_cell(Fe8Fixture* f, uint32_t column, uint32_t row, uint16_t tile, uint16_t palette) {
  // The buffer is a 32 × 32 grid of 16-bit entries; cells outside it are dropped.
  if (column >= 32 || row >= 32) return;
  fake_mem_put16(&f->mem, f->profile->bg1_buffer_addr + 2 * (row * 32 + column),
                 static_cast<uint16_t>((tile & 0x3FF) | palette << 12));
}

void fixture_windows(Fe8Fixture* f, std::span<const FixtureWindow> windows, int count) {
  const uint32_t block = f->profile->window_block_addr;
  for (uint32_t i = 0; i < windows.size(); ++i) {
    const FixtureWindow& w = windows[i];
    const uint32_t record = block + FIXTURE_WINDOW_RECORD_SIZE * i;
    fake_mem_put32(&f->mem, record, w.pointer);
    fake_mem_put8(&f->mem, record + 16, w.column);
    fake_mem_put8(&f->mem, record + 17, w.row);
    for (uint32_t n = 0; n < w.drawn_cells; ++n) {
      // Cells are drawn 10 to a row, so the default 40 cells fill a block 10 wide and 4 tall from
      // the window's corner.
      fixture_bg1_cell(f, w.column + n % 10, w.row + n / 10, 1, static_cast<uint16_t>(i + 1));
    }
  }
  // A negative count writes the real number of windows; any other value is written as given, which
  // lets a test set a count that disagrees with the records.
  fake_mem_put8(&f->mem, block + 94, static_cast<uint8_t>(count < 0 ? windows.size() : count));
}

void fixture_convoy(Fe8Fixture* f, std::span<const uint16_t> words, uint32_t address) {
  // An address of 0 means the profile's supply address, so the convoy cannot be written at address
  // 0 itself.
  if (address == 0) address = f->profile->supply_addr;
  for (uint32_t i = 0; i < words.size(); ++i) fake_mem_put16(&f->mem, address + 2 * i, words[i]);
}
