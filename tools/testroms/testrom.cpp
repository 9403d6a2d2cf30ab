#include "testrom.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t HEADER_TITLE = 0xA0;
constexpr uint32_t HEADER_CODE = 0xAC;
constexpr uint32_t HEADER_MAKER = 0xB0;
constexpr uint32_t HEADER_FIXED = 0xB2;
constexpr uint32_t HEADER_CHECKSUM = 0xBD;
constexpr uint8_t HEADER_FIXED_VALUE = 0x96;
constexpr uint32_t CODE_START = 0xC0;

// ARM encodings used below (condition "always").
constexpr uint32_t ARM_B_SELF = 0xEAFFFFFE;

uint32_t arm_branch(uint32_t from, uint32_t to) {
  return 0xEA000000u | (((to - from - 8) >> 2) & 0x00FFFFFFu);
}
// mov rd, #(imm8 ror 2*rot)
uint32_t arm_mov_imm(int rd, uint32_t imm8, uint32_t rot) {
  return 0xE3A00000u | (uint32_t(rd) << 12) | (rot << 8) | imm8;
}
// ldr rd, [pc, #offset] for a literal at `literal` read by an instruction at `at`.
uint32_t arm_ldr_literal(int rd, uint32_t at, uint32_t literal) {
  return 0xE59F0000u | (uint32_t(rd) << 12) | ((literal - at - 8) & 0xFFF);
}
// strh rd, [rn, #imm] with imm < 256.
uint32_t arm_strh(int rd, int rn, uint32_t imm) {
  return 0xE1C000B0u | (uint32_t(rn) << 16) | (uint32_t(rd) << 12) | ((imm & 0xF0) << 4) | (imm & 0x0F);
}
// strb rd, [rn, #imm] with imm < 4096.
uint32_t arm_strb(int rd, int rn, uint32_t imm) {
  return 0xE5C00000u | (uint32_t(rn) << 16) | (uint32_t(rd) << 12) | (imm & 0xFFF);
}

struct Assembler {
  std::vector<uint8_t>& rom;
  uint32_t pc;
  std::vector<std::pair<uint32_t, uint32_t>> pending;  // (instruction offset, value) for literals

  void emit(uint32_t word) {
    std::memcpy(&rom[pc], &word, 4);
    pc += 4;
  }
  // Loads a 32-bit constant from a literal pool placed after the code.
  void load(int rd, uint32_t value) {
    pending.push_back({pc, (uint32_t(rd) << 28) | 0});
    pending.back().second = value;
    emit(uint32_t(rd));  // patched by finish()
  }
  void finish() {
    uint32_t pool = (pc + 3) & ~3u;
    for (auto& [at, value] : pending) {
      uint32_t rd = 0;
      std::memcpy(&rd, &rom[at], 4);
      uint32_t word = arm_ldr_literal(int(rd), at, pool);
      std::memcpy(&rom[at], &word, 4);
      std::memcpy(&rom[pool], &value, 4);
      pool += 4;
    }
    pc = pool;
  }
};

void put_text(uint8_t* rom, uint32_t at, const std::string& text, size_t room) {
  for (size_t i = 0; i < room && i < text.size(); ++i) rom[at + i] = uint8_t(text[i]);
}

}  // namespace

void testrom_write_header(uint8_t* rom, const std::string& title, const std::string& game_code,
                          const std::string& maker) {
  put_text(rom, HEADER_TITLE, title, 12);
  put_text(rom, HEADER_CODE, game_code, 4);
  put_text(rom, HEADER_MAKER, maker, 2);
  rom[HEADER_FIXED] = HEADER_FIXED_VALUE;
  uint8_t sum = 0;
  for (uint32_t i = HEADER_TITLE; i < HEADER_CHECKSUM; ++i) sum = uint8_t(sum + rom[i]);
  rom[HEADER_CHECKSUM] = uint8_t(-(sum + 0x19));
}

std::vector<uint8_t> testrom_build(const TestRomSpec& spec) {
  std::vector<uint8_t> rom(spec.size < 0x200 ? 0x200 : spec.size, 0);
  uint32_t first = arm_branch(0, CODE_START);
  std::memcpy(&rom[0], &first, 4);
  testrom_write_header(rom.data(), spec.title, spec.game_code, spec.maker);

  Assembler a{rom, CODE_START, {}};
  switch (spec.kind) {
    case TESTROM_IDLE:
      break;
    case TESTROM_SOLID:
      a.emit(arm_mov_imm(0, 0x05, 4));  // r0 = 0x05000000, palette RAM
      a.load(1, spec.colour);
      a.emit(arm_strh(1, 0, 0));        // backdrop colour
      a.emit(arm_mov_imm(0, 0x04, 4));  // r0 = 0x04000000, I/O
      a.emit(arm_mov_imm(1, 0, 0));
      a.emit(arm_strh(1, 0, 0));        // DISPCNT = 0: mode 0, no layers, no forced blank
      break;
    case TESTROM_TONE:
      a.emit(arm_mov_imm(0, 0x04, 4));
      a.emit(arm_mov_imm(1, 0x80, 0));
      a.emit(arm_strh(1, 0, 0x84));  // SOUNDCNT_X: master enable first
      a.load(1, 0xFF77);
      a.emit(arm_strh(1, 0, 0x80));  // SOUNDCNT_L: all PSG channels, full volume, both sides
      a.emit(arm_mov_imm(1, 0x02, 0));
      a.emit(arm_strh(1, 0, 0x82));  // SOUNDCNT_H: PSG at 100 %
      a.load(1, 0xF080);
      a.emit(arm_strh(1, 0, 0x68));  // SOUND2CNT_L: 50 % duty, volume 15, no envelope
      a.load(1, 0x8000 | 1750);
      a.emit(arm_strh(1, 0, 0x6C));  // SOUND2CNT_H: about 440 Hz, restart
      break;
    case TESTROM_SRAM:
      a.emit(arm_mov_imm(0, 0x0E, 4));  // r0 = 0x0E000000, SRAM
      a.emit(arm_mov_imm(1, spec.save_byte, 0));
      for (uint32_t i = 0; i < 16; ++i) a.emit(arm_strb(1, 0, i));
      break;
  }
  a.emit(ARM_B_SELF);
  a.finish();
  if (spec.kind == TESTROM_SRAM) {
    // The core picks the save type by this marker in the ROM.
    put_text(rom.data(), (a.pc + 15) & ~15u, "SRAM_V113", 9);
  }
  return rom;
}

int testrom_write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}
