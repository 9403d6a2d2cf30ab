// The process's entry, and the desktop launch: a ROM's data folder, its
// lock, its start-up log and its save brought in from beside the ROM.
#include "shell/launcher.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/file_checks.h"
#include "platform/file_replace.h"
#include "platform/mgba.h"
#include "platform/quit_signals.h"
#include "platform/uninterrupted.h"
#include "shared/gba.h"
#include "shared/program_name.h"
#include "shell/library.h"
#include "shell/menu.h"
#include "shell/modal.h"
#include "shell/shell_texts.h"

namespace {

constexpr const char* BATTERY_SAVE_FILE = "cartridge.sav";
constexpr const char* STARTUP_LOG_FILE = "startup.log";
constexpr const char* GAME_LOCK_FILE = "game.lock";
constexpr const char* SAVE_EXTENSION = ".sav";
// What an erased cell of save memory reads as.
constexpr uint8_t ERASED_SAVE_BYTE = 0xFF;
// The largest GBA ROM. A larger file is no ROM, and hashing it would hold
// the caller for seconds.
constexpr size_t ROM_SIZE_MAX = GBA_ROM_SPACE;
constexpr int LOG_FILE_MODE = 0644;

constexpr const char* TEXT_NO_FOLDER =
    "The ROM could not be read or its save folder could not be created. Check the ROM path and that ";
constexpr const char* TEXT_NO_FOLDER_AFTER = " is writable.";
constexpr const char* TEXT_NO_LOG = "The startup log could not be opened in the save folder: ";
constexpr const char* TEXT_ALREADY_RUNNING = "This game is already running. Close it before starting it again.";
constexpr const char* TEXT_START_FAILED = "The game could not start. Choose a valid, extracted GBA ROM.";
constexpr const char* TEXT_UNSAVED = "The game's save could not be written: ";
constexpr const char* TEXT_SAVE_REFUSED = "The game's saves cannot be kept: ";
constexpr const char* TEXT_SAVE_REFUSED_AFTER = ". The game runs, but whatever it saves is lost when it ends.";
constexpr const char* TEXT_NO_LOCK = "The game's lock file could not be made in its save folder: ";
constexpr const char* TEXT_START_REFUSED = "The game could not start: ";
constexpr const char* TEXT_QUICK_STATE_UNLOADED = "The quick state could not be loaded, so the game was not resumed: ";
constexpr const char* TEXT_QUICK_STATE_UNLOADED_AFTER = ". Choose Play to start the game without it.";
constexpr const char* TEXT_DETAILS = "\n\nDetails were saved to:\n";
constexpr const char* TEXT_NOT_IMPORTED = "The save beside the ROM was not brought in: ";

// What the runner told of a battery save it could not write; empty when
// nothing. Plain text, not a std::string: a global with a destructor would
// make this file the one the linker takes that destructor from.
char unsaved_text[FILE_PATH_MAX + 256];
// Set for a desktop launch's run: the runner's notes at start become boxes.
int desktop_running = 0;
// Why the runner refused to start the game, when it told; empty otherwise.
char start_refused_text[2 * FILE_PATH_MAX + 256];
// The state the runner could not start from and why ("PATH: REASON"), when
// it told; empty otherwise.
char state_unloaded_text[FILE_PATH_MAX + 256];

void show_error(const char* text, SDL_Window* owner = nullptr) {
  shell_show_box(owner, PLATFORM_BOX_ERROR, PROGRAM_NAME, text);
}

// The SHA-1 of a ROM file: only a regular file, opened without blocking (a
// pipe or a device named as a ROM must not hold the caller), and only up to
// ROM_SIZE_MAX bytes. 0 when the file is refused or cannot be read, with
// *error the reason code of file_checks.h (EFBIG, *size the bytes seen, for
// a file past the bound).
int hash_rom(const char* rom, uint8_t* digest, int* error, uint64_t* size) {
  struct VFile* file = file_read_whole(rom, ROM_SIZE_MAX, error, size);
  if (!file) return 0;
  const size_t length = static_cast<size_t>(file->size(file));
  static const uint8_t nothing = 0;
  const void* bytes = length > 0 ? file->map(file, length, MAP_READ) : &nothing;
  if (bytes) sha1Buffer(bytes, length, digest);
  if (bytes && length > 0) file->unmap(file, const_cast<void*>(bytes), length);
  file->close(file);
  if (!bytes) *error = ENOMEM;
  return bytes != nullptr;
}

// launcher_save_folder, telling why there is none: *error is 0 when the ROM
// was read and the folder could not be had, else the ROM's reason code.
char* save_folder(const char* rom, int* error, uint64_t* size) {
  *error = 0;
  *size = 0;
  uint8_t digest[SHA1_BYTES];
  if (!hash_rom(rom, digest, error, size)) return nullptr;
  char hex[SHA1_BYTES * 2 + 1];
  for (size_t i = 0; i < SHA1_BYTES; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  // A relative data home is to be ignored, like an unset one (SDL would take
  // an empty one as the root folder, and a relative one as a folder of the
  // working directory, giving one ROM a save per start folder).
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] != '/') unsetenv("XDG_DATA_HOME");
  return SDL_GetPrefPath(PROGRAM_NAME, hex);
}

