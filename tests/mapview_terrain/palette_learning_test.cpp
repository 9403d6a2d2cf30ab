// Learning the terrain's hardware palettes from the GBA picture.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mapview/terrain.h"
#include "terrain_world.h"
#include "shared/gba.h"

namespace {

// Builds a fresh reader over the world on each call and passes the GBA screen width as the frame's
// stride, so every frame here must be a full 240-pixel-wide picture; the count returned is the
// number of slots the call newly learned.
unsigned learn(TerrainWorld* w, const MapRenderDesc& desc, const std::vector<uint32_t>& frame) {
  ByteReader reader = world_reader(w);
  return terrain_learn_palettes(&reader, &desc, frame.data(), GBA_SCREEN_W);
}

// Both palette sets are rotated differently, 5 and 11, so a mix-up between the sets would show in
// bank: slot 3 of set 1 must end up as palette (3 + 11) % 16 = 14, slot 3 of set 0 as palette 8.
TEST(PaletteLearning, TwoCallsOnTheGamePictureLearnTheRotationOfEachSet) {
  TerrainWorld w;
  world_standard(&w, 20, 14, true);
  const int rotation[2] = {5, 11};
  PaletteLearning learning{};
  MapRenderDesc desc = world_desc(&w);
  desc.learning = &learning;
  desc.camera_x = 24;
  desc.camera_y = 8;
  const std::vector<uint32_t> frame = world_frame(&w, desc.camera_x, desc.camera_y, rotation);

  EXPECT_EQ(learn(&w, desc, frame), 0u);  // one clear vote is not enough
  EXPECT_EQ(learning.learned[0], 0);
  // The same frame a second time completes a run of two wins for every visible slot: 4 slots in
  // each of the 2 sets gives the 8, and the masks 0x000F.
  EXPECT_EQ(learn(&w, desc, frame), 8u);
  EXPECT_EQ(learning.learned[0], 0x000F);
  EXPECT_EQ(learning.learned[1], 0x000F);
  for (int set = 0; set < 2; ++set)
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(learning.bank[set][slot], (slot + rotation[set]) % 16) << set << slot;

  // Learned slots are never revisited: a frame of nonsense changes nothing.
  const std::vector<uint32_t> noise(frame.size(), WORLD_NO_COLOUR);
  // The whole struct is compared bytewise below, so candidates and streaks of unlearned slots must
  // stay put as well as the learned banks.
  const PaletteLearning before = learning;
  EXPECT_EQ(learn(&w, desc, noise), 0u);
  EXPECT_EQ(std::memcmp(&before, &learning, sizeof learning), 0);
}

// Walking the map rows in EWRAM is still needed to find which slots are on screen, but with all of
// them learned no tile data in VRAM and no palette colour is read.
TEST(PaletteLearning, OnceEveryVisibleSlotIsLearnedACallReadsNoTilesOrColours) {
  TerrainWorld w;
  world_standard(&w, 20, 14, false);
  const int rotation[2] = {5, 5};
  PaletteLearning learning = world_learned(rotation);
  MapRenderDesc desc = world_desc(&w);
  desc.learning = &learning;
  const std::vector<uint32_t> frame = world_frame(&w, 0, 0, rotation);
  // Counts are cleared so only the reads of the following call are measured, not those made while
  // the world was built.
  fake_mem_reset_counts(&w.mem);
  learn(&w, desc, frame);
  EXPECT_EQ(w.mem.reads[FAKE_AREA_VRAM], 0u);
  EXPECT_EQ(w.mem.reads[FAKE_AREA_PALETTE], 0u);
  EXPECT_GT(w.mem.reads[FAKE_AREA_EWRAM], 0u);
}

// One 1×1 map whose single metatile uses slot 2 everywhere; the tiles hold
// colour index 1 at the first `samples` sampled pixels (even rows and
// columns) and 0 elsewhere. Sample j of the frame shows palette shown[j]
// (−1: a colour of no palette).
struct VoteWorld {
  TerrainWorld w;
  PaletteLearning learning{};
  MapRenderDesc desc{};
};

// Goes into the top four bits of every entry, so all four quarters of the cell vote for this one
// slot.
constexpr int VOTE_SLOT = 2;

// Each tile gets up to 16 sampled pixels (even rows and columns of 8×8), filled tile after tile,
// so 64 samples at most: with samples = 24, tile 1 gets all 16 and tile 2 its first 8.
void vote_world(VoteWorld* v, int samples) {
  world_init(&v->w, 1, 1);
  std::array<uint16_t, 4> entries{};
  int left = samples;
  for (uint32_t q = 0; q < 4; ++q) {
    TilePixels pixels{};
    for (int r = 0; r < 8; r += 2)
      for (int c = 0; c < 8; c += 2)
        if (left > 0) {
          pixels[static_cast<size_t>(8 * r + c)] = 1;
          --left;
        }
    world_set_tile(&v->w, q + 1, pixels);
    // Tile number in the low bits, slot in bits 12–15: for q = 0 the entry is 0x2001.
    entries[q] = static_cast<uint16_t>((q + 1) | VOTE_SLOT << 12);
  }
  world_set_metatile(&v->w, 0, entries);
  v->desc = world_desc(&v->w);
  v->desc.learning = &v->learning;
}

// The frame: the sampled pixels of the cell in the world's order (quarter by
// quarter, rows then columns) show the listed palettes' colour 1.
std::vector<uint32_t> vote_frame(const std::vector<int>& shown) {
  // Every pixel starts as WORLD_NO_COLOUR, which matches no palette, so samples past the list or
  // marked −1 vote for nothing.
  std::vector<uint32_t> frame(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H, WORLD_NO_COLOUR);
  size_t j = 0;
  for (int q = 0; q < 4; ++q)
    for (int r = 0; r < 8; r += 2)
      for (int c = 0; c < 8; c += 2) {
        // A list shorter than 64 leaves the remaining samples at no colour.
        if (j >= shown.size()) return frame;
        // Bit 0 of q picks the right half of the 16×16 cell, bit 1 the lower half: q = 3, r = 2, c
        // = 4 lands on frame (12, 10).
        const int x = 8 * (q & 1) + c, y = 8 * (q >> 1) + r;
        // Colour 1 matches the index 1 written into the tiles at the sampled pixels.
        if (shown[j] >= 0) frame[static_cast<size_t>(y * GBA_SCREEN_W + x)] = bgr555_to_abgr(world_colour(shown[j], 1));
        ++j;
      }
  return frame;
}

// `n` samples: `a` show palette pa, `b` show palette pb, the rest nothing.
std::vector<int> votes(int n, int pa, int a, int pb = -1, int b = 0) {
  // votes(40, 3, 20, 9, 16) gives 20 samples showing palette 3, the next 16 palette 9 and the last
  // 4 no palette.
  std::vector<int> shown(static_cast<size_t>(n), -1);
  for (int i = 0; i < a; ++i) shown[static_cast<size_t>(i)] = pa;
  for (int i = 0; i < b; ++i) shown[static_cast<size_t>(a + i)] = pb;
  return shown;
}

struct ThresholdCase {
  const char* name;
  std::vector<int> shown;
  bool learned;
};

// All samples with a nonzero index count, matched or not: 14 of 40 is 35 %, 13 is not; a lead of
// 20 − 16 = 4 is 10 % of 40 and passes, 20 − 17 = 3 is 7.5 % and fails.
TEST(PaletteLearning, AVoteQualifiesOnlyAtTheSampleShareAndLeadThresholds) {
  const ThresholdCase cases[] = {
      {"23 samples are too few", votes(23, 3, 23), false},
      {"24 samples are enough", votes(24, 3, 24), true},
      {"35 % of the samples is enough", votes(40, 3, 14), true},
      {"34 % is not", votes(40, 3, 13), false},
      {"a lead of 10 % is enough", votes(40, 3, 20, 9, 16), true},
      {"a lead below 10 % is not", votes(40, 3, 20, 9, 17), false},
      {"a tie for the most votes never qualifies", votes(40, 3, 20, 9, 20), false},
  };
  for (const ThresholdCase& c : cases) {
    VoteWorld v;
    vote_world(&v, static_cast<int>(c.shown.size()));
    const std::vector<uint32_t> frame = vote_frame(c.shown);
    // Two identical calls, since a single winning call only starts a streak.
    learn(&v.w, v.desc, frame);
    learn(&v.w, v.desc, frame);
    // The vote world has no fog, so only set 0's mask and bank are looked at.
    EXPECT_EQ((v.learning.learned[0] >> VOTE_SLOT) & 1, c.learned ? 1 : 0) << c.name;
    if (c.learned) {
      EXPECT_EQ(v.learning.bank[0][VOTE_SLOT], 3) << c.name;
    }
  }
}

struct StreakCase {
  const char* name;
  std::vector<int> winners;  // palette that wins each call, −1 for a call that does not qualify
  bool learned;
  int candidate, streak;
};

// A miss keeps the candidate but drops its streak to 0, and a win for another palette replaces the
// candidate with a streak of 1; only two wins in a row for one palette learn the slot.
TEST(PaletteLearning, ASlotIsLearnedAfterTwoConsecutiveWinsForTheSamePalette) {
  const StreakCase cases[] = {
      {"win, win", {3, 3}, true, 3, 2},
      {"win, miss, win", {3, -1, 3}, false, 3, 1},
      {"win for 3, then for 5", {3, 5}, false, 5, 1},
      {"win, miss", {3, -1}, false, 3, 0},
      {"win for 3, 5, 5", {3, 5, 5}, true, 5, 2},
  };
  for (const StreakCase& c : cases) {
    VoteWorld v;
    vote_world(&v, 32);
    unsigned learned_total = 0;
    for (int winner : c.winners)
      learned_total += learn(&v.w, v.desc, vote_frame(votes(32, winner, winner >= 0 ? 32 : 0)));
    EXPECT_EQ(learned_total, c.learned ? 1u : 0u) << c.name;
    EXPECT_EQ((v.learning.learned[0] >> VOTE_SLOT) & 1, c.learned ? 1 : 0) << c.name;
    EXPECT_EQ(v.learning.candidate[0][VOTE_SLOT], c.candidate) << c.name;
    EXPECT_EQ(v.learning.streak[0][VOTE_SLOT], c.streak) << c.name;
  }
}

// With every pixel at index 0 there is no counted sample, so even three calls leave the streak at
// 0 rather than building one for palette 0.
TEST(PaletteLearning, ColourIndexZeroSaysNothingAboutThePalette) {
  VoteWorld v;
  vote_world(&v, 0);  // every pixel of the cell has colour index 0
  std::vector<uint32_t> frame(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H, bgr555_to_abgr(world_colour(0, 0)));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(learn(&v.w, v.desc, frame), 0u);
  EXPECT_EQ(v.learning.learned[0], 0);
  EXPECT_EQ(v.learning.streak[0][VOTE_SLOT], 0);
}

// Only the second call returns 1, after two wins; the border in palette 7 around the map must not
// have counted toward the slot.
TEST(PaletteLearning, OnlyThePixelsOverTheMapAreSampled) {
  // The camera puts the 1×1 map at frame (8, 8)..(23, 23); everything around
  // it shows palette 7. Pixels just left of and above the map (map pixel −8)
  // must not be taken for the map's cell.
  VoteWorld v;
  vote_world(&v, 64);
  // A camera at −8 puts map pixel 0 at frame pixel 8, so frame pixels 0–7 lie over map pixel −8
  // and must be skipped.
  v.desc.camera_x = -8;
  v.desc.camera_y = -8;
  std::vector<uint32_t> frame(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H, bgr555_to_abgr(world_colour(7, 1)));
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) frame[static_cast<size_t>(y * GBA_SCREEN_W + x)] = bgr555_to_abgr(world_colour(2, 1));
  learn(&v.w, v.desc, frame);
  EXPECT_EQ(learn(&v.w, v.desc, frame), 1u);
  EXPECT_EQ(v.learning.bank[0][VOTE_SLOT], 2);
}

