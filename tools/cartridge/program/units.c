/* Units: the three unit arrays, their map sprites (OAM, sprite handles and
 * the map-sprite list), and choosing where a selected unit may go. */
#include "cart.h"

#define CELL 16
#define SCREEN_W 240
#define SCREEN_H 160
/* The indicator shows 20 frames out of every 32. */
#define INDICATOR_PERIOD 32
#define INDICATOR_SHOWN 20
#define OBJ_SHAPE_WIDE 0x4000
#define OBJ_SIZE_16 0x4000
#define OBJ_HIDDEN 0x0200
#define HP_BAR_LEVELS 11

/* These four tables are indexed by array number 0 to 2: player, enemy, then the third array. */
static const u32 ARRAY_BASE[3] = {CART_PLAYER_UNITS_ADDR, CART_ENEMY_UNITS_ADDR, CART_OTHER_UNITS_ADDR};
static const u16 ARRAY_COUNT[3] = {CART_PLAYER_UNITS, CART_ENEMY_UNITS, CART_OTHER_UNITS};
static const u8 ARRAY_FACTION[3] = {0x00, 0x80, 0x40};
static const u8 FACTION_PALETTE[3] = {CART_OBJ_PAL_PLAYER, CART_OBJ_PAL_ENEMY, CART_OBJ_PAL_OTHER};
static const u8 HP_BAR_TILES[12] = CART_HP_BAR_TILES;

static int is_rom_record(u32 address, u32 size) {
  return address >= CART_ROM_BASE && address + size <= CART_ROM_BASE + CART_ROM_SIZE;
}

/* EWRAM spans 0x02000000 to 0x0203FFFF, 256 KB. */
static int is_ewram(u32 address, u32 size) { return address >= 0x02000000u && address + size <= 0x02040000u; }

u8 units_class_number(const u8* record) {
  /* The pointer is read byte by byte with read32, and an address outside ROM gives class number 0. */
  u32 cls = read32(record + CART_UNIT_CLASS);
  return is_rom_record(cls, CART_CLASS_SIZE) ? ((const u8*)cls)[CART_CLASS_NUMBER] : 0;
}

u8 units_character_number(const u8* record) {
  u32 chr = read32(record + CART_UNIT_CHARACTER);
  return is_rom_record(chr, CART_CHARACTER_SIZE) ? ((const u8*)chr)[CART_CHAR_NUMBER] : 0;
}

static u32 unit_attributes(const u8* record) {
  u32 chr = read32(record + CART_UNIT_CHARACTER), cls = read32(record + CART_UNIT_CLASS);
  /* The character's and the class's attribute words are ORed; either one outside ROM adds nothing,
     so with neither valid the result is 0. */
  u32 a = is_rom_record(chr, CART_CHARACTER_SIZE) ? read32((const u8*)chr + CART_CHAR_ATTRIBUTES) : 0;
  if (is_rom_record(cls, CART_CLASS_SIZE)) a |= read32((const u8*)cls + CART_CLASS_ATTRIBUTES);
  return a;
}

/* Any faction other than 0x00 and 0x80 maps to index 2. */
static int faction_index(u8 faction) { return faction == 0x00 ? 0 : (faction == 0x80 ? 1 : 2); }

/* OBJ attribute of a unit's sprite: its class's sprite in this animation
 * frame, in its faction's palette. */
static u16 unit_sprite_attr(const u8* record, u8 faction) {
  u8 cls = units_class_number(record);
  u32 sprite = cls < g.dir->class_count ? ((const u8*)g.dir->class_sprites)[cls] : 0;
  sprite += g.anim_frame;
  /* Each sprite is two tiles wide, with 16 sprites to a band that starts 64 tiles after the
     previous one: sprite 17 gives base + 2 + 64. */
  u16 tile = (u16)(CART_OBJ_TILE_UNITS + 2 * (sprite % 16) + 64 * (sprite / 16));
  return (u16)(tile | (FACTION_PALETTE[faction_index(faction)] << 12));
}