enum LockResult { LOCK_TAKEN, LOCK_HELD_ELSEWHERE, LOCK_UNAVAILABLE };

// One game per data folder: two games of one ROM would overwrite each
// other's save and quick state and truncate each other's log. The lock lasts
// while *fd stays open; it is never handed to a started process. A link of
// that name is never followed: the launch makes nothing outside the folder.
LockResult lock_folder(const std::string& folder, int* fd) {
  *fd = open((folder + GAME_LOCK_FILE).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
             SHELL_LOCK_FILE_MODE);
  if (*fd < 0) {
    if (errno == ELOOP) errno = FILE_ERROR_NOT_REGULAR;
    return LOCK_UNAVAILABLE;
  }
  const int r = platform_uninterrupted([&] { return flock(*fd, LOCK_EX | LOCK_NB); });
  if (r == 0) return LOCK_TAKEN;
  const int error = errno;
  close(*fd);
  *fd = -1;
  errno = error;
  return error == EWOULDBLOCK ? LOCK_HELD_ELSEWHERE : LOCK_UNAVAILABLE;
}

// The bytes of the regular file `path`, at most `size_max` of them, read as
// file_read_whole reads them. 0 with *error set.
int read_bytes(const char* path, size_t size_max, std::vector<uint8_t>* bytes, int* error) {
  struct VFile* file = file_read_whole(path, size_max, error);
  if (!file) return 0;
  bytes->resize(static_cast<size_t>(file->size(file)));
  const int ok =
      bytes->empty() || file->read(file, bytes->data(), bytes->size()) == static_cast<ssize_t>(bytes->size());
  file->close(file);
  if (!ok) *error = EIO;
  return ok;
}

// A battery save that holds nothing the game wrote: empty, as the core
// leaves it after a launch in which the game never saved, or erased, every
// byte 0xFF, as the core hands it to a game that reads its save memory at
// start-up and the run then writes it out.
int save_holds_nothing(const std::string& save) {
  std::vector<uint8_t> bytes;
  int error = 0;
  return read_bytes(save.c_str(), BATTERY_SAVE_MAX, &bytes, &error) &&
         std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == ERASED_SAVE_BYTE; });
}

// A save beside the ROM that the battery save could never take: it is left
// where it is, and the user told, in the log and in a box.
void refuse_import(const std::string& source, const char* reason) {
  std::fprintf(stderr, "Save '%s' not brought in: %s\n", source.c_str(), reason);
  std::string text = std::string(TEXT_NOT_IMPORTED) + source + ": " + reason + ".";
  show_error(text.c_str());
}