// Each null argument, and a desc whose learning pointer is null, gives 0, and the learning is left
// with no streak started.
TEST(PaletteLearning, NullArgumentsLearnNothing) {
  VoteWorld v;
  vote_world(&v, 32);
  const std::vector<uint32_t> frame = vote_frame(votes(32, 3, 32));
  ByteReader reader = world_reader(&v.w);
  MapRenderDesc no_learning = v.desc;
  no_learning.learning = nullptr;
  EXPECT_EQ(terrain_learn_palettes(nullptr, &v.desc, frame.data(), GBA_SCREEN_W), 0u);
  EXPECT_EQ(terrain_learn_palettes(&reader, nullptr, frame.data(), GBA_SCREEN_W), 0u);
  EXPECT_EQ(terrain_learn_palettes(&reader, &no_learning, frame.data(), GBA_SCREEN_W), 0u);
  EXPECT_EQ(terrain_learn_palettes(&reader, &v.desc, nullptr, GBA_SCREEN_W), 0u);
  EXPECT_EQ(v.learning.streak[0][VOTE_SLOT], 0);
}

struct CompletionCase {
  const char* name;
  std::vector<std::pair<int, int>> learned;  // slot → palette
  std::vector<std::pair<int, int>> expect;   // slot → palette in the copy (−1: still unlearned)
};