void units_init(void) {
  for (int a = 0; a < 3; ++a) memset((void*)ARRAY_BASE[a], 0, (size_t)ARRAY_COUNT[a] * CART_UNIT_SIZE);
  memset((void*)CART_SPRITE_HANDLES_ADDR, 0, CART_UNIT_MAX * CART_HANDLE_SIZE);
  const CartUnitSeed* seeds = (const CartUnitSeed*)g.dir->units;
  for (u32 i = 0; i < g.dir->unit_count; ++i) {
    const CartUnitSeed* s = &seeds[i];
    /* Seeds naming a missing array or slot are skipped; a later seed for the same slot overwrites
       an earlier one. */
    if (s->array > 2 || s->slot >= ARRAY_COUNT[s->array]) continue;
    memcpy((void*)(ARRAY_BASE[s->array] + s->slot * CART_UNIT_SIZE), s->record, CART_UNIT_SIZE);
  }
  /* This makes the first units_publish build the occupancy layer. */
  g.units_dirty = 1;
}

/* Lists the units standing on the map, where they stand after this frame's
 * move (if any). The records are the truth: nothing about a unit is kept
 * anywhere else. */
void units_scan(void) {
  /* The list is rebuilt from the records on every call; slots whose character pointer is not in
     ROM count as empty, which covers the zeroed slots. */
  g.unit_count = 0;
  for (int a = 0; a < 3; ++a) {
    for (int k = 0; k < ARRAY_COUNT[a]; ++k) {
      u8* r = (u8*)(ARRAY_BASE[a] + (u32)k * CART_UNIT_SIZE);
      if (!is_rom_record(read32(r + CART_UNIT_CHARACTER), CART_CHARACTER_SIZE)) continue;
      if (read32(r + CART_UNIT_STATE) & CART_UNIT_STATE_OFF_MAP) continue;
      /* The coordinates are signed bytes, so 0xFF reads as -1 and is dropped by the bounds test
         below. */
      int x = (s8)r[CART_UNIT_X], y = (s8)r[CART_UNIT_Y];
      if (r == g.move_unit) {
        x = g.move_x;
        y = g.move_y;
      }
      if (x < 0 || y < 0 || x >= g.map_w || y >= g.map_h) continue;
      MapUnitRef* u = &g.units[g.unit_count++];
      u->record = r;
      u->faction = ARRAY_FACTION[a];
      u->x = (u8)x;
      u->y = (u8)y;
    }
  }
}

/* Returns the first unit found in scan order (player array first), or null for an empty cell. */
const MapUnitRef* units_at(int x, int y) {
  for (int i = 0; i < g.unit_count; ++i)
    if (g.units[i].x == x && g.units[i].y == y) return &g.units[i];
  return 0;
}

/* Takes the first item slot whose entry in the ROM table carries the same id and is a weapon or a
   staff; its range byte packs the minimum in the high nibble and the maximum in the low one, so
   0x12 gives 1 to 2. Returns 0, leaving lo and hi untouched, when no slot qualifies. */
static int weapon_range(const u8* record, int* lo, int* hi) {
  for (int s = 0; s < CART_UNIT_ITEM_SLOTS; ++s) {
    u8 id = record[CART_UNIT_ITEMS + 2 * s];
    if (!id) continue;
    const u8* item = (const u8*)(CART_ROM_ITEM_TABLE + (u32)id * CART_ITEM_SIZE);
    if (item[CART_ITEM_ID] != id) continue;
    if (!(read32(item + CART_ITEM_ATTRIBUTES) & (CART_ITEM_ATTR_WEAPON | CART_ITEM_ATTR_STAFF))) continue;
    *lo = item[CART_ITEM_RANGE] >> 4;
    *hi = item[CART_ITEM_RANGE] & 15;
    return 1;
  }
  return 0;
}

static int unit_mov(const u8* record) {
  u32 cls = read32(record + CART_UNIT_CLASS);
  int mov = (s8)record[CART_UNIT_MOV_BONUS];
  if (is_rom_record(cls, CART_CLASS_SIZE)) mov += (s8)((const u8*)cls)[CART_CLASS_BASE_MOV];
  /* Signed bonus plus class base, kept within 0 to 15, so every reachable cost stays below 0x80. */
  return mov < 0 ? 0 : (mov > 15 ? 15 : mov);
}

/* Cells a unit reaches with its movement, cheapest first: other factions'
 * units bar the way, allies can be passed. */