// Brings the save that lies beside the ROM (same name, ".sav") into the
// folder, once: a battery save that holds data is never replaced, and the
// copy appears whole or not at all. A battery save that holds nothing
// (save_holds_nothing) counts as missing, so a save put beside the ROM after
// a launch that left one is still brought in. Only what the battery save
// would take is brought in, a regular file of at most BATTERY_SAVE_MAX
// bytes, since any other would leave every later launch without saves; one
// that cannot be read is told too. Other failures are silent: the game then
// starts with a new save.
void import_neighbour_save(const char* rom, const std::string& target) {
  // The copy is written as the game's saves are, through a temporary beside
  // the save: one that a launch killed midway left is removed here, whether
  // or not this launch brings a save in.
  file_replace_clear_leftovers(target.c_str());
  const char* dot = std::strrchr(rom, '.');
  if (!dot || strcasecmp(dot, SHELL_ROM_EXTENSION) != 0) return;
  const std::string source = std::string(rom, static_cast<size_t>(dot - rom)) + SAVE_EXTENSION;
  struct stat st;
  const int target_seen = lstat(target.c_str(), &st) == 0;
  if (!target_seen && errno != ENOENT) return;
  if (target_seen && !(S_ISREG(st.st_mode) && save_holds_nothing(target))) {
    // Every launch after an import comes here: a line in the log, no box.
    if (stat(source.c_str(), &st) == 0)
      std::fprintf(stderr, "Save '%s' not brought in: the game's save '%s' already holds data\n", source.c_str(),
                   target.c_str());
    return;
  }
  std::vector<uint8_t> bytes;
  int error = 0;
  if (!read_bytes(source.c_str(), BATTERY_SAVE_MAX, &bytes, &error)) {
    if (error != ENOENT) refuse_import(source, file_error_text(error));
    return;
  }
  // Replaces a save that holds nothing: no game runs on this folder
  // meanwhile, since the launch holds its lock.
  file_replace_write(target.c_str(), bytes.data(), bytes.size());
}

// The launch's start-up log becomes standard error. The log is this
// program's own file: a link there is never followed, a pipe never waited
// on, and a name that is no regular file of its own (a link, a pipe, a
// device, a hard link to another file) is replaced by a new file rather
// than written through. 1 when standard error now writes the log.
int open_startup_log(const std::string& log) {
  constexpr int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = open(log.c_str(), flags, LOG_FILE_MODE);
  struct stat st {};
  const bool own = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  if (!own) {
    if (fd >= 0) close(fd);
    // Whatever is there goes (an empty folder too); a new file takes its name.
    if (unlink(log.c_str()) != 0 && errno == EISDIR) rmdir(log.c_str());
    fd = open(log.c_str(), flags | O_EXCL, LOG_FILE_MODE);
    // A folder with something in it stays, and is what to tell.
    struct stat left {};
    if (fd < 0 && errno == EEXIST && lstat(log.c_str(), &left) == 0 && S_ISDIR(left.st_mode)) errno = EISDIR;
  }
  if (fd < 0) return 0;
  const int status = fcntl(fd, F_GETFL);
  int ok = status >= 0 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0 && ftruncate(fd, 0) == 0;
  std::fflush(stderr);
  ok = ok && dup2(fd, STDERR_FILENO) == STDERR_FILENO;
  close(fd);
  if (ok) clearerr(stderr);
  return ok;
}

void show_start_failure(const std::string& log) {
  show_error((std::string(TEXT_START_FAILED) + TEXT_DETAILS + log).c_str());
}

// For the launch's time, a message no box can show goes to the standard
// error the process was started with, not into the start-up log.
struct TerminalKept {
  int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  TerminalKept() { platform_set_message_fd(fd); }
  ~TerminalKept() {
    platform_set_message_fd(-1);
    if (fd >= 0) close(fd);
  }
};

int desktop_launch(char* program, const char* rom, int resume, GameRunner runner) {
  const TerminalKept terminal;
  char* folder_text = launcher_save_folder_told(nullptr, rom);
  if (!folder_text) return 1;
  const std::string folder = folder_text;
  SDL_free(folder_text);
  const std::string save = folder + BATTERY_SAVE_FILE;
  const std::string quick_state = folder + SHELL_QUICK_STATE_FILE;
  const std::string log = folder + STARTUP_LOG_FILE;

  int lock = -1;
  switch (lock_folder(folder, &lock)) {
    case LOCK_TAKEN:
      break;
    case LOCK_HELD_ELSEWHERE:
      show_error(TEXT_ALREADY_RUNNING);
      return 1;
    case LOCK_UNAVAILABLE: {
      const std::string text = std::string(TEXT_NO_LOCK) + folder + GAME_LOCK_FILE + ": " + file_error_text(errno);
      show_error(text.c_str());
      return 1;
    }
  }
  if (!open_startup_log(log)) {
    const std::string text = std::string(TEXT_NO_LOG) + log + ": " + std::strerror(errno);
    close(lock);
    show_error(text.c_str());
    return 1;
  }
  // Every line reaches the log at once, as it would reach a terminal, even
  // if the process ends abruptly.
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  import_neighbour_save(rom, save);
  // Asked to end while the import's box was up, or after it: the game is not
  // started.
  if (shell_quit_waiting() || shell_quit_asked()) {
    close(lock);
    return 0;
  }
  desktop_running = 1;

  std::vector<char*> args = {program, const_cast<char*>("--rom"), const_cast<char*>(rom), const_cast<char*>("--save"),
                             const_cast<char*>(save.c_str()), const_cast<char*>("--quick-state"),
                             const_cast<char*>(quick_state.c_str())};
  if (resume) {
    args.push_back(const_cast<char*>("--state"));
    args.push_back(const_cast<char*>(quick_state.c_str()));
  }
  const int argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  const int result = runner ? runner(argc, args.data()) : 1;
  desktop_running = 0;
  std::fflush(stderr);
  // The game's run is over: a box about it must not keep the ROM from
  // starting again while it waits for the user.
  close(lock);
  if (unsaved_text[0]) {
    show_error(unsaved_text);
  } else if (result != 0 && start_refused_text[0]) {
    const std::string text = std::string(TEXT_START_REFUSED) + start_refused_text + TEXT_DETAILS + log;
    show_error(text.c_str());
  } else if (result != 0 && resume && state_unloaded_text[0]) {
    const std::string text =
        std::string(TEXT_QUICK_STATE_UNLOADED) + state_unloaded_text + TEXT_QUICK_STATE_UNLOADED_AFTER + TEXT_DETAILS + log;
    show_error(text.c_str());
  } else if (result != 0) {
    show_start_failure(log);
  }
  return result;
}

}  // namespace