// Each slot's rotation is palette minus slot: 7 − 2 and 10 − 5 both give 5, so slot 0 gets 5 and
// slot 15 gets (15 + 5) % 16 = 4; 7 − 2 = 5 against 11 − 5 = 6 disagree and fill nothing, and one
// slot alone is not taken as a rotation.
TEST(PaletteLearning, CompletionFillsUnlearnedSlotsByTheAgreedRotation) {
  const CompletionCase cases[] = {
      {"rotation 5 from two slots", {{2, 7}, {5, 10}}, {{0, 5}, {15, 4}, {2, 7}, {5, 10}}},
      {"disagreeing slots fill nothing", {{2, 7}, {5, 11}}, {{0, -1}, {15, -1}, {2, 7}, {5, 11}}},
      {"a single slot fills nothing", {{2, 7}}, {{0, -1}, {3, -1}, {2, 7}}},
  };
  for (const CompletionCase& c : cases) {
    for (int set = 0; set < 2; ++set) {
      PaletteLearning src{};
      for (auto [slot, palette] : c.learned) {
        src.bank[set][slot] = static_cast<uint8_t>(palette);
        src.learned[set] = static_cast<uint16_t>(src.learned[set] | 1u << slot);
      }
      const PaletteLearning original = src;
      PaletteLearning out{};
      // Reads src and writes a completed copy into out; src must come back bytewise unchanged, and
      // the set not filled in src stays empty in out.
      xmap_palette_map_complete(&src, &out);
      EXPECT_EQ(std::memcmp(&src, &original, sizeof src), 0) << c.name;
      EXPECT_EQ(out.learned[1 - set], 0) << c.name << ": the other set is its own";
      for (auto [slot, palette] : c.expect) {
        if (palette < 0) {
          EXPECT_EQ((out.learned[set] >> slot) & 1, 0) << c.name << " slot " << slot;
        } else {
          EXPECT_EQ((out.learned[set] >> slot) & 1, 1) << c.name << " slot " << slot;
          EXPECT_EQ(out.bank[set][slot], palette) << c.name << " slot " << slot;
        }
      }
    }
  }
}

