// ROM message text: the text context, plain and Huffman-coded messages, the
// character rules of each build and the limits that stop a message.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "../../fuzz/message/message_input.h"
#include "game/rom_text.h"
#include "rom_data_fixture.h"

namespace {

// A single id shared by every fixture message. Tests that need other ids (3 and 4, or 5 in the
// fuzz layout) build their own tables.
constexpr uint16_t MESSAGE_ID = 7;

enum MessageForm { PLAIN, HUFFMAN };

// The tree is kept after building, so tests can encode more streams with it or read its leaf
// codes.
struct TextFixture {
  Fe8Fixture f;
  HuffmanTree tree;
  RomTextContext ctx;
  ByteReader reader;
};

// A fixture of `row` whose message MESSAGE_ID holds `text` in `form`.
void make_text_fixture(TextFixture* t, int row, MessageForm form, const std::string& text,
                       const std::vector<std::string>& pairs = {}) {
  fixture_init(&t->f, &GAME_PROFILES[row]);
  // Builds the text tables from the text and any pair leaves, so each character of the text has a
  // code in t->tree.
  t->tree = romfx_text_tables(&t->f, {text}, pairs);
  if (form == PLAIN)
    romfx_message_plain(&t->f, MESSAGE_ID, text);
  else
    romfx_message_huffman(&t->f, t->tree, MESSAGE_ID, text);
  t->reader = fixture_reader(&t->f);
  // An ASSERT inside this void helper ends only the helper, so a caller still runs its checks on
  // an invalid context.
  ASSERT_TRUE(rom_text_ctx_init(&t->reader, t->f.profile, &t->ctx));
}

// The buffer is filled with 'Z' first, so a missing terminator shows up as a strnlen equal to
// capacity.
std::string decode(TextFixture* t, size_t capacity, bool* ok, uint16_t id = MESSAGE_ID) {
  std::vector<char> buf(capacity, 'Z');
  *ok = rom_message_decode(&t->reader, &t->ctx, id, buf.data(), capacity);
  EXPECT_LT(strnlen(buf.data(), capacity), capacity) << "not NUL-terminated";
  return std::string(buf.data(), strnlen(buf.data(), capacity));
}

struct DecodeCase {
  const char* name;
  int row;  // profile row; 2 has the extra letter and tag codes
  MessageForm form;
  std::string text;  // the message's codes
  size_t capacity;
  std::string expected;
  std::vector<std::string> pairs = {};  // two-character Huffman leaves
};

// Test names show the case's name rather than its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class MessageDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(MessageDecode, DecodesAsTheBuildShowsIt) {
  const DecodeCase& c = GetParam();
  TextFixture t;
  make_text_fixture(&t, c.row, c.form, c.text, c.pairs);
  bool ok = false;
  EXPECT_EQ(decode(&t, c.capacity, &ok), c.expected);
  // An empty result counts as failure. OnlySpacesIsEmpty and EmptyMessage must therefore return
  // false.
  EXPECT_EQ(ok, !c.expected.empty());
}

// Longer than the 255-character limit that PlainStopsAt255 shows for plain messages.
const std::string LONG_TEXT(300, 'q');

