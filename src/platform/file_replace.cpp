#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_checks.h"
#include "platform/mgba.h"
#include "platform/uninterrupted.h"

namespace {

// Names tried for the temporary file before giving up.
constexpr int TEMP_NAME_ATTEMPTS = 8;
constexpr mode_t FILE_MODE_BITS = 07777;

// The library's PNG writer ignores failed writes and still reports a saved
// state, which would let a cut-short file replace a good one. Writes go
// through this wrapper, which remembers any short write and why the first
// refused write failed.
struct CheckedFile {
  struct VFile d;
  struct VFile* inner;
  bool failed;
  int error;
};

CheckedFile* checked(struct VFile* vf) { return reinterpret_cast<CheckedFile*>(vf); }
bool checked_close(struct VFile*) { return true; }
off_t checked_seek(struct VFile* vf, off_t offset, int whence) {
  return checked(vf)->inner->seek(checked(vf)->inner, offset, whence);
}
ssize_t checked_read(struct VFile* vf, void* buffer, size_t size) {
  return checked(vf)->inner->read(checked(vf)->inner, buffer, size);
}
ssize_t checked_readline(struct VFile* vf, char* buffer, size_t size) {
  return checked(vf)->inner->readline(checked(vf)->inner, buffer, size);
}
ssize_t checked_write(struct VFile* vf, const void* buffer, size_t size) {
  ssize_t n = checked(vf)->inner->write(checked(vf)->inner, buffer, size);
  if (n < 0 || static_cast<size_t>(n) != size) checked(vf)->failed = true;
  if (n < 0 && !checked(vf)->error) checked(vf)->error = errno;
  return n;
}
void* checked_map(struct VFile* vf, size_t size, int flags) {
  return checked(vf)->inner->map(checked(vf)->inner, size, flags);
}
void checked_unmap(struct VFile* vf, void* memory, size_t size) {
  checked(vf)->inner->unmap(checked(vf)->inner, memory, size);
}
void checked_truncate(struct VFile* vf, size_t size) { checked(vf)->inner->truncate(checked(vf)->inner, size); }
ssize_t checked_size(struct VFile* vf) { return checked(vf)->inner->size(checked(vf)->inner); }
bool checked_sync(struct VFile* vf, void* buffer, size_t size) {
  return checked(vf)->inner->sync(checked(vf)->inner, buffer, size);
}

// The temporary's name is the start of the target's name, the mark and 16
// hex digits: short enough for any folder that takes the target's name, and
// still telling whose it is.
constexpr const char* TEMP_MARK = ".tmp-";
constexpr size_t TEMP_STEM_MAX = 64;
constexpr size_t TEMP_TAG_DIGITS = 16;

size_t temp_stem_length(const char* name) { return std::min(std::strlen(name), TEMP_STEM_MAX); }

// 1 when `entry` is a temporary that a write of the file named `name` makes.
bool is_temp_of(const char* entry, const char* name) {
  const size_t stem = temp_stem_length(name);
  const size_t mark = std::strlen(TEMP_MARK);
  if (std::strlen(entry) != stem + mark + TEMP_TAG_DIGITS) return false;
  if (std::strncmp(entry, name, stem) != 0 || std::strncmp(entry + stem, TEMP_MARK, mark) != 0) return false;
  for (const char* c = entry + stem + mark; *c; ++c)
    if (!std::isxdigit(static_cast<unsigned char>(*c)) || std::isupper(static_cast<unsigned char>(*c))) return false;
  return true;
}

// Removes the entry `entry` of `dir` when it is a temporary no running write
// holds: a regular file (never a folder, a link or a pipe of that name, which
// are the user's) whose lock can be taken. The lock is held while it goes, so
// a writer that made it meanwhile finds its temporary gone once it has the
// lock, and makes another.
bool remove_unheld(DIR* dir, const char* entry) {
  const int fd = openat(dirfd(dir), entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat held {}, named {};
  bool removed = false;
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(dirfd(dir), entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino)
    removed = unlinkat(dirfd(dir), entry, 0) == 0;
  close(fd);
  return removed;
}

// Removes what writes of the target `target` (links followed) left behind
// when their process was killed midway; `own` is the caller's temporary,
// which stays (empty for none).
void remove_leftovers(const char* target, const char* own) {
  const char* slash = std::strrchr(target, '/');
  const std::string folder = slash ? std::string(target, static_cast<size_t>(slash - target) + 1) : std::string();
  const char* name = slash ? slash + 1 : target;
  const char* own_name = std::strrchr(own, '/') ? std::strrchr(own, '/') + 1 : own;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const struct dirent* e = readdir(dir))
    if (is_temp_of(e->d_name, name) && std::strcmp(e->d_name, own_name) != 0) remove_unheld(dir, e->d_name);
  closedir(dir);
}

// Locks the fresh temporary against removal as a leftover. 1 when it still
// exists once locked; 0 when a remover took it first.
// A file system without locks still gets its write: its leftovers, which
// then cannot be locked, are never removed.
int lock_temp(int fd) {
  const int r = platform_uninterrupted([&] { return flock(fd, LOCK_EX); });
  struct stat st {};
  return r != 0 || (fstat(fd, &st) == 0 && st.st_nlink > 0);
}

struct FileReplace {
  char target[FILE_PATH_MAX];  // the file replaced: the path with its links followed
  char temp[FILE_PATH_MAX];    // the temporary file beside it
  int fd;                      // the temporary file, open for writing; -1 when none
};

// Creates a fresh temporary file beside the file `path` names, under a short
// name of its own, so that any name the folder takes can be written. Refuses (0,
// errno set, nothing created) when that file exists and is not a regular
// file the program may write (EISDIR for a directory, FILE_ERROR_NOT_REGULAR
// for a pipe or a device), or when no temporary file can be made there.
// A link at `path` is followed, so the link stays and its file is replaced.
// The temporary stays locked until file_replace_finish. The temporaries that
// writes of the same file left behind when their process was killed are
// removed: only regular files named as this file's temporaries are, and never
// one another write, in this process or another, still holds.
int file_replace_begin(FileReplace* r, const char* path) {
  r->target[0] = r->temp[0] = '\0';
  r->fd = -1;
  if (!path || !file_resolve_links(path, r->target, sizeof r->target)) return 0;
  struct stat st {};
  const bool exists = stat(r->target, &st) == 0;
  if (exists) {
    // Refused as an open for writing would refuse it: a directory, a pipe
    // or a write-protected file is never replaced behind the user's back.
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : FILE_ERROR_NOT_REGULAR;
      return 0;
    }
    const int probe = open(r->target, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) return 0;
    close(probe);
  }
  const char* slash = std::strrchr(r->target, '/');
  const size_t folder_length = slash ? static_cast<size_t>(slash - r->target) + 1 : 0;
  const size_t stem_length = temp_stem_length(r->target + folder_length);
  for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS; ++attempt) {
    uint64_t tag = 0;
    if (getrandom(&tag, sizeof tag, 0) != static_cast<ssize_t>(sizeof tag)) return 0;
    const int n = std::snprintf(r->temp, sizeof r->temp, "%.*s%s%016llx", static_cast<int>(folder_length + stem_length),
                                r->target, TEMP_MARK, static_cast<unsigned long long>(tag));
    if (n < 0 || static_cast<size_t>(n) >= sizeof r->temp) {
      r->temp[0] = '\0';
      errno = ENAMETOOLONG;
      return 0;
    }
    // Exclusive: whatever already has this name is never followed or cut.
    r->fd = open(r->temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (r->fd < 0 && errno != EEXIST) break;
    if (r->fd < 0) continue;
    if (lock_temp(r->fd)) break;
    close(r->fd);
    r->fd = -1;
    errno = EEXIST;
  }
  if (r->fd < 0) {
    r->temp[0] = '\0';
    return 0;
  }
  // The replacement keeps the permissions the user gave the old file.
  if (exists) fchmod(r->fd, st.st_mode & FILE_MODE_BITS);
  // A write of this file killed midway left its temporary behind; each write
  // clears them, so they never pile up.
  remove_leftovers(r->target, r->temp);
  return 1;
}

