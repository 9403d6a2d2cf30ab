// Parses arbitrary command lines among a folder of the files a user may name
// (a ROM, a save, links to them, a dangling link, a link loop, a folder and a
// link to it, a pipe, a device, an over-long save) and follows the paths
// they give as the runner does: the same-file rule, the regular-file open and
// the battery save's open. What must hold: nothing blocks on the pipe, the
// same-file rule is symmetric and agrees with the clash check, an open file
// is a regular one, and an opened battery save holds exactly the file's bytes
// and writes back what it was given.
//
// Input: two bytes giving the length L of the arguments, L bytes of
// NUL-separated arguments, then the content of the save file.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/battery_save.h"
#include "host/cli.h"
#include "host/option_paths.h"
#include "platform/file_checks.h"
#include "platform/mgba.h"
#include "fuzz_checks.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t MAX_ARGUMENTS = 32;

const std::string& work_folder() { return fuzz_work_folder("cli"); }

void put_file(const char* name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  require(out.good());
}

// The folder the command lines name, made afresh for every input.
void make_fixture(const uint8_t* save, size_t save_size) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(".", ignored)) fs::remove_all(entry.path(), ignored);
  static const uint8_t rom[192] = {0x2E, 0x00, 0x00, 0xEA};
  put_file("game.gba", rom, sizeof rom);
  put_file("game.sav", save, save_size);
  fs::create_symlink("game.sav", "link.sav");
  fs::create_symlink("link.sav", "chain.sav");
  fs::create_symlink("missing.ss", "dangling.ss");
  fs::create_symlink("loop", "loop");
  fs::create_directory("folder");
  put_file("folder/inner.ss", rom, 16);
  fs::create_directory_symlink("folder", "linked");
  fs::create_symlink("/dev/null", "device");
  require(mkfifo("pipe", 0600) == 0);
  {
    std::ofstream big("big.sav", std::ios::binary);
  }
  fs::resize_file("big.sav", BATTERY_SAVE_MAX + 1);
}

// A path the battery save may create or replace: inside the folder.
bool confined(const char* path) {
  if (!path[0] || path[0] == '/' || std::strlen(path) > 256) return false;
  return std::string_view(path).find("..") == std::string_view::npos;
}

std::vector<uint8_t> file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check_battery_save(const char* path) {
  struct stat before;
  const bool existed = stat(path, &before) == 0;
  BatterySaveStatus status{};
  VFile* vf = battery_save_open(path, &status);
  if (!vf) return;
  struct stat now;
  require(stat(path, &now) == 0 && S_ISREG(now.st_mode));
  require(!existed || S_ISREG(before.st_mode));
  const std::vector<uint8_t> disk = file_bytes(path);
  require(disk.size() <= BATTERY_SAVE_MAX);
  require(vf->size(vf) == ssize_t(disk.size()));
  std::vector<uint8_t> held(disk.size() + 1);
  require(vf->seek(vf, 0, SEEK_SET) == 0);
  require(vf->read(vf, held.data(), held.size()) == ssize_t(disk.size()));
  held.resize(disk.size());
  require(held == disk);
  // A change the game makes reaches the file when the save closes.
  static const uint8_t mark[4] = {0x5A, 0xA5, 0x3C, 0xC3};
  require(vf->seek(vf, 0, SEEK_SET) == 0);
  require(vf->write(vf, mark, sizeof mark) == ssize_t(sizeof mark));
  vf->close(vf);
  const std::vector<uint8_t> after = file_bytes(path);
  require(after.size() >= sizeof mark && std::memcmp(after.data(), mark, sizeof mark) == 0);
  require(status.unwritten == 0);
}

// The parser names every argument it refuses on standard error: one line
// for most inputs, which would bury the fuzzer's own report. The stream is
// pointed at /dev/null while it parses (the GNU C library lets stderr be
// assigned); descriptor 2, where the sanitizers and libFuzzer report a crash,
// stays as it is.
struct QuietParse {
  QuietParse() {
    static FILE* const null_stream = std::fopen("/dev/null", "we");
    require(null_stream != nullptr);
    kept_ = stderr;
    stderr = null_stream;
  }
  ~QuietParse() { stderr = kept_; }
  FILE* kept_;
};

// The command lines name the fixture's files relatively: each input runs in
// the folder, and the fuzzer's own folder (its corpus, its findings) is
// restored after it.
struct InFolder {
  InFolder() {
    static const int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    home_ = home;
    require(home_ >= 0 && chdir(work_folder().c_str()) == 0);
  }
  ~InFolder() { require(fchdir(home_) == 0); }
  int home_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  InFolder in_folder;
  const size_t arg_bytes = std::min(size - 2, size_t(data[0] | data[1] << 8));
  const uint8_t* save = data + 2 + arg_bytes;
  const size_t save_size = size - 2 - arg_bytes;
  if (save_size > BATTERY_SAVE_MAX + 16) return 0;
  make_fixture(save, save_size);

  std::vector<std::string> words{"vantorin"};
  std::string word;
  for (size_t i = 0; i < arg_bytes; ++i) {
    if (data[2 + i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(char(data[2 + i]));
    }
  }
  words.push_back(word);
  if (words.size() > MAX_ARGUMENTS) return 0;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  CommandLineOptions options;
  std::memset(&options, 0x5A, sizeof options);
  int parsed = 0;
  {
    QuietParse quiet;
    parsed = app_parse_cli(int(words.size()), argv.data(), &options);
  }
  if (!parsed) {
    static const CommandLineOptions zero{};
    require(std::memcmp(&options, &zero, sizeof options) == 0);
    return 0;
  }
  require(options.rom != nullptr);
  require(options.capture_after <= CAPTURE_AFTER_MAX);
  require(options.hud_scale >= HUD_SCALE_MIN && options.hud_scale <= HUD_SCALE_MAX);

  const char* paths[] = {options.rom,     options.state,     options.save,       options.capture,
                         options.capture_terrain, options.state_out, options.quick_state};
  for (const char* a : paths) {
    if (!a) continue;
    int error = 0;
    const int fd = file_open_regular(a, O_RDONLY, &error);
    if (fd >= 0) {
      struct stat st;
      require(fstat(fd, &st) == 0 && S_ISREG(st.st_mode));
      close(fd);
    } else {
      require(error != 0);
    }
    for (const char* b : paths)
      if (b) require(file_same(a, b) == file_same(b, a));
  }
  OptionClash clash{};
  if (option_paths_clash(&options, &clash)) {
    require(clash.option && clash.other_option && clash.path);
    return 0;
  }
  // No clash: the save names no file any other option names.
  if (options.save)
    for (const char* other : paths)
      if (other && other != options.save) require(!file_same(options.save, other));
  if (options.save && confined(options.save)) check_battery_save(options.save);
  return 0;
}
