// The battery save in memory on a running core: the game's save reaches the
// file when the core flushes it, a write that fails keeps the old file and is
// tried again, and a file too long to be a save is left alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/battery_save.h"
#include "platform/file_checks.h"
#include "platform/mgba.h"
#include "test_core.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t SRAM_SIZE = 32768;
constexpr size_t BATTERY_MARK_BYTES = 16;
// Frames after the boot-time save by which the core has flushed it.
constexpr int FLUSH_FRAMES = 40;

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class BatterySaveFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantorin-battery-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    save_ = (dir_ / "game.sav").string();
  }
  void TearDown() override {
    test_core_destroy(core_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // sram-a writes sixteen 0xA1 bytes into its save at boot.
  void start() {
    struct VFile* battery = battery_save_open(save_.c_str(), &status_);
    ASSERT_NE(battery, nullptr);
    core_ = test_core_create(VFileOpen(test_rom_path("sram-a.gba").c_str(), MGBA_OPEN_READ), battery, nullptr);
    ASSERT_NE(core_, nullptr);
  }

  // Plays with files limited to half a save, long enough for the game's
  // save to be flushed twice over (the same save failing again is not told
  // again), and closes the core too when `close`. The limit is lifted again
  // before it returns what was printed.
  // A save that could not reach the file: told once as too large, the status
  // tells the loss, and the file still holds what it held.
  void expect_told_once_as_too_large(const std::string& log, const std::string& kept) {
    const std::string line = "Unable to write save '" + save_ + "': File too large\n";
    ASSERT_THAT(log, testing::HasSubstr(line));
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_EQ(status_.unwritten, 1);
    EXPECT_EQ(status_.error, EFBIG);
    EXPECT_TRUE(read_all(save_) == kept);
  }

  std::string play_on_a_full_disk(bool close) {
    struct rlimit saved_limit {};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    small.rlim_cur = SRAM_SIZE / 2;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    start();
    if (core_) test_core_frames(core_, 2 * FLUSH_FRAMES);
    if (close) {
      test_core_destroy(core_);
      core_ = nullptr;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    signal(SIGXFSZ, old_handler);
    return log;
  }

  fs::path dir_;
  std::string save_;
  struct mCore* core_ = nullptr;
  BatterySaveStatus status_{};
};

TEST_F(BatterySaveFile, TheGamesSaveReachesTheFileWhileTheGameRuns) {
  std::ofstream(save_, std::ios::binary) << std::string(SRAM_SIZE, '\x5A');
  ASSERT_NO_FATAL_FAILURE(start());
  test_core_frames(core_, FLUSH_FRAMES);
  const std::string bytes = read_all(save_);
  ASSERT_EQ(bytes.size(), SRAM_SIZE);
  EXPECT_EQ(bytes.substr(0, BATTERY_MARK_BYTES), std::string(BATTERY_MARK_BYTES, '\xA1'));
  // The rest is what the file held: the game saw it.
  EXPECT_EQ(bytes.substr(BATTERY_MARK_BYTES), std::string(SRAM_SIZE - BATTERY_MARK_BYTES, '\x5A'));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "temporary file left behind";
}

TEST_F(BatterySaveFile, AFailedWriteKeepsTheOldFileAndIsTriedAgainAtTheEnd) {
  const std::string old(SRAM_SIZE, '\x5A');
  std::ofstream(save_, std::ios::binary) << old;
  fs::permissions(save_, fs::perms::owner_read | fs::perms::owner_write);

  const std::string log = play_on_a_full_disk(false);
  EXPECT_EQ(status_.unwritten, 1);
  EXPECT_EQ(status_.error, EFBIG);

  const std::string line = "Unable to write save '" + save_ + "': File too large\n";
  EXPECT_THAT(log, testing::HasSubstr(line));
  EXPECT_EQ(log.find(line), log.rfind(line)) << log;
  EXPECT_TRUE(read_all(save_) == old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "temporary file left behind";

  // With room again, closing the core writes the save, with the file's
  // permissions kept.
  test_core_destroy(core_);
  core_ = nullptr;
  const std::string bytes = read_all(save_);
  ASSERT_EQ(bytes.size(), SRAM_SIZE);
  EXPECT_EQ(bytes.substr(0, BATTERY_MARK_BYTES), std::string(BATTERY_MARK_BYTES, '\xA1'));
  EXPECT_EQ(fs::status(save_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(status_.unwritten, 0);
}

// The game saved once; the save could not be written while it ran nor when
// the core closed it: told once, and the caller learns that the file lacks
// the save.
TEST_F(BatterySaveFile, ASaveThatNeverReachesTheFileIsToldOnce) {
  const std::string old(SRAM_SIZE, '\x5A');
  std::ofstream(save_, std::ios::binary) << old;
  const std::string log = play_on_a_full_disk(true);

  expect_told_once_as_too_large(log, old);
}

TEST_F(BatterySaveFile, AFileTooLongToBeASaveIsRefusedAndLeftAlone) {
  const std::string longer(BATTERY_SAVE_MAX + 1, '\x33');
  std::ofstream(save_, std::ios::binary) << longer;
  EXPECT_EQ(battery_save_open(save_.c_str()), nullptr);
  EXPECT_TRUE(read_all(save_) == longer);

  // The largest save is taken.
  fs::resize_file(save_, BATTERY_SAVE_MAX);
  struct VFile* battery = battery_save_open(save_.c_str());
  ASSERT_NE(battery, nullptr);
  EXPECT_EQ(battery->size(battery), static_cast<ssize_t>(BATTERY_SAVE_MAX));
  battery->close(battery);
}

TEST_F(BatterySaveFile, NoSaveIsMadeOfAFolderOrAPipe) {
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0666), 0);
  EXPECT_EQ(battery_save_open(dir_.c_str()), nullptr);
  EXPECT_EQ(battery_save_open((dir_ / "pipe").c_str()), nullptr);
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
}

// What the runner tells the user when a save is refused: why, for each kind
// of file.
TEST_F(BatterySaveFile, ARefusedSaveTellsWhy) {
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0666), 0);
  std::ofstream(dir_ / "long.sav", std::ios::binary) << std::string(BATTERY_SAVE_MAX + 1, '\x33');
  const struct {
    std::string path;
    int error;
  } cases[] = {{(dir_ / "long.sav").string(), EFBIG},
               {(dir_ / "pipe").string(), FILE_ERROR_NOT_REGULAR},
               {dir_.string(), EISDIR},
               {"/dev/null", FILE_ERROR_NOT_REGULAR}};
  for (const auto& c : cases) {
    BatterySaveStatus status{};
    EXPECT_EQ(battery_save_open(c.path.c_str(), &status), nullptr) << c.path;
    EXPECT_EQ(status.error, c.error) << c.path;
  }
}

// A refused file stands for a save that cannot be kept: the game plays from
// an empty save, its save is told once as one that could not be written, the
// status tells the loss, and the file is never touched.
TEST_F(BatterySaveFile, ASaveThatCannotBeKeptIsToldOnceTheGameSaves) {
  const std::string longer(BATTERY_SAVE_MAX + 1, '\x33');
  std::ofstream(save_, std::ios::binary) << longer;
  struct VFile* battery = battery_save_unkept(save_.c_str(), EFBIG, &status_);
  ASSERT_NE(battery, nullptr);
  EXPECT_EQ(battery->size(battery), 0);
  testing::internal::CaptureStderr();
  core_ = test_core_create(VFileOpen(test_rom_path("sram-a.gba").c_str(), MGBA_OPEN_READ), battery, nullptr);
  ASSERT_NE(core_, nullptr);
  test_core_frames(core_, 2 * FLUSH_FRAMES);
  test_core_destroy(core_);
  core_ = nullptr;
  const std::string log = testing::internal::GetCapturedStderr();
  expect_told_once_as_too_large(log, longer);
}

}  // namespace
