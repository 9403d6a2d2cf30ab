// What the test cartridge holds: one chapter map, its terrain, a small army
// on each side, their items and the supply convoy. All names and texts are
// the project's own.
#include <array>

#include "cart_gen.h"

namespace {

// Packs three 5-bit channels into one 15-bit colour, red lowest and blue at bits 10-14. Example:
// rgb(30, 23, 17) = 30 + 23*32 + 17*1024 = 18174. Nothing masks the inputs, so each channel must
// stay within 0..31 or it spills into the next one.
constexpr uint16_t rgb(int r, int g, int b) { return uint16_t(r | (g << 5) | (b << 10)); }

// Weapon ranks as the game counts them (points per letter).
constexpr uint8_t RANK_E = 1;
// These point values fill both the rank field of ITEMS rows and the ranks arrays of UNITS rows, so
// a unit and a weapon compare on the same scale.
constexpr uint8_t RANK_D = 31;
constexpr uint8_t RANK_C = 71;
constexpr uint8_t RANK_B = 121;

// Attribute bits combine with OR. Oath Edge uses ITEM_WEAPON | ITEM_UNBREAKABLE = 0x9 and lists 0
// uses; Venom Fin uses 0x3.
constexpr uint32_t ITEM_WEAPON = 0x1;
constexpr uint32_t ITEM_STATUS_WEAPON = 0x2;
constexpr uint32_t ITEM_STAFF = 0x4;
constexpr uint32_t ITEM_UNBREAKABLE = 0x8;

// The values count up from 1 (IRON_EDGE = 1 through SEAL = 20), and each must equal its row index
// in ITEMS. A new item needs its enum entry and its table row in the same position.
enum ItemId : uint8_t {
  IRON_EDGE = 1,
  STEELFANG,
  ASH_SPEAR,
  JAVELIN,
  HAND_AXE,
  IRON_AXE,
  SHORT_BOW,
  EMBER,
  GLIMMER,
  SHADE,
  MEND,
  RESTORE,
  SALVE,
  DOOR_KEY,
  OATH_EDGE,
  VENOM_FIN,
  MOONPIKE,
  LONGBOW,
  ELIXIR,
  SEAL,
};

// Row 0 is an empty placeholder, so item id 0 can mean an empty slot. The type column indexes the
// eight weapon kinds in the order the UNITS rank arrays use (0 sword through 7 dark, e.g. Ember is
// 5, anima). Items that are not weapons use CART_WEAPON_NONE. Only Salve and Door Key set
// plain_description.
const CartItemDef ITEMS[] = {
    {"", "", false, CART_WEAPON_NONE, 0, 0, 0, 0, 0, 0, 0, 0},
    {"Iron Edge", "A plain sword of forged iron.", false, 0, ITEM_WEAPON, 46, 5, 90, 5, 0, 0x11, RANK_E},
    {"Steelfang", "Heavier than iron, and it bites deeper.", false, 0, ITEM_WEAPON, 30, 8, 75, 10, 0, 0x11, RANK_D},
    {"Ash Spear", "A lance of seasoned ash and iron.", false, 1, ITEM_WEAPON, 45, 7, 80, 8, 0, 0x11, RANK_E},
    {"Javelin", "A lance light enough to throw.", false, 1, ITEM_WEAPON, 20, 6, 65, 11, 0, 0x12, RANK_E},
    {"Hand Axe", "Thrown end over end at a foe two steps off.", false, 2, ITEM_WEAPON, 20, 7, 60, 12, 0, 0x12,
     RANK_E},
    {"Iron Axe", "A woodsman's axe made for war.", false, 2, ITEM_WEAPON, 45, 8, 75, 10, 0, 0x11, RANK_E},
    {"Short Bow", "A hunting bow. Strikes from two cells away.", false, 3, ITEM_WEAPON, 45, 6, 85, 5, 0, 0x22, RANK_E},
    {"Ember", "Calls a small flame onto the foe.", false, 5, ITEM_WEAPON, 40, 5, 90, 4, 0, 0x12, RANK_E},
    {"Glimmer", "A thread of light that never misses much.", false, 6, ITEM_WEAPON, 35, 4, 95, 6, 5, 0x12, RANK_E},
    {"Shade", "Dark lore from the marsh towers.", false, 7, ITEM_WEAPON, 30, 7, 80, 8, 0, 0x12, RANK_D},
    {"Mend", "Restores some HP to an ally next to the user.", false, 4, ITEM_STAFF, 30, 0, 0, 2, 0, 0x11, RANK_E},
    {"Restore", "Heals an ally fully.", false, 4, ITEM_STAFF, 15, 0, 0, 3, 0, 0x11, RANK_D},
    {"Salve", "Restores 10 HP. Can be used three times.", true, CART_WEAPON_NONE, 0, 3, 0, 0, 0, 0, 0, 0},
    {"Door Key", "Opens one locked door.", true, CART_WEAPON_NONE, 0, 5, 0, 0, 0, 0, 0, 0},
    {"Oath Edge", "A sworn blade. It never wears out.", false, 0, ITEM_WEAPON | ITEM_UNBREAKABLE, 0, 9, 85, 7, 5,
     0x11, RANK_C},
    {"Venom Fin", "Its wounds fester. Cannot leave its owner.", false, 0, ITEM_WEAPON | ITEM_STATUS_WEAPON, 25, 6, 70,
     6, 10, 0x11, RANK_D},
    {"Moonpike", "A silvered lance that shines at night.", false, 1, ITEM_WEAPON, 20, 14, 75, 10, 0, 0x11, RANK_B},
    {"Longbow", "Reaches two or three cells.", false, 3, ITEM_WEAPON, 20, 5, 65, 10, 0, 0x23, RANK_C},
    {"Elixir", "Restores all HP.", false, CART_WEAPON_NONE, 0, 3, 0, 0, 0, 0, 0, 0},
    {"Seal", "A token of rank for a seasoned fighter.", false, CART_WEAPON_NONE, 0, 1, 0, 0, 0, 0, 0, 0},
};

// Numbering starts at 1 to match the CLASSES rows, whose placeholder row 0 takes index 0.
enum ClassNumber : uint8_t { LORD = 1, KNIGHT, ARCHER, MAGE, CLERIC, FIGHTER, BRIGAND, WARLORD, CITIZEN };

// Columns are name, description, con, mov and attributes. Knight is the only class with mov 4, and
// every class has attributes 0.
const CartClassDef CLASSES[] = {
    {"", "", 0, 0, 0},
    {"Lord", "Leads the march with a blade.", 7, 5, 0},
    {"Knight", "Heavy armour, slow on its feet.", 11, 4, 0},
    {"Archer", "Strikes from afar with bows.", 7, 5, 0},
    {"Mage", "Wields fire and dark lore.", 5, 5, 0},
    {"Cleric", "Heals allies with staves.", 5, 5, 0},
    {"Fighter", "Swings axes with brute force.", 11, 5, 0},
    {"Brigand", "Roams the hills for plunder.", 12, 5, 0},
    {"Warlord", "Commands the raiders from the fort.", 13, 5, 0},
    {"Citizen", "Tends fields and houses.", 6, 5, 0},
};

// Numbering starts at 1 to match the CHARACTERS rows. RAIDER and VILLAGER are each shared by
// several UNITS rows, so they name a kind of unit rather than one person.
enum CharacterNumber : uint8_t { ALDRIC = 1, MAREN, TOVIN, SELKA, ILSA, BORR, FENWICK, GRAVIK, RAIDER, VILLAGER };

// Each look holds skin, hair, clothes and eye colours built with rgb, then a hair_style from 0 to
// 3. Gravik is the only character with a nonzero attribute (CART_ATTR_INDICATOR). The con column
// holds small signed offsets such as Selka's -1.
const CartCharacterDef CHARACTERS[] = {
    {"", "", 0, 0, {}},
    {"Aldric", "Heir of the river march. Quick with a blade.", 0, 0,
     {rgb(30, 23, 17), rgb(26, 18, 6), rgb(6, 10, 26), rgb(6, 12, 24), 0}},
    {"Maren", "A knight sworn to the march for ten winters.", 1, 0,
     {rgb(29, 22, 17), rgb(12, 8, 5), rgb(18, 18, 22), rgb(10, 8, 4), 1}},
    {"Tovin", "A hunter who joined to guard his village.", 0, 0,
     {rgb(27, 19, 13), rgb(20, 10, 3), rgb(8, 18, 8), rgb(8, 14, 6), 0}},
    {"Selka", "A young scholar of fire from the towers.", -1, 0,
     {rgb(30, 25, 21), rgb(28, 28, 30), rgb(20, 6, 22), rgb(20, 6, 24), 1}},
    {"Ilsa", "A cleric who walks the roads to heal.", 0, 0,
     {rgb(30, 24, 19), rgb(28, 22, 8), rgb(29, 29, 29), rgb(6, 14, 22), 3}},
    {"Borr", "A woodcutter with a temper and a big axe.", 2, 0,
     {rgb(25, 17, 12), rgb(24, 12, 4), rgb(22, 10, 4), rgb(10, 8, 6), 2}},
    {"Fenwick", "Fell at the ford. Remembered by all.", 1, 0,
     {rgb(28, 21, 16), rgb(16, 16, 16), rgb(14, 14, 18), rgb(8, 8, 12), 0}},
    {"Gravik", "Master of the fort and its raiders.", 2, CART_ATTR_INDICATOR,
     {rgb(24, 16, 12), rgb(6, 6, 6), rgb(16, 4, 4), rgb(24, 4, 4), 2}},
    {"Raider", "A hill raider in Gravik's pay.", 0, 0,
     {rgb(26, 18, 13), rgb(14, 10, 6), rgb(14, 12, 6), rgb(10, 6, 4), 3}},
    {"Villager", "Keeps to the house and hopes for peace.", 0, 0,
     {rgb(29, 22, 16), rgb(18, 12, 6), rgb(14, 20, 10), rgb(8, 10, 6), 0}},
};

// Puts the item id in the low byte and the remaining uses in the high byte. Example:
// word(IRON_EDGE, 46) = 1 | 46 << 8 = 0x2E01. A zero word has id 0, which is the unused ITEMS row,
// so UNITS fills empty item slots with 0. Oath Edge is stored with 0 uses, matching its ITEMS row.
constexpr uint16_t word(uint8_t id, uint8_t uses) { return uint16_t(id | (uses << 8)); }

// Ranks by weapon type: sword, lance, axe, bow, staff, anima, light, dark.
const CartUnitDef UNITS[] = {
    {0, 0, ALDRIC, LORD, 5, 40, 0, 3, 4, 22, 22, 7, 9, 10, 5, 2, 8, 0, 0,
     {word(IRON_EDGE, 46), word(OATH_EDGE, 0), word(SALVE, 3), 0, 0}, {RANK_C, 0, 0, 0, 0, 0, 0, 0}},
    {0, 1, MAREN, KNIGHT, 6, 12, 0, 4, 8, 25, 25, 9, 6, 4, 11, 1, 3, 0, 0,
     {word(ASH_SPEAR, 45), word(JAVELIN, 20), 0, 0, 0}, {0, RANK_C, 0, 0, 0, 0, 0, 0}},
    {0, 2, TOVIN, ARCHER, 4, 77, 0, 2, 7, 18, 18, 6, 8, 7, 4, 1, 5, 0, 0,
     {word(SHORT_BOW, 45), word(LONGBOW, 20), 0, 0, 0}, {0, 0, 0, RANK_C, 0, 0, 0, 0}},
    {0, 3, SELKA, MAGE, 5, 3, 0, 5, 5, 17, 17, 6, 7, 8, 2, 6, 4, 0, 1,
     {word(EMBER, 40), word(SHADE, 30), word(SALVE, 2), 0, 0}, {0, 0, 0, 0, 0, RANK_C, 0, RANK_D}},
    {0, 4, ILSA, CLERIC, 3, 50, 0, 3, 10, 16, 16, 1, 4, 6, 2, 7, 9, 0, 0,
     {word(MEND, 30), word(RESTORE, 15), 0, 0, 0}, {0, 0, 0, 0, RANK_C, 0, RANK_E, 0}},
    {0, 5, BORR, FIGHTER, 7, 15, 0, 6, 7, 30, 21, 10, 6, 6, 5, 0, 4, 1, 0,
     {word(IRON_AXE, 45), word(HAND_AXE, 20), 0, 0, 0}, {0, 0, RANK_B, 0, 0, 0, 0, 0}},
    // Fell earlier: kept in the army's records but no longer on the map.
    {0, 6, FENWICK, KNIGHT, 4, 0, 0x4, 0, 0, 24, 0, 8, 5, 3, 9, 1, 2, 0, 0,
     {word(STEELFANG, 30), 0, 0, 0, 0}, {RANK_D, RANK_D, 0, 0, 0, 0, 0, 0}},
    {1, 0, GRAVIK, WARLORD, 10, 0, 0, 25, 4, 36, 36, 13, 9, 7, 10, 3, 4, 0, 0,
     {word(VENOM_FIN, 25), word(IRON_AXE, 45), 0, 0, 0}, {RANK_C, 0, RANK_B, 0, 0, 0, 0, 0}},
    {1, 1, RAIDER, BRIGAND, 4, 0, 0, 20, 8, 24, 24, 8, 4, 5, 3, 0, 2, 0, 0,
     {word(IRON_AXE, 45), 0, 0, 0, 0}, {0, 0, RANK_D, 0, 0, 0, 0, 0}},
    {1, 2, RAIDER, BRIGAND, 4, 0, 0, 22, 11, 24, 12, 8, 4, 5, 3, 0, 2, 0, 0,
     {word(HAND_AXE, 20), 0, 0, 0, 0}, {0, 0, RANK_D, 0, 0, 0, 0, 0}},
    {1, 3, RAIDER, ARCHER, 3, 0, 0, 19, 5, 18, 18, 5, 6, 6, 2, 1, 3, 0, 0,
     {word(SHORT_BOW, 45), 0, 0, 0, 0}, {0, 0, 0, RANK_D, 0, 0, 0, 0}},
    {1, 4, RAIDER, BRIGAND, 5, 0, 0, 13, 12, 25, 25, 9, 4, 5, 3, 0, 2, 0, 0,
     {word(IRON_AXE, 45), 0, 0, 0, 0}, {0, 0, RANK_D, 0, 0, 0, 0, 0}},
    {1, 5, RAIDER, FIGHTER, 3, 0, 0, 8, 1, 22, 22, 7, 5, 6, 3, 0, 2, 0, 0,
     {word(HAND_AXE, 20), 0, 0, 0, 0}, {0, 0, RANK_D, 0, 0, 0, 0, 0}},
    {2, 0, VILLAGER, CITIZEN, 1, 0, 0, 3, 15, 15, 15, 2, 3, 4, 1, 0, 6, 0, 0,
     {word(SALVE, 3), 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {2, 1, VILLAGER, CITIZEN, 1, 0, 0, 24, 15, 15, 10, 2, 3, 4, 1, 0, 6, 0, 0,
     {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
};

// Uses the same id/uses words as unit inventories. Duplicate ids are kept as separate entries with
// their own use counts, such as Salve with 3 uses and Salve with 2.
const uint16_t CONVOY_SEED[] = {
    word(STEELFANG, 30), word(JAVELIN, 20), word(HAND_AXE, 20), word(GLIMMER, 35),
    word(RESTORE, 15),   word(SALVE, 3),    word(SALVE, 2),     word(ELIXIR, 3),
    word(DOOR_KEY, 5),   word(MOONPIKE, 20), word(VENOM_FIN, 25), word(SEAL, 1),
};

// Several symbols share a terrain kind but draw different pictures. '.' and ',' are both plain,
// '=', '|' and '+' are all road, and '(' and ')' are both shore. Every character in MAP_ROWS
// appears here.
const CartSymbol SYMBOLS[] = {
    {'.', MT_PLAIN, TERRAIN_PLAIN},         {',', MT_FLOWERS, TERRAIN_PLAIN},
    {'T', MT_WOODS, TERRAIN_WOODS},         {'^', MT_HILL, TERRAIN_HILL},
    {'A', MT_PEAK, TERRAIN_PEAK},           {'~', MT_LAKE, TERRAIN_LAKE},
    {'(', MT_SHORE_WEST, TERRAIN_SHORE},    {')', MT_SHORE_EAST, TERRAIN_SHORE},
    {'=', MT_ROAD_ACROSS, TERRAIN_ROAD},    {'|', MT_ROAD_DOWN, TERRAIN_ROAD},
    {'+', MT_ROAD_CROSSING, TERRAIN_ROAD},  {'H', MT_DECK, TERRAIN_DECK},
    {'F', MT_FORT, TERRAIN_FORT},           {'V', MT_HOUSE, TERRAIN_HOUSE},
    {'#', MT_WALL, TERRAIN_WALL},
};

// Rows follow CartTerrainKind order, because cart_terrain_info is indexed by kind. The second
// column is CART_MOVE_BLOCKED for PEAK, LAKE and WALL, and 1 to 3 for the other kinds.
const CartTerrainInfo TERRAIN_INFO[] = {
    {"PLAIN", 1, 0, 0, 0},  {"WOODS", 2, 1, 20, 0},   {"HILL", 3, 2, 30, 0}, {"PEAK", CART_MOVE_BLOCKED, 0, 0, 0},
    {"LAKE", CART_MOVE_BLOCKED, 0, 0, 0}, {"SHORE", 2, 0, 10, 0}, {"ROAD", 1, 0, 0, 0}, {"DECK", 1, 0, 0, 0},
    {"FORT", 1, 2, 20, 0},  {"HOUSE", 1, 0, 10, 0},   {"WALL", CART_MOVE_BLOCKED, 0, 0, 0},
};
// This check only enforces the row count. Keeping the rows in enum order is still up to the
// editor.
static_assert(sizeof TERRAIN_INFO / sizeof TERRAIN_INFO[0] == TERRAIN_KIND_COUNT);

// The river runs north to south with a deck across it; the raiders hold the
// walled fort in the east. The first screen (top-left 15 x 10 cells) shows
// every terrain palette, and the fog over it every palette but water.
const char* const MAP_ROWS[CART_MAP_H] = {
    "^^^....TT......(~)....TT..AAAA",
    "^^..~~.TTT.....(~)...TTT..A^^A",
    "^...~~..T......(~)........^^.A",
    ".....,....|....(~)......#F#..^",
    "..T......^|....(~)......#FF...",
    ".TT....,.^|.T..(~)...,..#.#...",
    "..T.......|.TT.(~)............",
    ".....V....|....(~)....T.......",
    ".,........|....(~)...TT...,...",
    "..========+====HHH=========...",
    "..........|....(~)....T.......",
    "...TT.....|....(~)...TTT......",
    "..TTT..,..|....(~)....T...^^..",
    "...T......|....(~)........^^^.",
    ".........,|....(~)..,.........",
    "..V.......|....(~)......V.....",
    "....TT....|....(~)...........,",
    "...TTT...,.....(~)....TT......",
    "^^..T..........(~)...TTT...^^^",
    "^^^.........,..(~)....T...^^^^",
};

// Uses the same 20 x 30 grid as MAP_ROWS. Here '#' marks a fogged cell, not a wall. Two blocks are
// covered: columns 8-12 of rows 3-6, and columns 27-29 of rows 15-16. The array is sized
// CART_MAP_H, so extra rows fail to compile and missing rows would be null pointers.
const char* const FOG_ROWS[CART_MAP_H] = {
    "..............................",
    "..............................",
    "..............................",
    "........#####.................",
    "........#####.................",
    "........#####.................",
    "........#####.................",
    "..............................",
    "..............................",
    "..............................",
    "..............................",
    "..............................",
    "..............................",
    "..............................",
    "..............................",
    "...........................###",
    "...........................###",
    "..............................",
    "..............................",
    "..............................",
};

// The labels appear in this order.
const char* const MENU_LABELS[] = {"Unit", "Items", "Status", "Config", "End"};
// Keeps the label count equal to CART_MENU_ITEMS.
static_assert(sizeof MENU_LABELS / sizeof MENU_LABELS[0] == CART_MENU_ITEMS);

}  // namespace

// Each accessor returns a span over a static array, so the span stays valid for the whole program.
// Each span includes the placeholder row 0, which keeps ids usable as direct indices.
std::span<const CartItemDef> cart_items() { return ITEMS; }
std::span<const CartClassDef> cart_classes() { return CLASSES; }
std::span<const CartCharacterDef> cart_characters() { return CHARACTERS; }
std::span<const CartUnitDef> cart_units() { return UNITS; }
std::span<const uint16_t> cart_convoy_seed() { return CONVOY_SEED; }
std::span<const CartSymbol> cart_symbols() { return SYMBOLS; }
std::span<const CartTerrainInfo> cart_terrain_info() { return TERRAIN_INFO; }
// The span holds CART_MAP_H row pointers, each to a string of CART_MAP_W symbols.
std::span<const char* const> cart_map_rows() { return MAP_ROWS; }
std::span<const char* const> cart_fog_rows() { return FOG_ROWS; }
std::span<const char* const> cart_menu_labels() { return MENU_LABELS; }
// 0 selects the first UNITS row, player slot 0, which is Aldric.
int cart_start_unit() { return 0; }
// Lets other files build inventory words with the same packing as the tables here.
uint16_t cart_item_word(uint8_t id, uint8_t uses) { return word(id, uses); }
