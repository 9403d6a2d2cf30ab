#include "host/battery_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_checks.h"
#include "platform/file_replace.h"
#include "platform/mgba.h"
#include "platform/uninterrupted.h"

namespace {

// The library's file record, first, then the save. `data` never moves: the
// core keeps the pointer that `map` gave it for the whole run.
struct BatterySave {
  struct VFile d;
  uint8_t* data;     // BATTERY_SAVE_MAX bytes
  size_t size;       // bytes the save holds
  size_t offset;     // position of read and write
  uint8_t* on_disk;  // what the file held after the last write
  size_t on_disk_size;
  std::string path;
  BatterySaveStatus* status;  // the caller's, or null
  int unkept;                 // errno every write fails with: the file was refused
  bool failed;                // the latest write failed...
  uint64_t failed_print;      // ...with content of this fingerprint
  BatterySave* next;          // the next open save
};

// Every save open now, for a write that cannot wait for the core.
BatterySave* open_saves = nullptr;

BatterySave* save_of(struct VFile* vf) { return reinterpret_cast<BatterySave*>(vf); }

uint64_t fingerprint(const uint8_t* bytes, size_t size) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

void note_written(BatterySave* b, bool written, int error) {
  if (!b->status) return;
  b->status->unwritten = written ? 0 : 1;
  if (!written) b->status->error = error;
}

// Writes the save back when it differs from the file; 1 when the file now
// holds it. A save that cannot be written is told once: trying the same
// content again at the end of the run says nothing new.
bool write_back(BatterySave* b) {
  if (b->size == b->on_disk_size && std::memcmp(b->data, b->on_disk, b->size) == 0) {
    note_written(b, true, 0);
    return true;
  }
  if (b->unkept || !file_replace_write(b->path.c_str(), b->data, b->size)) {
    const int error = b->unkept ? b->unkept : errno;
    const uint64_t print = fingerprint(b->data, b->size);
    if (!b->failed || print != b->failed_print)
      std::fprintf(stderr, "Unable to write save '%s': %s\n", b->path.c_str(), file_error_text(error));
    b->failed = true;
    b->failed_print = print;
    note_written(b, false, error);
    return false;
  }
  std::memcpy(b->on_disk, b->data, b->size);
  b->on_disk_size = b->size;
  b->failed = false;
  note_written(b, true, 0);
  return true;
}

void free_save(BatterySave* b) {
  for (BatterySave** at = &open_saves; *at; at = &(*at)->next)
    if (*at == b) {
      *at = b->next;
      break;
    }
  std::free(b->data);
  std::free(b->on_disk);
  delete b;
}

bool save_close(struct VFile* vf) {
  BatterySave* b = save_of(vf);
  const bool written = write_back(b);
  free_save(b);
  return written;
}

off_t save_seek(struct VFile* vf, off_t offset, int whence) {
  BatterySave* b = save_of(vf);
  off_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off_t>(b->offset);
  if (whence == SEEK_END) base = static_cast<off_t>(b->size);
  const off_t position = base + offset;
  if (position < 0 || position > static_cast<off_t>(BATTERY_SAVE_MAX)) return -1;
  b->offset = static_cast<size_t>(position);
  return position;
}

ssize_t save_read(struct VFile* vf, void* buffer, size_t size) {
  BatterySave* b = save_of(vf);
  if (b->offset >= b->size) return 0;
  const size_t n = std::min(size, b->size - b->offset);
  std::memcpy(buffer, b->data + b->offset, n);
  b->offset += n;
  return static_cast<ssize_t>(n);
}

ssize_t save_readline(struct VFile* vf, char* buffer, size_t size) {
  if (size == 0) return 0;
  size_t n = 0;
  while (n + 1 < size && save_read(vf, buffer + n, 1) == 1) {
    if (buffer[n++] == '\n') break;
  }
  buffer[n] = '\0';
  return static_cast<ssize_t>(n);
}

// Past the end of the largest save nothing is stored: a short write.
ssize_t save_write(struct VFile* vf, const void* buffer, size_t size) {
  BatterySave* b = save_of(vf);
  if (b->offset > b->size) std::memset(b->data + b->size, 0, b->offset - b->size);
  const size_t n = std::min(size, BATTERY_SAVE_MAX - b->offset);
  std::memcpy(b->data + b->offset, buffer, n);
  b->offset += n;
  b->size = std::max(b->size, b->offset);
  return static_cast<ssize_t>(n);
}

void* save_map(struct VFile* vf, size_t size, int) { return size <= BATTERY_SAVE_MAX ? save_of(vf)->data : nullptr; }

void save_unmap(struct VFile*, void*, size_t) {}

void save_truncate(struct VFile* vf, size_t size) {
  BatterySave* b = save_of(vf);
  size = std::min(size, BATTERY_SAVE_MAX);
  if (size > b->size) std::memset(b->data + b->size, 0, size - b->size);
  b->size = size;
}

ssize_t save_size(struct VFile* vf) { return static_cast<ssize_t>(save_of(vf)->size); }

// The core flushes its save here once the game has stopped writing it for a
// moment, so a save the game made reaches the file within a fraction of a
// second, and survives the program being killed.
bool save_sync(struct VFile* vf, void*, size_t) { return write_back(save_of(vf)); }

bool read_all(int fd, uint8_t* out, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = platform_uninterrupted([&] { return read(fd, out + done, size - done); });
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

BatterySave* new_save(const char* path, BatterySaveStatus* status) {
  auto* b = new BatterySave{};
  b->d = {save_close, save_seek,  save_read,     save_readline, save_write,
          save_map,   save_unmap, save_truncate, save_size,     save_sync};
  b->path = path;
  b->status = status;
  b->data = static_cast<uint8_t*>(std::calloc(1, BATTERY_SAVE_MAX));
  b->on_disk = static_cast<uint8_t*>(std::calloc(1, BATTERY_SAVE_MAX));
  if (b->data && b->on_disk) {
    b->next = open_saves;
    open_saves = b;
    return b;
  }
  free_save(b);
  return nullptr;
}

struct VFile* refused(BatterySaveStatus* status, int error) {
  if (status) status->error = error;
  return nullptr;
}

}  // namespace

struct VFile* battery_save_open(const char* path, BatterySaveStatus* status) {
  if (status) *status = BatterySaveStatus{};
  if (!path) return refused(status, EINVAL);
  int error = 0;
  int fd = file_open_regular(path, O_RDWR | O_CREAT, &error);
  // Write-protected, or in a folder the program may not write: the game is
  // played from what the file holds (or from an empty save when there is
  // none), and its saves are reported as they fail.
  bool missing = false;
  if (fd < 0 && (error == EACCES || error == EPERM || error == EROFS)) {
    fd = file_open_regular(path, O_RDONLY, &error);
    missing = fd < 0 && error == ENOENT;
  }
  if (fd < 0 && !missing) return refused(status, error);
  const off_t length = fd < 0 ? 0 : lseek(fd, 0, SEEK_END);
  const bool fits = length >= 0 && static_cast<uint64_t>(length) <= BATTERY_SAVE_MAX;
  if (!fits) error = length < 0 ? errno : EFBIG;
  BatterySave* b = fits ? new_save(path, status) : nullptr;
  if (fits && !b) error = ENOMEM;
  if (b) {
    b->size = b->on_disk_size = static_cast<size_t>(length);
    errno = 0;
    if (fd >= 0 && !(lseek(fd, 0, SEEK_SET) == 0 && read_all(fd, b->data, b->size))) {
      error = errno ? errno : EIO;
      free_save(b);
      b = nullptr;
    }
  }
  if (fd >= 0) close(fd);
  if (!b) return refused(status, error);
  std::memcpy(b->on_disk, b->data, b->size);
  return &b->d;
}

struct VFile* battery_save_unkept(const char* path, int error, BatterySaveStatus* status) {
  if (status) *status = BatterySaveStatus{};
  if (!path) return nullptr;
  BatterySave* b = new_save(path, status);
  if (!b) return nullptr;
  b->unkept = error ? error : EIO;
  return &b->d;
}

void battery_save_write_all() {
  for (BatterySave* b = open_saves; b; b = b->next) write_back(b);
}
