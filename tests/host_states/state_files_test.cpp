// Saving and loading state files on a running core: the round trip, the PNG
// fallback, refused and unreadable files, and saves that fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/state_files.h"
#include "platform/mgba.h"
#include "png_builder.h"
#include "test_core.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

// A word the tests write and read through the core's bus; a loaded state shows up here as
// MARK_SAVED coming back.
constexpr uint32_t MARK_ADDRESS = 0x02000100;  // EWRAM, untouched by the test ROMs
constexpr uint32_t MARK_SAVED = 0x12345678;
constexpr uint32_t MARK_LATER = 0xCAFEBABE;
constexpr size_t SRAM_MARK_BYTES = 16;
constexpr std::array<uint8_t, 8> PNG_SIGNATURE_BYTES = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// A missing or unreadable file reads as an empty vector, which no test expects from a real save.
std::vector<uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets its own temporary folder and core; TearDown closes the core before removing the
// folder, so the battery file is flushed while it still exists.
class StateFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the trailing XXXXXX in place, so the string must be writable and end in
    // exactly that pattern.
    std::string pattern = (fs::temp_directory_path() / "vantorin-states-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    test_core_close(&core_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Runs ten frames after opening, before the test acts on the core.
  void open(const char* rom, const std::string& battery = "") {
    ASSERT_TRUE(test_core_open(&core_, test_rom_path(rom), battery)) << rom;
    test_core_run(&core_, 10);
  }
  // Reads through the core's bus, so it sees whatever a loaded state put in memory rather than a
  // copy kept by the test.
  uint32_t mark() { return core_.core->busRead32(core_.core, MARK_ADDRESS); }
  void set_mark(uint32_t v) { core_.core->busWrite32(core_.core, MARK_ADDRESS, v); }
  std::string path(const char* name) { return (dir_ / name).string(); }

  fs::path dir_;
  TestCore core_;
};

