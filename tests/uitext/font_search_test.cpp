// The once-per-process font search. Every case runs in a forked child (a
// death-test child), so each starts from a process that has never searched;
// this parent process never searches at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "uitext/bitmap_font.h"
#include "uitext/font.h"
#include "uitext/text.h"

namespace {

namespace fs = std::filesystem;

// Installed face paths; SetUp also reads DEJAVU_SANS to build the broken copy, so every case needs
// that file present.
constexpr const char* DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DEJAVU_SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The exact text the search writes when nothing scalable loads; run() compares standard error with
// it byte for byte.
constexpr const char* NO_FONT_MESSAGE =
    "No scalable UI font found. Install fonts-dejavu-core or set FE8_UI_FONT. Using bitmap fallback.\n";

// FreeType opens this, but it has one fixed size and no outlines.
constexpr const char* FIXED_SIZE_BDF =
    "STARTFONT 2.1\nFONT -test-fixed-medium-r-normal--8-80-75-75-c-80-iso10646-1\nSIZE 8 75 75\n"
    "FONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n18\n24\n42\n42\n7E\n42\n42\n00\n"
    "ENDCHAR\nENDFONT\n";

// Each value names one candidate file through path_of; MISSING is never created and EMPTY is the
// empty path.
enum class Font { SANS, SANS_BOLD, MISSING, NOT_A_FONT, FIXED_SIZE, BROKEN_OUTLINES, EMPTY };

// env_set says whether FE8_UI_FONT is set at all, and env is what it is set to. paths is the list
// given to uitext_font_search. env_warning and no_font_message are the two lines expected on
// standard error, in that order.
struct SearchCase {
  const char* name;
  bool env_set;
  Font env;
  bool default_list;  // uitext_begin searches UITEXT_FONT_PATHS itself
  std::vector<Font> paths;
  const char* style;  // the face chosen; null for bitmap mode
  bool env_warning;
  bool no_font_message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// A file that cannot be opened reads as an empty vector.
std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Reads a big-endian 32-bit value, the byte order of the font's table directory.
uint32_t read_be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | p[2] << 8 | p[3]; }

// DejaVu Sans with its 'glyf' table overwritten: the face opens, is scalable
// and takes a size, but no glyph outline loads.
std::vector<uint8_t> with_broken_outlines(std::vector<uint8_t> font) {
  // The directory is 12 header bytes, with the table count in bytes 4 and 5. One 16-byte record
  // per table follows, holding tag, checksum, offset and length.
  if (font.size() < 12) return {};
  size_t tables = size_t(font[4]) << 8 | font[5];
  // Stops at the table count or at the first record that would run past the data.
  for (size_t i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); i++) {
    const uint8_t* record = font.data() + 12 + 16 * i;
    if (std::memcmp(record, "glyf", 4) != 0) continue;
    size_t offset = read_be32(record + 8), length = read_be32(record + 12);
    // A glyf table that runs past the file gives an empty result, like a missing one, and SetUp
    // then fails its assertion.
    if (offset + length > font.size()) return {};
    // Only the outline data is overwritten; the directory and the other tables stay intact, so the
    // face still opens and sizes.
    std::memset(font.data() + offset, 0xFF, length);
    return font;
  }
  return {};
}