static void fill_movement(const MapUnitRef* unit) {
  int w = g.map_w, h = g.map_h, mov = unit_mov(unit->record);
  /* CART_MOVE_BLOCKED marks a cell as not reached; the other code treats a value of 0x80 or more
     as unreached. */
  memset(movement_next, CART_MOVE_BLOCKED, (size_t)(w * h));
  memset(range_next, 0, (size_t)(w * h));
  movement_next[unit->y * w + unit->x] = 0;
  static const s8 DX[4] = {1, -1, 0, 0}, DY[4] = {0, 0, 1, -1};
  /* Pass `cost` expands every cell holding exactly that cost and gives each open neighbour cost
     plus its terrain cost when that is within mov and lower than before: with mov 5, stepping onto
     terrain of cost 2 gives 2, and a cost-1 cell after it gives 3. */
  for (int cost = 0; cost <= mov; ++cost) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (movement_next[y * w + x] != cost) continue;
        for (int d = 0; d < 4; ++d) {
          int nx = x + DX[d], ny = y + DY[d];
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const CartTerrainInfo* t = map_terrain_info(nx, ny);
          if (t->move_cost == CART_MOVE_BLOCKED) continue;
          const MapUnitRef* other = units_at(nx, ny);
          /* Same-faction units can be passed, and their cells are still marked reachable;
             units_try_move refuses to end a move on them. */
          if (other && other->faction != unit->faction) continue;
          int next = cost + t->move_cost;
          if (next <= mov && next < movement_next[ny * w + nx]) movement_next[ny * w + nx] = (u8)next;
        }
      }
    }
  }
  int lo, hi;
  /* Without a usable weapon or staff no range squares are marked. */
  if (!weapon_range(unit->record, &lo, &hi)) return;
  /* Marks every cell at a Manhattan distance of lo to hi from any reachable cell: range 1 to 2
     around one cell marks 4 + 8 = 12 cells, reachable ones included. */
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (movement_next[y * w + x] >= 0x80) continue;
      for (int dy = -hi; dy <= hi; ++dy) {
        for (int dx = -hi; dx <= hi; ++dx) {
          int dist = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
          int tx = x + dx, ty = y + dy;
          if (dist < lo || dist > hi || tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
          range_next[ty * w + tx] = 1;
        }
      }
    }
  }
}

/* The record must be in the current scan; if not, nothing changes. */
void units_select(u8* record) {
  const MapUnitRef* unit = 0;
  for (int i = 0; i < g.unit_count; ++i)
    if (g.units[i].record == record) unit = &g.units[i];
  if (!unit) return;
  g.next_active_unit = (u32)record;
  g.next.state_bits |= CART_STATE_RANGE_OVERLAY | CART_STATE_PATH_CHOICE;
  fill_movement(unit);
  /* layers_dirty makes the next commit copy both layers into the game's layer stores. */
  g.layers_dirty = 1;
  map_draw_squares();
}

void units_deselect(void) {
  g.next_active_unit = 0;
  g.next.state_bits &= (u8)~(CART_STATE_RANGE_OVERLAY | CART_STATE_PATH_CHOICE);
  memset(movement_next, CART_MOVE_BLOCKED, (size_t)(g.map_w * g.map_h));
  memset(range_next, 0, (size_t)(g.map_w * g.map_h));
  g.layers_dirty = 1;
  map_draw_squares();
}

/* Moves the selected unit to (x, y) when it can end its move there. */
int units_try_move(int x, int y) {
  u8* record = (u8*)g.next_active_unit;
  /* Refuses unreached cells and occupied ones, the unit's own cell among them. */
  if (!record || movement_next[y * g.map_w + x] >= 0x80 || units_at(x, y)) return 0;
  /* The record itself changes only at commit; until then units_scan places the unit at move_x and
     move_y, which the rescan below puts into this frame's list. */
  g.move_unit = record;
  g.move_x = (u8)x;
  g.move_y = (u8)y;
  units_deselect();
  units_scan();
  return 1;
}

/* The fourth halfword of the entry is left as it is. */
static void put_obj(int n, u16 a0, u16 a1, u16 a2) {
  oam_shadow[4 * n] = a0;
  oam_shadow[4 * n + 1] = a1;
  oam_shadow[4 * n + 2] = a2;
}

/* The units' sprites, HP bars and indicators from OAM entry `first` on, at
 * the camera of the next picture; every entry left over is hidden. */