// Flushes the temporary file; when `ok`, renames it over the target,
// otherwise removes it; then closes it. Returns 1 when the target now holds
// the new content; on 0 errno tells why.
int file_replace_finish(FileReplace* r, int ok) {
  if (r->fd < 0) return 0;
  int error = 0;
  if (ok && fsync(r->fd) != 0) error = errno;
  // Renamed or removed while still locked: unlocked under its temporary's
  // name, it would be another writer's leftover to remove.
  const int replaced = ok && !error && std::rename(r->temp, r->target) == 0;
  if (ok && !error && !replaced) error = errno;
  if (!replaced) unlink(r->temp);
  if (close(r->fd) != 0 && !replaced && !error) error = errno;
  r->fd = -1;
  if (replaced) return 1;
  errno = error ? error : EIO;
  return 0;
}

}  // namespace

void file_replace_clear_leftovers(const char* path) {
  char target[FILE_PATH_MAX];
  if (path && file_resolve_links(path, target, sizeof target)) remove_leftovers(target, "");
}

int file_replace_write(const char* path, const void* data, size_t size, int* opened) {
  if (opened) *opened = 0;
  FileReplace r;
  if (!file_replace_begin(&r, path)) return 0;
  if (opened) *opened = 1;
  const auto* bytes = static_cast<const uint8_t*>(data);
  int ok = 1;
  for (size_t done = 0; done < size;) {
    const ssize_t n = platform_uninterrupted([&] { return write(r.fd, bytes + done, size - done); });
    if (n <= 0) {
      ok = 0;
      break;
    }
    done += static_cast<size_t>(n);
  }
  const int error = errno;
  if (file_replace_finish(&r, ok)) return 1;
  if (!ok) errno = error ? error : ENOSPC;
  return 0;
}

int state_write_named(struct mCore* core, const char* path) {
  if (!core) return 0;
  FileReplace r;
  if (!file_replace_begin(&r, path)) return 0;
  struct VFile* file = VFileFromFD(dup(r.fd));
  int ok = 0;
  int error = file ? 0 : errno;
  if (file) {
    CheckedFile guard = {{checked_close, checked_seek, checked_read, checked_readline, checked_write, checked_map,
                          checked_unmap, checked_truncate, checked_size, checked_sync},
                         file,
                         false,
                         0};
    ok = mCoreSaveStateNamed(core, &guard.d, STATE_FLAGS_ALL) && !guard.failed ? 1 : 0;
    // Only short writes: the disk filled up.
    error = guard.failed && !guard.error ? ENOSPC : guard.error;
    file->close(file);
  }
  if (file_replace_finish(&r, ok)) return 1;
  // The finish knows only that the content was refused; the write knew why.
  if (error) errno = error;
  return 0;
}
