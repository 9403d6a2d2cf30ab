#include "host/battery_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/file_checks.h"
#include "host/file_replace.h"
#include "platform/mgba.h"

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
};

BatterySave* save_of(struct VFile* vf) { return reinterpret_cast<BatterySave*>(vf); }

// Writes the save back when it differs from the file; 1 when the file now
// holds it.
bool write_back(BatterySave* b) {
  if (b->size == b->on_disk_size && std::memcmp(b->data, b->on_disk, b->size) == 0) return true;
  if (!file_replace_write(b->path.c_str(), b->data, b->size)) {
    std::fprintf(stderr, "Unable to write save '%s': %s\n", b->path.c_str(), std::strerror(errno));
    return false;
  }
  std::memcpy(b->on_disk, b->data, b->size);
  b->on_disk_size = b->size;
  return true;
}

void free_save(BatterySave* b) {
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
    const ssize_t n = read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

struct VFile* battery_save_open(const char* path) {
  if (!path) return nullptr;
  int error = 0;
  const int fd = file_open_regular(path, O_RDWR | O_CREAT, &error);
  if (fd < 0) return nullptr;
  const off_t length = lseek(fd, 0, SEEK_END);
  auto* b = new BatterySave{};
  b->d = {save_close, save_seek,  save_read,     save_readline, save_write,
          save_map,   save_unmap, save_truncate, save_size,     save_sync};
  b->path = path;
  b->data = static_cast<uint8_t*>(std::calloc(1, BATTERY_SAVE_MAX));
  b->on_disk = static_cast<uint8_t*>(std::calloc(1, BATTERY_SAVE_MAX));
  const bool fits = length >= 0 && static_cast<uint64_t>(length) <= BATTERY_SAVE_MAX;
  b->size = b->on_disk_size = fits ? static_cast<size_t>(length) : 0;
  const bool ok = fits && b->data && b->on_disk && lseek(fd, 0, SEEK_SET) == 0 && read_all(fd, b->data, b->size);
  close(fd);
  if (!ok) {
    free_save(b);
    return nullptr;
  }
  std::memcpy(b->on_disk, b->data, b->size);
  return &b->d;
}