void units_build_oam(int first) {
  int n = first;
  u16 priority = (u16)(CART_OBJ_PRIORITY << 10);
  /* Room for up to three entries must remain, so a unit's bar, indicator and sprite are never
     split by the end of OAM. */
  for (int i = 0; i < g.unit_count && n + 3 <= 128; ++i) {
    const MapUnitRef* u = &g.units[i];
    int sx = u->x * CELL - g.next.camera_x, sy = u->y * CELL - g.next.camera_y;
    /* Units more than a whole cell off screen take no entries. */
    if (sx <= -CELL || sx >= SCREEN_W || sy <= -CELL || sy >= SCREEN_H) continue;
    int max = u->record[CART_UNIT_MAX_HP], hp = u->record[CART_UNIT_HP];
    /* The bar shows only while hp is between 1 and max - 1, so the level is 0 to 10: max 20 and hp
       5 give 15 * 11 / 20 = 8. */
    if (max > 0 && hp > 0 && hp < max) {
      u16 tile = HP_BAR_TILES[(max - hp) * HP_BAR_LEVELS / max];
      put_obj(n++, (u16)(((sy + 10) & 0xFF) | OBJ_SHAPE_WIDE), (u16)(sx & 0x1FF),
              (u16)(tile | priority | (CART_OBJ_PAL_MARKS << 12)));
    }
    if (u->faction && (unit_attributes(u->record) & CART_ATTR_INDICATOR) &&
        !(read32(u->record + CART_UNIT_STATE) & 0x10) && (g.frames + 1) % INDICATOR_PERIOD < INDICATOR_SHOWN) {
      put_obj(n++, (u16)((sy + 7) & 0xFF), (u16)((sx + 9) & 0x1FF),
              (u16)(CART_OBJ_TILE_INDICATOR | priority | (CART_OBJ_PAL_MARKS << 12)));
    }
    /* The body sprite is written last; among entries with the same priority a lower OAM index is
       drawn on top, so the bar and the indicator show over it. */
    put_obj(n++, (u16)(sy & 0xFF), (u16)((sx & 0x1FF) | OBJ_SIZE_16),
            (u16)(unit_sprite_attr(u->record, u->faction) | priority));
  }
  /* Every entry past the last one used is hidden, so sprites left over from the previous frame
     cannot stay visible. */
  for (; n < 128; ++n) put_obj(n, OBJ_HIDDEN, 0, 0);
}

/* At commit: the decided move lands in the record, and the occupancy layer,
 * sprite handles and map-sprite list follow the records. */
void units_publish(void) {
  /* The move decided in game_frame is written to the record here, so the game memory changes only
     at commit. */
  if (g.move_unit) {
    g.move_unit[CART_UNIT_X] = g.move_x;
    g.move_unit[CART_UNIT_Y] = g.move_y;
    g.move_unit = 0;
    g.units_dirty = 1;
    ((CartStatus*)CART_STATUS_ADDR)->moves++;
  }
  if (g.units_dirty) {
    /* The occupancy layer is rebuilt from the scanned list, each unit's cell holding the index
       byte from its record and every other cell 0. */
    u8* occupancy = map_layer_row(CART_LAYER_SLOT_1, 0);
    memset(occupancy, 0, (size_t)(g.map_w * g.map_h));
    for (int i = 0; i < g.unit_count; ++i)
      occupancy[g.units[i].y * g.map_w + g.units[i].x] = g.units[i].record[CART_UNIT_INDEX];
    g.units_dirty = 0;
  }
  u32 head = CART_SPRITE_LIST_ADDR, link = head;
  for (int i = 0; i < g.unit_count; ++i) {
    const MapUnitRef* u = &g.units[i];
    u16 attr = unit_sprite_attr(u->record, u->faction);
    u32 handle = read32(u->record + CART_UNIT_SPRITE_HANDLE);
    /* The handle is written only when it points into EWRAM. */
    if (is_ewram(handle, CART_HANDLE_SIZE)) {
      *(u16*)(handle + CART_HANDLE_ATTR) = attr;
      *(u8*)(handle + CART_HANDLE_SIZE_BYTE) = 0;
    }
    /* Handles are updated for every unit, but only the first 99 units get list nodes. */
    if (i >= 99) continue;
    /* Nodes follow the head at CART_SPRITE_NODE_SIZE strides; each begins with the link word to
       the next node, then the pixel X at +4, the pixel Y at +6, the attribute at +8, and a zero
       byte at +11. */
    u32 node = head + (u32)(i + 1) * CART_SPRITE_NODE_SIZE;
    *(u32*)link = node;
    *(u32*)node = 0;
    *(s16*)(node + 4) = (s16)(u->x * CELL);
    *(s16*)(node + 6) = (s16)(u->y * CELL);
    *(u16*)(node + 8) = attr;
    *(u8*)(node + 11) = 0;
    /* The last node written keeps the 0 link stored at its start, which ends the list; with no
       units the head's link is set to 0 after the loop. */
    link = node;
  }
  *(u32*)link = 0;
}