int launcher_main(int argc, char** argv, GameRunner runner) {
  int box_exit = 0;
  if (platform_sdl_box_role(argc, argv, &box_exit)) return box_exit;
  platform_quit_signals_watch();
  const char* rom = nullptr;
  int resume = 0;
  unsigned long owner = 0;
  switch (launcher_mode(argc, argv, &rom, &resume, &owner)) {
    case LAUNCH_COMMAND_LINE:
      return runner ? runner(argc, argv) : 1;
    case LAUNCH_LIBRARY:
      return library_run();
    case LAUNCH_DESKTOP:
      break;
  }
  platform_set_box_owner(owner);
  return desktop_launch(argv[0], rom, resume, runner);
}

void launcher_note_unsaved(const char* path, const char* reason) {
  std::snprintf(unsaved_text, sizeof unsaved_text, "%s%s: %s", TEXT_UNSAVED, path ? path : "", reason ? reason : "");
}

void launcher_note_state_unloaded(const char* path, const char* reason) {
  std::snprintf(state_unloaded_text, sizeof state_unloaded_text, "%s: %s", path ? path : "", reason ? reason : "");
}

void launcher_note_start_refused(const char* reason) {
  std::snprintf(start_refused_text, sizeof start_refused_text, "%s", reason ? reason : "");
}

void launcher_note_save_refused(const char* path, const char* reason) {
  if (!desktop_running) return;
  const std::string text = std::string(TEXT_SAVE_REFUSED) + (path ? path : "") + ": " + (reason ? reason : "") +
                           TEXT_SAVE_REFUSED_AFTER;
  show_error(text.c_str());
}

char* launcher_save_folder(const char* rom) {
  if (!rom) return nullptr;
  int error = 0;
  uint64_t size = 0;
  return save_folder(rom, &error, &size);
}

char* launcher_save_folder_told(SDL_Window* owner, const char* rom) {
  int error = ENOENT;
  uint64_t size = 0;
  char* folder = rom ? save_folder(rom, &error, &size) : nullptr;
  if (folder) return folder;
  if (error != 0) {
    show_error(file_rom_refusal_text(rom ? rom : "", error, size).c_str(), owner);
    return nullptr;
  }
  // Where the data folders go, as SDL places them.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string root = data_home && data_home[0] == '/' ? std::string(data_home)
                           : home && home[0] == '/'         ? std::string(home) + "/.local/share"
                                                            : std::string("~/.local/share");
  show_error((std::string(TEXT_NO_FOLDER) + root + "/" + PROGRAM_NAME + TEXT_NO_FOLDER_AFTER).c_str(), owner);
  return nullptr;
}

int launcher_quick_state_refused(const char* rom, const char* folder) {
  if (!folder) return 0;
  const std::string quick_state = std::string(folder) + SHELL_QUICK_STATE_FILE;
  const std::string save = std::string(folder) + BATTERY_SAVE_FILE;
  return shell_state_target_refused(quick_state.c_str(), rom, save.c_str());
}
