// The PNG fallback reader over bytes: which files yield a state and which do
// not, exactly at the limits the reader keeps.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/state_files.h"
#include "png_builder.h"

namespace {

// Also the length every case expects the reader to inflate to exactly.
constexpr size_t STATE_SIZE = 4096;  // the fuzzer's state size too
// Chunk lengths up to and including this, 16777216 bytes, are taken; one more is refused.
constexpr uint32_t CHUNK_MAX = 0x1000000;

struct PngCase {
  const char* name;
  std::vector<uint8_t> file;
  // What state_png_extract must return: 1 for a state, 0 for none.
  int expected;
};

std::vector<PngCase> png_cases() {
  std::vector<uint8_t> state = png_test_state(STATE_SIZE);
  std::vector<uint8_t> packed = png_deflate(state);
  // One byte longer and one byte shorter than the state, to show the inflated length must match
  // exactly.
  std::vector<uint8_t> longer = state;
  longer.push_back(0x77);
  std::vector<uint8_t> shorter(state.begin(), state.end() - 1);
  std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};

  std::vector<PngCase> cases;
  cases.push_back({"state_chunk_only", png_file({png_chunk("gbAs", packed)}), 1});
  cases.push_back({"text_chunk_before_state", png_file({png_chunk("tEXt", text), png_chunk("gbAs", packed)}), 1});
  // A wrong CRC on the state chunk still loads, and image chunks before it are skipped.
  cases.push_back({"after_image_chunks_with_bad_crc",
                   png_file({png_chunk("IHDR", std::vector<uint8_t>(13, 1)), png_chunk("IDAT", text),
                             png_chunk("gbAs", packed, 0xDEADBEEF), png_chunk("IEND", {})}),
                   1});
  cases.push_back({"image_chunks_only",
                   png_file({png_chunk("IHDR", std::vector<uint8_t>(13, 1)), png_chunk("IEND", {})}), 0});
  cases.push_back({"inflates_one_byte_more", png_file({png_chunk("gbAs", png_deflate(longer))}), 0});
  cases.push_back({"inflates_one_byte_less", png_file({png_chunk("gbAs", png_deflate(shorter))}), 0});
  cases.push_back({"not_zlib", png_file({png_chunk("gbAs", std::vector<uint8_t>(64, 0x42))}), 0});
  // The first state chunk inflates one byte short; the good one after it is never tried.
  cases.push_back({"only_first_state_chunk_tried",
                   png_file({png_chunk("gbAs", png_deflate(shorter)), png_chunk("gbAs", packed)}), 0});

  std::vector<uint8_t> at_limit(CHUNK_MAX, 0x11);
  cases.push_back({"skipped_chunk_exactly_at_limit",
                   png_file({png_chunk("tEXt", at_limit), png_chunk("gbAs", packed)}), 1});
  std::vector<uint8_t> over_limit(CHUNK_MAX + 1, 0x11);
  cases.push_back({"skipped_chunk_one_over_limit",
                   png_file({png_chunk("tEXt", over_limit), png_chunk("gbAs", packed)}), 0});
  // Zero bytes after the zlib stream pad the chunk to one past the limit; cut back to the limit
  // below, the same chunk loads, so trailing bytes after the stream are tolerated.
  std::vector<uint8_t> padded_state = packed;
  padded_state.resize(CHUNK_MAX + 1, 0);  // trailing bytes after the zlib stream
  cases.push_back({"state_chunk_one_over_limit", png_file({png_chunk("gbAs", padded_state)}), 0});
  padded_state.resize(CHUNK_MAX);
  cases.push_back({"state_chunk_exactly_at_limit", png_file({png_chunk("gbAs", padded_state)}), 1});

  std::vector<uint8_t> cut = png_file({png_chunk("gbAs", packed)});
  // The chunk still declares its full length but the file ends 14 bytes early, 4 of CRC and 10 of
  // data.
  cut.resize(cut.size() - 4 - 10);  // CRC and the last data bytes gone
  cases.push_back({"truncated_state_chunk", cut, 0});
  std::vector<uint8_t> cut_header = png_file({png_chunk("tEXt", text)});
  // A second header declaring nine bytes that stops after two type characters.
  cut_header.insert(cut_header.end(), {0, 0, 0, 9, 'g', 'b'});
  cases.push_back({"truncated_chunk_header", cut_header, 0});
  std::vector<uint8_t> huge_skip = png_file({});
  // A length of 0x00FFFFF0 = 16777200, within the limit, with no data after it: skipping runs past
  // the end of the file.
  huge_skip.insert(huge_skip.end(), {0x00, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't'});
  cases.push_back({"skip_past_end_of_file", huge_skip, 0});
  std::string words = "not a state, just some words\n";
  cases.push_back({"text_file", std::vector<uint8_t>(words.begin(), words.end()), 0});
  cases.push_back({"signature_only", png_file({}), 0});
  cases.push_back({"empty", {}, 0});
  return cases;
}

TEST(StatePngExtract, ReadsOnlyAWellFormedFirstStateChunk) {
  std::vector<uint8_t> expected = png_test_state(STATE_SIZE);
  for (const PngCase& c : png_cases()) {
    SCOPED_TRACE(c.name);
    // Filled with 0xEE so the test sees what extract writes: the whole state on success, all zeros
    // on failure.
    std::vector<uint8_t> state(STATE_SIZE, 0xEE);
    EXPECT_EQ(state_png_extract(c.file, state), c.expected);
    if (c.expected)
      EXPECT_EQ(state, expected);
    else
      EXPECT_EQ(state, std::vector<uint8_t>(STATE_SIZE, 0));
  }
}

TEST(StatePngExtract, WritesFuzzSeeds) {
  std::filesystem::path dir = std::filesystem::path(VANTORIN_FUZZ_SEED_DIR) / "fuzz_state_png";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  ASSERT_FALSE(ec) << ec.message();
  int written = 0;
  for (const PngCase& c : png_cases()) {
    // The four cases built around the limit are each over 16 MiB; the other 14 are written.
    if (c.file.size() > 65536) continue;  // the limit cases are too large to be useful seeds
    // Named after the case, so each run overwrites the same seeds.
    std::ofstream out(dir / (std::string(c.name) + ".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
    ASSERT_TRUE(out.good()) << c.name;
    ++written;
  }
  // At least ten seeds must come out of the small cases.
  EXPECT_GE(written, 10);
}

}  // namespace