// Streaks count too: a half-built streak must be cleared along with banks and masks; the null call
// only has to return.
TEST(PaletteLearning, ResetForgetsEverything) {
  const int rotation[2] = {3, 4};
  PaletteLearning l = world_learned(rotation);
  l.streak[1][4] = 1;
  terrain_reset_learning(&l);
  const PaletteLearning zero{};
  EXPECT_EQ(std::memcmp(&l, &zero, sizeof l), 0);
  terrain_reset_learning(nullptr);
}

// Steps of 5 and 3 cross cells and quarters at many offsets; the quarter index is ((x & 15) >> 3)
// + 2 * ((y & 15) >> 3), so x = 21, y = 27 gives quarter 2, bottom left.
TEST(PaletteLearning, SamplingResolvesSetSlotIndexAndMetatile) {
  TerrainWorld w;
  world_standard(&w, 8, 6, true);
  MapRenderDesc desc = world_desc(&w);
  ByteReader reader = world_reader(&w);
  for (int y = 0; y < 16 * 6; y += 5) {
    for (int x = 0; x < 16 * 8; x += 3) {
      int fog = -1, slot = -1, index = -1;
      uint16_t metatile = 0xFFFF;
      ASSERT_TRUE(xmap_sample_map_pixel(&reader, &desc, x, y, &fog, &slot, &index, &metatile));
      const size_t cell = static_cast<size_t>((y / 16) * w.w + x / 16);
      EXPECT_EQ(fog, w.fog[cell]);
      EXPECT_EQ(metatile, w.cells[cell]);
      const size_t quarter = static_cast<size_t>(((x & 15) >> 3) + 2 * ((y & 15) >> 3));
      const uint16_t entry = w.metatile_entries[metatile / 4][quarter];
      EXPECT_EQ(slot, entry >> 12);
      // The index through the world's picture: with palette 0 for every
      // slot, a nonzero index shows colour `index` of palette `slot`.
      const int rotation[2] = {0, 0};
      // With rotation 0 the palette shown equals the slot, so the hardware pixel reveals the
      // colour index that sampling must return.
      const uint32_t shown = world_hardware_pixel(&w, x, y, rotation);
      EXPECT_EQ(shown, index ? bgr555_to_abgr(world_colour(slot, index)) : bgr555_to_abgr(world_colour(0, 0)));
    }
  }
  int fog = 9, slot = 9, index = 9;
  // The outputs start at 9 and must sum to 0, so a failed sample overwrites them rather than
  // leaving old values.
  EXPECT_FALSE(xmap_sample_map_pixel(&reader, &desc, -1, 0, &fog, &slot, &index, nullptr));  // cell −1
  EXPECT_EQ(fog + slot + index, 0);
  // y = 96 is the first row below 6 rows of 16 pixels.
  EXPECT_FALSE(xmap_sample_map_pixel(&reader, &desc, 0, 16 * 6, &fog, &slot, &index, nullptr));
  desc.metatile_rows = 0x03000000;  // the row pointers read there are not in EWRAM
  EXPECT_FALSE(xmap_sample_map_pixel(&reader, &desc, 0, 0, &fog, &slot, &index, nullptr));
}

struct ColourCase {
  uint16_t bgr555;
  std::array<uint8_t, 4> bytes;  // R, G, B, A in memory
};

// 5-bit channels widen to 8 bits with 31 → 255 and 1 → 8; red sits in the low bits, bit 15 is
// ignored, and alpha is 255 in every case.
TEST(PaletteLearning, Bgr555BecomesCanvasBytesRgbaWithFullChannels) {
  const ColourCase cases[] = {
      {0x7FFF, {255, 255, 255, 255}}, {0x001F, {255, 0, 0, 255}}, {0x8000, {0, 0, 0, 255}},
      {0x03E0, {0, 255, 0, 255}},     {0x0421, {8, 8, 8, 255}},
  };
  for (const ColourCase& c : cases) {
    const uint32_t pixel = bgr555_to_abgr(c.bgr555);
    std::array<uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &pixel, 4);
    EXPECT_EQ(bytes, c.bytes) << std::hex << c.bgr555;
  }
}

}  // namespace