// Sends standard error to a file until finish() returns what was written.
class StderrCapture {
 public:
  explicit StderrCapture(const fs::path& path) : path_(path) {
    // Flush first so output buffered earlier is not written into the file.
    std::fflush(stderr);
    // Keeps the real standard error for finish() to restore.
    saved_ = dup(STDERR_FILENO);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    // dup2 made descriptor 2 a copy, so the opened descriptor is no longer needed.
    close(fd);
  }
  std::string finish() {
    // Flushing before the restore sends output still buffered by the code under test into the file
    // rather than the real stream.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::vector<uint8_t> bytes = read_file(path_);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  fs::path path_;
  int saved_;
};

class FontSearch : public testing::TestWithParam<SearchCase> {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so dir_ is taken from tmpl only after it succeeds.
    std::string tmpl = (fs::temp_directory_path() / "uitext-search-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // An 11-byte text file with a font extension.
    write_file(dir_ / "notes.ttf", "not a font\n", 11);
    write_file(dir_ / "fixed.bdf", FIXED_SIZE_BDF, std::strlen(FIXED_SIZE_BDF));
    // The broken copy is rebuilt from the installed face for every case.
    std::vector<uint8_t> broken = with_broken_outlines(read_file(DEJAVU_SANS));
    ASSERT_FALSE(broken.empty()) << "cannot read " << DEJAVU_SANS;
    write_file(dir_ / "broken.ttf", broken.data(), broken.size());
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path_of(Font font) const {
    switch (font) {
      case Font::SANS: return DEJAVU_SANS;
      case Font::SANS_BOLD: return DEJAVU_SANS_BOLD;
      case Font::MISSING: return (dir_ / "missing.ttf").string();
      case Font::NOT_A_FONT: return (dir_ / "notes.ttf").string();
      case Font::FIXED_SIZE: return (dir_ / "fixed.bdf").string();
      case Font::BROKEN_OUTLINES: return (dir_ / "broken.ttf").string();
      // Lets FE8_UI_FONT be set yet empty.
      case Font::EMPTY: return "";
    }
    return "";
  }

  // Runs in the child; returns its exit code, 0 when every check passed.
  int run(const SearchCase& c) const {
    // Kept for the warning text built below, which quotes the path.
    std::string env = path_of(c.env);
    if (c.env_set) {
      setenv("FE8_UI_FONT", env.c_str(), 1);
    } else {
      unsetenv("FE8_UI_FONT");
    }
    std::vector<std::string> names;
    for (Font f : c.paths) names.push_back(path_of(f));
    std::vector<const char*> paths;
    // paths points into names, so names must not change after this loop.
    for (const std::string& n : names) paths.push_back(n.c_str());

    uint32_t pixels[16 * 16] = {};
    UiTextContext first{}, second{};
    StderrCapture capture(dir_ / "stderr.txt");
    // With default_list the explicit search is skipped, and uitext_begin runs it itself. The -1
    // only stands in for a result, and the scalable check below rejects 0 alone.
    int scalable = c.default_list ? -1 : uitext_font_search(paths);
    int bound = uitext_begin(&first, pixels, 16, 16, 16);
    // The second context must bind to the same face and add nothing to standard error.
    bound = bound && uitext_begin(&second, pixels, 16, 16, 16);  // searches nothing more
    // Capture ends before any failure is reported, so fail() messages reach the real standard
    // error and not the compared text.
    std::string written = capture.finish();

    int failures = 0;
    auto fail = [&](const std::string& what) {
      std::fprintf(stderr, "%s: %s\n", c.name, what.c_str());
      failures++;
    };
    std::string expected;
    if (c.env_warning) expected += "Unable to load FE8_UI_FONT '" + env + "'; trying system fonts\n";
    if (c.no_font_message) expected += NO_FONT_MESSAGE;
    if (written != expected) fail("wrote '" + written + "', expected '" + expected + "'");
    if (!bound) fail("uitext_begin refused a valid target");
    if (c.style) {
      // A scalable face is a font pointer other than the context itself, shared by both contexts.
      // The FT_Face style name tells the regular face ("Book") from the bold one.
      if (scalable == 0 || first.font == &first || first.font != second.font) {
        fail("expected a scalable face");
      } else if (std::string(static_cast<FT_Face>(first.font)->style_name) != c.style) {
        fail(std::string("chose style ") + static_cast<FT_Face>(first.font)->style_name + ", expected " + c.style);
      }
    } else {
      // In bitmap mode each context's font points at itself.
      if (scalable != 0 || first.font != &first || second.font != &second) fail("expected bitmap mode");
      // Drawing in bitmap mode is the fallback font's drawing.
      uint32_t fallback[16 * 16] = {};
      UiTextContext bitmap{};
      uitext_begin_bitmap(&bitmap, fallback, 16, 16, 16);
      // pixels is still all zero here, because no scalable drawing ran, so both buffers start the
      // same.
      uitext_draw(&first, 1, 1, 15, 15, "Ab", 8.0f, 0xFFFFFFFF, 0, 0);
      uitext_draw_bitmap(&bitmap, 1, 1, 15, 15, "Ab", 8.0f, 0xFFFFFFFF, 0, 0);
      if (std::memcmp(pixels, fallback, sizeof pixels) != 0) fail("bitmap mode drew unlike the fallback font");
    }
    // The exit code carries the result to the parent.
    return failures == 0 ? 0 : 1;
  }

  fs::path dir_;
};

const SearchCase SEARCH_CASES[] = {
    {"env_font_that_loads_is_used_alone", true, Font::SANS_BOLD, false, {Font::SANS}, "Bold", false, false},
    {"env_missing_file_warns_and_takes_the_first_loadable_path", true, Font::MISSING, false,
     {Font::MISSING, Font::SANS}, "Book", true, false},
    {"env_not_a_font_warns_and_takes_the_list", true, Font::NOT_A_FONT, false, {Font::SANS}, "Book", true, false},
    {"env_font_that_cannot_be_sized_is_rejected", true, Font::FIXED_SIZE, false, {Font::SANS}, "Book", true, false},
    {"env_font_that_cannot_render_is_rejected", true, Font::BROKEN_OUTLINES, false, {Font::SANS}, "Book", true,
     false},
    {"empty_env_is_ignored_silently", true, Font::EMPTY, false, {Font::SANS}, "Book", false, false},
    {"unusable_list_fonts_are_skipped_silently", false, Font::EMPTY, false,
     {Font::FIXED_SIZE, Font::BROKEN_OUTLINES, Font::NOT_A_FONT, Font::SANS_BOLD, Font::SANS}, "Bold", false, false},
    {"begin_searches_the_default_list", false, Font::EMPTY, true, {}, "Book", false, false},
    {"empty_list_falls_back_to_the_bitmap_font", false, Font::EMPTY, false, {}, nullptr, false, true},
    {"only_unusable_fonts_fall_back_to_the_bitmap_font", false, Font::EMPTY, false,
     {Font::FIXED_SIZE, Font::BROKEN_OUTLINES}, nullptr, false, true},
    {"env_missing_and_no_list_reports_both", true, Font::MISSING, false, {}, nullptr, true, true},
};

TEST_P(FontSearch, ChoosesAFaceAndReports) {
  // The child runs run() and exits with 0 or 1. The empty pattern accepts any standard error,
  // because run() checks that text itself.
  EXPECT_EXIT(std::exit(run(GetParam())), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSearch, testing::ValuesIn(SEARCH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontSearchStart, RefusedBeginDoesNotSearch) {
  // Runs in a child. Refused uitext_begin calls, including a negative width and a null context,
  // must leave the context untouched.
  auto child = [] {
    uint32_t pixels[16] = {};
    struct Refusal {
      uint32_t* pixels;
      int32_t stride, width, height;
    };
    const Refusal refusals[] = {{nullptr, 4, 4, 4}, {pixels, 3, 4, 4}, {pixels, 4, 0, 4}, {pixels, 4, 4, 0},
                                {pixels, 4, -1, 4}};
    int failures = 0;
    for (const Refusal& r : refusals) {
      // Sentinel contents checked after each refusal.
      UiTextContext ctx{reinterpret_cast<void*>(0x1), nullptr, 9, 9, 9};
      // Each failed check adds one to failures.
      failures += uitext_begin(&ctx, r.pixels, r.stride, r.width, r.height) != 0;
      failures += ctx.font != reinterpret_cast<void*>(0x1) || ctx.stride != 9;
    }
    failures += uitext_begin(nullptr, pixels, 4, 4, 4) != 0;
    // The search has not run yet, so this call is the one that runs it.
    unsetenv("FE8_UI_FONT");
    std::vector<const char*> none;
    // With FE8_UI_FONT unset and no paths, the search finds nothing, returns 0 and writes the
    // no-font message.
    failures += uitext_font_search(none) != 0;
    return failures;
  };
  // A zero exit needs every check in child() to pass, and the pattern needs the no-font message at
  // the start of its standard error.
  EXPECT_EXIT(std::exit(child()), testing::ExitedWithCode(0), "^No scalable UI font found");
}

}  // namespace