TEST_F(StateFiles, SavedStateLoadsBackAndBumpsTheGeneration) {
  open("idle.gba");
  set_mark(MARK_SAVED);
  std::string file = path("quick.ss");
  // Taken before the save, so the check below covers one save and one announced load together:
  // exactly one step up.
  int generation = state_generation;

  testing::internal::CaptureStderr();
  int saved = state_save_file(core_.core, file.c_str());
  // Changing the mark and running further frames after saving means only a real load can bring
  // MARK_SAVED back.
  set_mark(MARK_LATER);
  test_core_run(&core_, 3);
  int loaded = state_load_announced(core_.core, file.c_str());
  std::string log = testing::internal::GetCapturedStderr();

  EXPECT_EQ(saved, 1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(mark(), MARK_SAVED);
  EXPECT_EQ(state_generation, generation + 1);
  // Compared whole, so the save and the load each print exactly one line and nothing else reaches
  // stderr.
  EXPECT_EQ(log, "Saved state: " + file + "\nLoaded state: " + file + "\n");
}

TEST_F(StateFiles, PlainLoadLeavesTheGenerationAlone) {
  open("idle.gba");
  std::string file = path("start.ss");
  ASSERT_EQ(state_save_file(core_.core, file.c_str()), 1);
  // Read after the save, so only the plain load is measured, and it must print nothing.
  int generation = state_generation;
  testing::internal::CaptureStderr();
  EXPECT_EQ(state_load_file(core_.core, file.c_str()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(state_generation, generation);
}

// The library itself refuses a PNG without an image header, so a bare
// "gbAs" file exercises the program's own reader end to end.
TEST_F(StateFiles, BareStateChunkLoadsThroughTheFallback) {
  open("idle.gba");
  set_mark(MARK_SAVED);
  std::vector<uint8_t> raw = test_core_raw_state(&core_);
  std::string file = path("bare.png");
  // The text chunk ahead of the state makes the reader skip one chunk before it finds the
  // compressed state.
  write_bytes(file, png_file({png_chunk("tEXt", {'x'}), png_chunk("gbAs", png_deflate(raw))}));
  // The file holds MARK_SAVED; only loading it can undo this change.
  set_mark(MARK_LATER);

  testing::internal::CaptureStderr();
  int loaded = state_load_file(core_.core, file.c_str());
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(mark(), MARK_SAVED);
  EXPECT_THAT(log, HasSubstr("Loaded compatible gbAs core payload from '" + file + "'\n"));
}

// message holds one %s, replaced with the file's path before comparing.
struct BadFileCase {
  const char* name;
  std::vector<uint8_t> bytes;  // not written when `missing`
  bool missing;
  const char* message;
};

TEST_F(StateFiles, UnusableFilesFailWithoutTouchingTheMachine) {
  open("sram-b.gba");
  std::string words = "quick-state.ss is not really a state\n";
  std::vector<uint8_t> foreign_raw;
  {
    // A state from another game has a real layout and length, so only the game check can refuse
    // it; its core is closed before the loop starts.
    TestCore other;
    ASSERT_TRUE(test_core_open(&other, test_rom_path("sram-a.gba")));
    foreign_raw = test_core_raw_state(&other);
    test_core_close(&other);
  }
  // Each entry fails at a different point: opening, not being a state at all, no state chunk, a
  // state of the wrong length, another game's state.
  const std::vector<BadFileCase> cases = {
      {"missing", {}, true, "Unable to open state '%s': No such file or directory\n"},
      {"text", std::vector<uint8_t>(words.begin(), words.end()), false, "Unable to load mGBA state '%s'\n"},
      {"image_only", png_file({png_chunk("IHDR", std::vector<uint8_t>(13, 0)), png_chunk("IEND", {})}), false,
       "Unable to load mGBA state '%s'\n"},
      {"wrong_size", png_file({png_chunk("gbAs", png_deflate(std::vector<uint8_t>(1000, 1)))}), false,
       "Unable to load mGBA state '%s'\n"},
      {"other_game", png_file({png_chunk("gbAs", png_deflate(foreign_raw))}), false,
       "Unable to load mGBA state '%s'\n"},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = path(c.name);
    if (!c.missing) write_bytes(file, c.bytes);
    std::string expected = c.message;
    // Only the first %s is replaced; each message has one.
    expected.replace(expected.find("%s"), 2, file);
    // Snapshot of the whole machine, compared byte for byte afterwards to prove a failed load
    // changed nothing.
    std::vector<uint8_t> before = test_core_raw_state(&core_);
    int generation = state_generation;

    testing::internal::CaptureStderr();
    int loaded = state_load_announced(core_.core, file.c_str());
    std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(state_generation, generation);
    EXPECT_THAT(log, HasSubstr(expected));
    // No success line of any kind, the fallback's included, may appear.
    EXPECT_THAT(log, Not(HasSubstr("Loaded")));
    if (c.missing) {
      // A file that cannot be opened stops before loading, so it is told only as unopenable.
      EXPECT_THAT(log, Not(HasSubstr("Unable to load mGBA state")));
    }
    EXPECT_TRUE(test_core_raw_state(&core_) == before);
  }
}

// Another game's state carries that game's save data; loading it must not
// write it into this game's battery file even though the core refuses it.
TEST_F(StateFiles, RefusedStateLeavesTheBatterySaveAlone) {
  std::string foreign = path("a.ss");
  // The state saved here carries sram-a's save data, which is what must not leak into the other
  // game's battery file.
  open("sram-a.gba", path("a.sav"));
  ASSERT_EQ(state_save_file(core_.core, foreign.c_str()), 1);
  test_core_close(&core_);

  std::string battery = path("b.sav");
  open("sram-b.gba", battery);
  std::vector<uint8_t> save_before = read_bytes(battery);
  ASSERT_GE(save_before.size(), SRAM_MARK_BYTES);
  // Checking the first byte before the load makes the later comparisons mean something: the file
  // already holds sram-b's own data.
  ASSERT_EQ(save_before[0], 0xB2);
  std::vector<uint8_t> state_before = test_core_raw_state(&core_);
  int generation = state_generation;

  testing::internal::CaptureStderr();
  int loaded = state_load_announced(core_.core, foreign.c_str());
  std::string log = testing::internal::GetCapturedStderr();

  EXPECT_EQ(loaded, 0);
  EXPECT_THAT(log, HasSubstr("Unable to load mGBA state '" + foreign + "'\n"));
  EXPECT_EQ(state_generation, generation);
  EXPECT_TRUE(test_core_raw_state(&core_) == state_before);
  EXPECT_TRUE(read_bytes(battery) == save_before);
  test_core_close(&core_);  // flushes the battery file
  // Still unchanged after the flush, so the refused state's save data did not reach the core's
  // memory either.
  EXPECT_TRUE(read_bytes(battery) == save_before);
}

TEST_F(StateFiles, SaveIntoMissingFolderFailsAndCreatesNothing) {
  open("idle.gba");
  std::string file = (dir_ / "absent" / "quick.ss").string();
  testing::internal::CaptureStderr();
  EXPECT_EQ(state_save_file(core_.core, file.c_str()), 0);
  // Save errors read "Unable to save state: path: reason", unlike the quoted-path form of load
  // errors.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to save state: " + file + ": No such file or directory\n");
  // Saving makes no folders along the path.
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

// A save that runs out of room half-way must leave the previous state whole
// and loadable.
TEST_F(StateFiles, FailedSaveKeepsThePreviousState) {
  open("idle.gba");
  set_mark(MARK_SAVED);
  std::string file = path("quick.ss");
  ASSERT_EQ(state_save_file(core_.core, file.c_str()), 1);
  std::vector<uint8_t> old_bytes = read_bytes(file);
  set_mark(MARK_LATER);
  // Half a kilobyte; the assert below makes sure the new save must hit the limit part-way.
  constexpr rlim_t ROOM = 512;
  ASSERT_GT(old_bytes.size(), ROOM);

  struct rlimit saved_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  // Ignoring SIGXFSZ turns going over the size limit into a failed write with EFBIG instead of the
  // process being killed.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved_limit;
  small.rlim_cur = ROOM;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  testing::internal::CaptureStderr();
  int saved = state_save_file(core_.core, file.c_str());
  std::string log = testing::internal::GetCapturedStderr();
  // The limit and handler are restored before any check, so a failed expectation cannot leave
  // later tests writing under them.
  setrlimit(RLIMIT_FSIZE, &saved_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(saved, 0);
  // EndsWith, since other lines may come before the final failure line.
  EXPECT_THAT(log, testing::EndsWith("Unable to save state: " + file + ": File too large\n"));
  EXPECT_TRUE(read_bytes(file) == old_bytes);
  // One entry means the failed save left no partial or temporary file next to the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "temporary file left behind";
  // The old file still loads and gives the state saved before the limit.
  ASSERT_EQ(state_load_file(core_.core, file.c_str()), 1);
  EXPECT_EQ(mark(), MARK_SAVED);
}

// Names that are no regular file say why, and nothing blocks on a pipe.
TEST_F(StateFiles, NamesThatAreNoFileSayWhyTheyCannotBeLoaded) {
  open("idle.gba");
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0666), 0);
  fs::create_directory(dir_ / "folder");
  // Larger than any state: refused before any of it is read.
  {
    std::ofstream huge(path("huge.ss"), std::ios::binary);
    // Only the signature is written; the resize below stretches the file to 2^32 = 4294967296
    // bytes without writing the rest.
    huge.write(reinterpret_cast<const char*>(PNG_SIGNATURE_BYTES.data()), PNG_SIGNATURE_BYTES.size());
  }
  fs::resize_file(dir_ / "huge.ss", uintmax_t{1} << 32);
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"pipe", "Unable to open state '%s': Not a regular file\n"},
      {"folder", "Unable to open state '%s': Is a directory\n"},
      {"huge.ss", "Unable to load mGBA state '%s'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected = c.message;
    expected.replace(expected.find("%s"), 2, path(c.name));
    testing::internal::CaptureStderr();
    // Opening a pipe with no writer would hang the test here if the reader blocked on it.
    EXPECT_EQ(state_load_announced(core_.core, path(c.name).c_str()), 0);
    // Exact match: the pipe and folder fail at opening, while huge.ss is a regular file and is
    // refused only as a state.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
  }
}

TEST_F(StateFiles, SaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
  open("idle.gba");
  set_mark(MARK_SAVED);
  fs::create_directory(dir_ / "states");
  write_bytes(dir_ / "states" / "real.ss", {1, 2, 3});
  fs::permissions(dir_ / "states" / "real.ss", fs::perms::owner_read | fs::perms::owner_write);
  // A relative link, resolved against the folder the link sits in, so it points at states/real.ss.
  fs::create_symlink("states/real.ss", dir_ / "quick.ss");

  ASSERT_EQ(state_save_file(core_.core, path("quick.ss").c_str()), 1);
  EXPECT_TRUE(fs::is_symlink(dir_ / "quick.ss"));
  // The link itself is kept, still pointing where it did; only the file it names is replaced.
  EXPECT_EQ(fs::read_symlink(dir_ / "quick.ss"), "states/real.ss");
  EXPECT_GT(fs::file_size(dir_ / "states" / "real.ss"), 3u);
  // The replacement keeps the permissions the user gave the file.
  EXPECT_EQ(fs::status(dir_ / "states" / "real.ss").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // The single entry in states shows the replacement left no temporary file beside the real one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "states"), fs::directory_iterator()), 1);
  set_mark(MARK_LATER);
  // Loading through the link reads the replaced file and restores MARK_SAVED.
  ASSERT_EQ(state_load_file(core_.core, path("quick.ss").c_str()), 1);
  EXPECT_EQ(mark(), MARK_SAVED);

  // A link to a file not yet there: the file is made where it points.
  fs::create_symlink("states/new.ss", dir_ / "next.ss");
  ASSERT_EQ(state_save_file(core_.core, path("next.ss").c_str()), 1);
  EXPECT_TRUE(fs::is_symlink(dir_ / "next.ss"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "states" / "new.ss"));
}

TEST_F(StateFiles, SaveOverAFolderOrAPipeIsRefused) {
  open("idle.gba");
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0666), 0);
  // Each pair is a name and the reason the save error must end with.
  for (auto [name, reason] : {std::pair{"folder", "Is a directory"}, {"pipe", "Not a regular file"}}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(state_save_file(core_.core, path(name).c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to save state: " + path(name) + ": " + reason + "\n");
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
  // Two entries, the folder and the pipe: no file was made beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

}  // namespace