// Capacity keeps one byte for the NUL: 100 gives 99 and 28 gives 27. Code 0x81 is a space in row
// 0, dropped when leading in row 1, and 'a' in row 2. A tag gets a space on each side, except at
// the start or after an existing space. "ab [Lig" is cut at 7 characters by capacity 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageDecode,
    testing::Values(
        DecodeCase{"Plain", 0, PLAIN, "Iron Sword", 64, "Iron Sword"},
        DecodeCase{"Huffman", 0, HUFFMAN, "Slim Lance of the Hill", 64, "Slim Lance of the Hill"},
        DecodeCase{"HuffmanTwoCharacterLeaves", 0, HUFFMAN, "the other thing", 64, "the other thing", {"th", "er"}},
        DecodeCase{"TrailingSpacesTrimmed", 0, HUFFMAN, "Axe   ", 64, "Axe"},
        DecodeCase{"LeadingSpaceKept", 0, PLAIN, " Bow", 64, " Bow"},
        DecodeCase{"OnlySpacesIsEmpty", 0, PLAIN, "     ", 64, ""},
        DecodeCase{"EmptyMessage", 0, HUFFMAN, "", 64, ""},
        DecodeCase{"ControlCodesCollapse", 0, PLAIN, "A\x01\x02" "B", 64, "A B"},
        DecodeCase{"ControlCodesAfterSpaceAddNothing", 0, HUFFMAN, "A \x01\x1F" "B", 64, "A B"},
        DecodeCase{"LeadingControlCodesDropped", 0, PLAIN, "\x01\x02Hi", 64, "Hi"},
        DecodeCase{"DeleteIsNotPrintable", 0, HUFFMAN, "A\x7F" "B", 64, "A B"},
        DecodeCase{"PlainStopsAt255", 0, PLAIN, LONG_TEXT, 512, std::string(255, 'q')},
        DecodeCase{"PlainCutByBuffer", 0, PLAIN, LONG_TEXT, 100, std::string(99, 'q')},
        DecodeCase{"Capacity28Keeps27", 0, HUFFMAN, std::string(40, 'k'), 28, std::string(27, 'k')},
        DecodeCase{"CapacityOneIsEmpty", 0, PLAIN, "Vulnerary", 1, ""},
        DecodeCase{"ExtraCodesAreSpacesInBaseGame", 0, PLAIN, "A\x81" "B", 64, "A B"},
        DecodeCase{"ExtraCodeLeadingInFirstDerivedBuild", 1, HUFFMAN, "\x81" "B", 64, "B"},
        DecodeCase{"ThirdBuildLetters", 2, PLAIN, "\x9B\x8B\x8B\x8C" "!", 64, "Anno!"},
        DecodeCase{"ThirdBuildTagAfterLetter", 2, PLAIN, "x\xB5", 64, "x [Axe]"},
        DecodeCase{"ThirdBuildTagInside", 2, HUFFMAN, "x\xB5y", 64, "x [Axe] y"},
        DecodeCase{"ThirdBuildTagLeading", 2, PLAIN, "\xB5y", 64, "[Axe] y"},
        DecodeCase{"ThirdBuildTagAfterSpace", 2, PLAIN, "x \xB6" "z", 64, "x [Bow] z"},
        DecodeCase{"ThirdBuildTagsInARow", 2, HUFFMAN, "\xB3\xBA", 64, "[Sword] [Staff]"},
        DecodeCase{"ThirdBuildTagCutByBuffer", 2, PLAIN, "ab\xB7", 8, "ab [Lig"},
        DecodeCase{"ThirdBuildSpaceCodeLeads", 2, PLAIN, "\xBC\xBC" "a", 64, "  a"},
        DecodeCase{"ThirdBuildUnmappedCollapse", 2, PLAIN, "a\x91\xA1\xAA\xAB\xBB\xBD\xFF" "b", 64, "a b"},
        DecodeCase{"ThirdBuildLettersKeepControlRule", 2, HUFFMAN, "\x01\x81\x02\x82", 64, "a b"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Codes of the second derived build picked by hand at the ends of each run
// of letters, where the gaps of the build's alphabet (no i, l, m, w, I, M, N,
// T, W) shift the runs, each coded by the fixture's own encoders.
TEST(MessageDecode, ThirdBuildLetterCodesAtTheEndsOfTheirRuns) {
  // Each pair sits at the edge of a run. 0x88 'h' is followed by 0x89 'j' because the alphabet has
  // no i, and 0xA0 'F' by 0xA2 'G'.
  const std::vector<std::pair<uint8_t, char>> picked = {
      {0x81, 'a'}, {0x88, 'h'}, {0x89, 'j'}, {0x8A, 'k'}, {0x8B, 'n'}, {0x90, 's'}, {0x95, 't'}, {0x97, 'v'},
      {0x98, 'x'}, {0x9A, 'z'}, {0x9B, 'A'}, {0xA0, 'F'}, {0xA2, 'G'}, {0xA3, 'H'}, {0xA4, 'J'}, {0xA6, 'L'},
      {0xA7, 'O'}, {0xA9, 'Q'}, {0xAC, 'R'}, {0xAD, 'S'}, {0xAE, 'U'}, {0xAF, 'V'}, {0xB0, 'X'}, {0xB2, 'Z'},
  };
  // Shared and never checked. Only the decoded strings are compared here.
  bool ok = false;
  for (const auto& [code, letter] : picked) {
    // Each code is checked in both forms, so the letter map holds for plain bytes and for Huffman
    // leaves alike.
    for (MessageForm form : {PLAIN, HUFFMAN}) {
      TextFixture t;
      make_text_fixture(&t, 2, form, std::string(1, char(code)));
      EXPECT_EQ(decode(&t, 64, &ok), std::string(1, letter)) << std::hex << int(code) << " form " << int(form);
    }
  }
  // The same codes in one message decode to the same letters in one string.
  std::string codes, letters;
  for (const auto& [code, letter] : picked) {
    codes.push_back(char(code));
    letters.push_back(letter);
  }
  TextFixture t;
  // All 24 codes in one Huffman message, with 256 bytes of capacity so nothing is cut.
  make_text_fixture(&t, 2, HUFFMAN, codes);
  EXPECT_EQ(decode(&t, 256, &ok), letters);

  // Decoded alone, a tag has no surrounding spaces, because a leading tag adds none.
  const std::vector<std::pair<uint8_t, std::string>> tags = {
      {0xB3, "[Sword]"}, {0xB4, "[Lance]"}, {0xB5, "[Axe]"},  {0xB6, "[Bow]"},
      {0xB7, "[Light]"}, {0xB8, "[Anima]"}, {0xB9, "[Dark]"}, {0xBA, "[Staff]"},
  };
  for (const auto& [code, tag] : tags) {
    TextFixture u;
    make_text_fixture(&u, 2, PLAIN, std::string(1, char(code)));
    EXPECT_EQ(decode(&u, 64, &ok), tag) << std::hex << int(code);
  }
}

TEST(MessageDecode, EmitCharNeverWritesPastCapacity) {
  RomTextContext third{};
  // Only item_table is set, and every other field is zero. That is enough for emit_char to choose
  // the third build's letters and tags.
  third.item_table = THIRD_BUILD_ITEM_TABLE;
  char buf[6] = {'Z', 'Z', 'Z', 'Z', 'Z', 'Z'};
  size_t position = 0;
  // With capacity 5, 'a' takes position 0 and [Anima] fits only " [A" up to position 4. 'b' then
  // adds nothing, and buf[4] stays 'Z' because emit_char writes no terminator.
  for (uint8_t code : {uint8_t('a'), uint8_t(0xB8), uint8_t('b')}) rom_text_emit_char(&third, buf, 5, &position, code);
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(std::string(buf, 4), "a [A");
  EXPECT_EQ(buf[4], 'Z');
}

// A tree whose bit-1 branch loops on itself, so a stream can run to the bit
// limit without ending; bit 0 at the loop gives 'y', at the root 'x'.
void make_loop_tree(TextFixture* t) {
  fixture_init(&t->f, &GAME_PROFILES[0]);
  romfx_text_tables(&t->f);
  HuffmanTree loop;
  // A leaf has the top bit set and the character in its low byte. A branch keeps its bit-0 child
  // in the low half and its bit-1 child in the high half.
  loop.nodes = {0x80000000u | 'x', 0x80000000u | 'y', 0x00030000u | 0, 0x00030000u | 1};
  loop.root_index = 2;  // root: 0 -> 'x', 1 -> node 3; node 3: 0 -> 'y', 1 -> node 3
  romfx_text_tree(&t->f, loop);
  t->reader = fixture_reader(&t->f);
  ASSERT_TRUE(rom_text_ctx_init(&t->reader, t->f.profile, &t->ctx));
}

TEST(MessageDecode, HuffmanStopsAfter2048Bits) {
  struct Case {
    const char* name;
    // Bits before exit_bit are ones and keep the decoder looping in node 3. Bit exit_bit is the
    // first zero.
    int exit_bit;  // the first 0 bit: it leaves the loop with a 'y'
    std::string expected;
  };
  // Bits 0 to 2047 are read. 'y' at bit 2047 is kept, a loop that is still open at bit 2048 yields
  // nothing, and with exit 2046 bit 2047 decodes 'x' from the root.
  for (const Case& c : {Case{"a leaf on bit 2047 is the last", 2047, "y"},
                        Case{"bit 2048 is never read", 2048, ""},
                        Case{"bit 2047 decodes from the root again", 2046, "yx"}}) {
    TextFixture t;
    make_loop_tree(&t);
    // Ones up to exit_bit, then zeros ('x' from the root).
    std::vector<uint8_t> bits(2100, 0);
    for (int b = 0; b < c.exit_bit; ++b) bits[size_t(b)] = 1;
    romfx_message_stream(&t.f, MESSAGE_ID, huffman_pack_bits(bits));
    bool ok = false;
    EXPECT_EQ(decode(&t, 256, &ok), c.expected) << c.name;
  }
}

TEST(MessageDecode, HuffmanStreamAtTheEndOfTheRomSpaceStopsThere) {
  const std::string text = "abababababababab";
  TextFixture t;
  make_text_fixture(&t, 0, HUFFMAN, text);
  std::vector<uint8_t> stream;
  ASSERT_TRUE(huffman_encode(t.tree, text, &stream));
  ASSERT_GT(stream.size(), 2u);
  // Only the stream's first two bytes fit before the end of the ROM space:
  // the text is what their 16 bits code, whole leaves only.
  std::string expected;
  size_t bits = 0;
  for (char c : text) {
    // Adds each character's code length and stops before the first one whose code would cross bit
    // 16. A leaf cut off by the end counts for nothing.
    bits += t.tree.codes.at(HuffmanLeaf(uint8_t(c))).size();
    if (bits > 16) break;
    expected.push_back(c);
  }
  // The last two bytes of the ROM space, which ends at 0x0A000000.
  const uint32_t at = 0x09FFFFFE;
  fake_mem_put8(&t.f.mem, at, stream[0]);
  fake_mem_put8(&t.f.mem, at + 1, stream[1]);
  romfx_message_entry(&t.f, MESSAGE_ID, at);
  // Resets the counters, so the outside-read check covers only the decode.
  fake_mem_reset_counts(&t.f.mem);
  bool ok = false;
  EXPECT_EQ(decode(&t, 64, &ok), expected);
  // A stream cut short by the end of the ROM still counts as a decoded message.
  EXPECT_TRUE(ok);
  EXPECT_EQ(fake_mem_reads_outside(&t.f.mem, {FAKE_AREA_ROM}), 0u);
}

TEST(MessageDecode, HuffmanChildOutsideTheRomSpaceEndsTheText) {
  TextFixture t;
  make_text_fixture(&t, 0, PLAIN, "unused");
  // Node 0 is the leaf 'k'; node 1, the root, has children 0 and 0x7FFF, and
  // index 0x7FFF lies past the end of the ROM space.
  const uint32_t nodes = 0x09FFFFF0;
  fake_mem_put32(&t.f.mem, nodes, 0x80000000u | 'k');
  fake_mem_put32(&t.f.mem, nodes + 4, 0x7FFF0000u);
  fake_mem_put32(&t.f.mem, t.f.profile->text_nodes_var, nodes);
  // The root variable points to a ROM word holding nodes + 4, as the next assertion checks.
  fake_mem_put32(&t.f.mem, t.f.profile->text_root_var, romfx_rom_bytes(&t.f, {0xF4, 0xFF, 0xFF, 0x09}));
  ASSERT_TRUE(rom_text_ctx_init(&t.reader, t.f.profile, &t.ctx));
  ASSERT_EQ(t.ctx.text_root, nodes + 4);
  // Three zero bits each go from the root to node 0 and give 'k'. The 1 bit leads to index 0x7FFF,
  // which is past 0x0A000000, so the text ends there with "kkk".
  romfx_message_stream(&t.f, MESSAGE_ID, huffman_pack_bits({0, 0, 0, 1, 0, 0}));
  fake_mem_reset_counts(&t.f.mem);
  bool ok = false;
  EXPECT_EQ(decode(&t, 64, &ok), "kkk");
  EXPECT_TRUE(ok);
  EXPECT_EQ(fake_mem_reads_outside(&t.f.mem, {FAKE_AREA_ROM}), 0u);
}

TEST(MessageDecode, EntriesThatLeadOutOfTheRomAreEmpty) {
  struct Case {
    const char* name;
    uint32_t entry;
  };
  // Entries pointing into EWRAM, into IWRAM, at 0x0A000000 or at 0 must decode to nothing, without
  // a single read outside the ROM.
  for (const Case& c : {Case{"plain text in EWRAM", 0x82000100u}, Case{"stream in IWRAM", 0x03000000u},
                        Case{"stream past the ROM space", 0x0A000000u}, Case{"null entry", 0}}) {
    TextFixture t;
    make_text_fixture(&t, 0, PLAIN, "Rapier");
    romfx_message_entry(&t.f, MESSAGE_ID, c.entry);
    fake_mem_reset_counts(&t.f.mem);
    // Preset to true, so a refusal has to write false.
    bool ok = true;
    EXPECT_EQ(decode(&t, 32, &ok), "") << c.name;
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(fake_mem_reads_outside(&t.f.mem, {FAKE_AREA_ROM}), 0u) << c.name;
  }
}

// The table's own end is unknown: an id whose entry would lie past the ROM
// space is refused before the entry is read.
TEST(MessageDecode, TableEntryPastTheRomSpaceIsNotRead) {
  TextFixture t;
  make_text_fixture(&t, 0, PLAIN, "Rapier");
  // Entry 3 sits at 0x09FFFFFC, the last ROM word, and can be read. Entry 4 would sit at
  // 0x0A000000.
  const uint32_t table = 0x09FFFFF0;
  fake_mem_put32(&t.f.mem, t.f.profile->message_table_var, table);
  fake_mem_put32(&t.f.mem, table + 4 * 3, romfx_rom_bytes(&t.f, {'O', 'k', 0}) | ROMFX_PLAIN_BIT);
  ASSERT_TRUE(rom_text_ctx_init(&t.reader, t.f.profile, &t.ctx));
  bool ok = false;
  EXPECT_EQ(decode(&t, 32, &ok, 3), "Ok");
  fake_mem_reset_counts(&t.f.mem);
  EXPECT_EQ(decode(&t, 32, &ok, 4), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(fake_mem_reads_outside(&t.f.mem, {FAKE_AREA_ROM}), 0u);
}

// Each refusal that has a buffer with room empties it. A null buffer or a capacity of 0 is refused
// as well, and writes nothing.
TEST(MessageDecode, RefusalsLeaveAnEmptyString) {
  TextFixture t;
  make_text_fixture(&t, 0, PLAIN, "Rapier");
  RomTextContext invalid = t.ctx;
  invalid.valid = 0;
  ByteReader no_read{&t.f.mem, nullptr};
  char buf[16];
  std::memset(buf, 'Z', sizeof buf);
  EXPECT_FALSE(rom_message_decode(&t.reader, &invalid, MESSAGE_ID, buf, sizeof buf));
  EXPECT_EQ(buf[0], 0);
  std::memset(buf, 'Z', sizeof buf);
  EXPECT_FALSE(rom_message_decode(&no_read, &t.ctx, MESSAGE_ID, buf, sizeof buf));
  EXPECT_EQ(buf[0], 0);
  std::memset(buf, 'Z', sizeof buf);
  EXPECT_FALSE(rom_message_decode(nullptr, &t.ctx, MESSAGE_ID, buf, sizeof buf));
  EXPECT_EQ(buf[0], 0);
  EXPECT_FALSE(rom_message_decode(&t.reader, &t.ctx, MESSAGE_ID, nullptr, 16));
  EXPECT_FALSE(rom_message_decode(&t.reader, &t.ctx, MESSAGE_ID, buf, 0));
  // buf[0] is already 0 from the null-reader call, so this byte shows that a capacity of 0 writes
  // nothing.
  EXPECT_EQ(buf[1], 'Z');
}

TEST(TextContext, ResolvesAndValidatesTheRomTables) {
  struct Case {
    const char* name;
    void (*spoil)(Fe8Fixture* f);
    bool valid;
  };
  const Case cases[] = {
      {"complete tables", [](Fe8Fixture*) {}, true},
      {"portrait table 28 bytes before the end",
       [](Fe8Fixture* f) { fake_mem_put32(&f->mem, f->profile->portrait_table_var, 0x09FFFFE4); }, true},
      {"portrait table 20 bytes before the end",
       [](Fe8Fixture* f) { fake_mem_put32(&f->mem, f->profile->portrait_table_var, 0x09FFFFEC); }, false},
      {"message table in EWRAM",
       [](Fe8Fixture* f) { fake_mem_put32(&f->mem, f->profile->message_table_var, 0x02000000); }, false},
      {"root variable outside the ROM",
       [](Fe8Fixture* f) { fake_mem_put32(&f->mem, f->profile->text_root_var, 0x02000000); }, false},
      {"root node outside the ROM",
       [](Fe8Fixture* f) {
         // Rewrites the ROM word that the root variable points to, not the variable itself.
         fake_mem_put32(&f->mem, fake_mem_get32(&f->mem, f->profile->text_root_var), 0x0A000000);
       },
       false},
      {"node array in the last 3 bytes",
       [](Fe8Fixture* f) { fake_mem_put32(&f->mem, f->profile->text_nodes_var, 0x09FFFFFD); }, false},
  };
  for (const Case& c : cases) {
    Fe8Fixture f;
    fixture_init(&f, &GAME_PROFILES[2]);
    romfx_text_tables(&f, {"x"});
    c.spoil(&f);
    ByteReader reader = fixture_reader(&f);
    RomTextContext ctx;
    // Filled with 0xAB, so fields that init leaves unwritten stay visible.
    std::memset(&ctx, 0xAB, sizeof ctx);
    EXPECT_EQ(rom_text_ctx_init(&reader, f.profile, &ctx), c.valid) << c.name;
    EXPECT_EQ(ctx.valid, c.valid ? 1 : 0) << c.name;
    // Written even when validation fails, so a refused context still carries row 2's item and lock
    // tables.
    EXPECT_EQ(ctx.item_table, THIRD_BUILD_ITEM_TABLE) << c.name;
    EXPECT_EQ(ctx.lock_table, GAME_PROFILES[2].lock_table_addr) << c.name;
  }

  Fe8Fixture f;
  fixture_init(&f, &GAME_PROFILES[1]);
  romfx_text_tables(&f, {"x"});
  ByteReader reader = fixture_reader(&f);
  RomTextContext ctx;
  std::memset(&ctx, 0xAB, sizeof ctx);
  EXPECT_FALSE(rom_text_ctx_init(nullptr, f.profile, &ctx));
  EXPECT_FALSE(rom_text_ctx_init(&reader, nullptr, &ctx));
  // The null reader and the null profile are both refused before any field is written.
  EXPECT_EQ(ctx.valid, 0xAB) << "a refused call leaves the context untouched";
  ASSERT_TRUE(rom_text_ctx_init(&reader, f.profile, &ctx));
  EXPECT_EQ(ctx.messages, romfx_message_table(&f));
  EXPECT_EQ(ctx.portrait_table, romfx_portrait_table(&f));
  EXPECT_EQ(ctx.text_nodes, fake_mem_get32(&f.mem, f.profile->text_nodes_var));
  // Row 1 reports mask 6, the value the swap fixture's pinned attributes are built against, and
  // has no lock table.
  EXPECT_EQ(ctx.immovable_mask, 6u);
  EXPECT_EQ(ctx.lock_table, 0u);
}

// The same messages through the fuzzer's input layout, with the image at the
// end of the ROM space; each input also becomes a seed of the fuzzer.
TEST(MessageFuzzInput, SeedsDecodeThroughTheFuzzLayout) {
  struct Seed {
    const char* name;
    bool third_build;
    bool plain;
    std::string text;
    std::string expected;
  };
  const Seed seeds[] = {
      {"plain", false, true, "Iron Sword", "Iron Sword"},
      {"huffman", false, false, "Killer Axe\x01of note", "Killer Axe of note"},
      {"third_build_tags", true, false, "x\xB5y\xBC\x9B", "x [Axe] y A"},
      {"plain_long", false, true, std::string(300, 'm'), std::string(255, 'm')},
  };
  // The seed files are written on every run, each overwriting its earlier copy.
  std::filesystem::path dir = std::filesystem::path(VANTORIN_FUZZ_SEED_DIR) / "fuzz_message";
  std::filesystem::create_directories(dir);
  for (const Seed& s : seeds) {
    // Image: four words, then the message table (8 entries), the node
    // array, the root word and the message bytes.
    HuffmanTree tree = huffman_tree_build({s.text});
    // A 16-byte header of four words, then 32 bytes holding the eight message table entries.
    std::vector<uint8_t> rom(16 + 32, 0);
    auto put32 = [&rom](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) rom[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    // The address at which the next appended byte will sit in the image.
    auto here = [&rom] { return MESSAGE_IMAGE_BASE + uint32_t(rom.size()); };
    uint32_t nodes = here();
    for (uint32_t node : tree.nodes) {
      rom.resize(rom.size() + 4);
      put32(rom.size() - 4, node);
    }
    uint32_t root_word = here();
    rom.resize(rom.size() + 4);
    // The root word holds the address of the root node inside the node array.
    put32(rom.size() - 4, nodes + 4 * tree.root_index);
    uint32_t message = here();
    std::vector<uint8_t> body;
    if (s.plain) {
      body.assign(s.text.begin(), s.text.end());
      body.push_back(0);
    } else {
      ASSERT_TRUE(huffman_encode(tree, s.text, &body));
    }
    rom.insert(rom.end(), body.begin(), body.end());
    // 56 zero bytes at the end. The fourth header word points at their start, giving at least the
    // 28 bytes the context requires.
    rom.resize(rom.size() + 28 * 2, 0);  // a portrait table the context can accept
    put32(0, MESSAGE_IMAGE_BASE + 16);
    put32(4, root_word);
    put32(8, nodes);
    put32(12, here() - 28 * 2);
    // Entry 5 is the id passed to message_input_make below. A plain message also sets
    // ROM_MESSAGE_PLAIN_BIT.
    put32(16 + 4 * 5, message | (s.plain ? ROM_MESSAGE_PLAIN_BIT : 0));

    // Id 5 with capacity 256, so plain_long is cut by the 255-character limit rather than by the
    // buffer.
    std::vector<uint8_t> input = message_input_make(5, 256, s.third_build, rom);
    MessageInput in;
    ASSERT_TRUE(message_input_parse(input.data(), input.size(), &in));
    RomImage image{in.rom, MESSAGE_IMAGE_BASE, 0, 0};
    ByteReader reader = rom_image_reader(&image);
    GameProfile profile = message_input_profile(in.third_build);
    RomTextContext ctx;
    ASSERT_TRUE(rom_text_ctx_init(&reader, &profile, &ctx)) << s.name;
    std::vector<char> buf(in.capacity);
    EXPECT_TRUE(rom_message_decode(&reader, &ctx, in.id, buf.data(), buf.size())) << s.name;
    EXPECT_EQ(std::string(buf.data()), s.expected) << s.name;
    // Counts reads that fall outside the image. Every read of these well-formed messages must land
    // inside it.
    EXPECT_EQ(image.stray_reads, 0u);

    std::ofstream(dir / (std::string("seed_") + s.name), std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
  }
}

}  // namespace
