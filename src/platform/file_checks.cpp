#include "platform/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gba_cartridge.h"
#include "platform/mgba.h"
#include "platform/uninterrupted.h"

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int LINK_DEPTH_MAX = 40;
// What is read at a time past the size the file had when opened (a file that
// grows while it is read).
constexpr size_t GROWTH_CHUNK = 1u << 16;

std::string normal_absolute(const char* path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return path;
  return p.lexically_normal().string();
}

// The name a write to a missing file would finally create: its links
// followed (a dangling link creates its target), then the folders that exist
// resolved as the kernel resolves them, so "link-to-folder/.." is the
// folder's real parent and not the folder that holds the link.
std::string missing_file_name(const char* path) {
  char resolved[FILE_PATH_MAX];
  const char* name = file_resolve_links(path, resolved, sizeof resolved) ? resolved : path;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
  if (ec) return normal_absolute(name);
  const std::filesystem::path real = std::filesystem::weakly_canonical(absolute, ec);
  return ec ? normal_absolute(name) : real.string();
}

// Reads `fd` to its end into `file`, which holds as many bytes as the file
// had when opened: straight into the memory the core plays from while
// those last, so a file cut meanwhile is taken as long as it now is; then
// whatever the file grew by meanwhile, appended through a small buffer, up
// to `size_max`. 0 with `*total` the bytes read, or the error (EFBIG with
// `*total` the bytes the file was seen to hold).
int read_rest(int fd, struct VFile* file, size_t size_max, size_t* total) {
  *total = 0;
  const size_t held = static_cast<size_t>(file->size(file));
  auto* memory = held ? static_cast<uint8_t*>(file->map(file, held, MAP_WRITE)) : nullptr;
  if (held && !memory) return ENOMEM;
  while (*total < held) {
    const ssize_t n = platform_uninterrupted([&] { return read(fd, memory + *total, held - *total); });
    if (n < 0) return errno;
    if (n == 0) return 0;
    *total += static_cast<size_t>(n);
  }
  std::array<uint8_t, GROWTH_CHUNK> growth;
  for (;;) {
    const ssize_t n = platform_uninterrupted([&] { return read(fd, growth.data(), growth.size()); });
    if (n < 0) return errno;
    if (n == 0) return 0;
    const size_t got = static_cast<size_t>(n);
    if (*total + got > size_max) {
      *total += got;
      return EFBIG;
    }
    if (file->seek(file, static_cast<off_t>(*total), SEEK_SET) < 0 || file->write(file, growth.data(), got) != n)
      return ENOMEM;
    *total += got;
  }
}

}  // namespace

int file_open_regular(const char* path, int flags, int* error) {
  *error = 0;
  // Non-blocking so that a pipe with no writer cannot hold the open; the
  // mode is put back once the file is known to be regular.
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : FILE_ERROR_NOT_REGULAR;
    close(fd);
    return -1;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    *error = errno;
    close(fd);
    return -1;
  }
  return fd;
}

struct VFile* file_open_reading(const char* path, int* error) {
  const int fd = file_open_regular(path, O_RDONLY, error);
  if (fd < 0) return nullptr;
  struct VFile* file = VFileFromFD(fd);
  if (!file) {
    *error = EIO;
    close(fd);
  }
  return file;
}

struct VFile* file_read_whole(const char* path, size_t size_max, int* error, uint64_t* size) {
  if (size) *size = 0;
  const int fd = file_open_regular(path, O_RDONLY, error);
  if (fd < 0) return nullptr;
  struct stat st {};
  struct VFile* file = nullptr;
  if (fstat(fd, &st) != 0) {
    *error = errno;
  } else if (static_cast<uint64_t>(st.st_size) > size_max) {
    *error = EFBIG;
    if (size) *size = static_cast<uint64_t>(st.st_size);
  } else if (!(file = VFileMemChunk(nullptr, static_cast<size_t>(st.st_size)))) {
    *error = ENOMEM;
  }
  if (file) {
    size_t total = 0;
    const int failure = read_rest(fd, file, size_max, &total);
    if (failure) {
      *error = failure;
      if (size && failure == EFBIG) *size = total;
      file->close(file);
      file = nullptr;
    } else {
      file->truncate(file, total);
      file->seek(file, 0, SEEK_SET);
    }
  }
  close(fd);
  return file;
}

const char* file_error_text(int error) {
  return error == FILE_ERROR_NOT_REGULAR ? "Not a regular file" : std::strerror(error);
}

std::string file_rom_refusal_text(const char* rom, int error, uint64_t size) {
  std::string text = std::string("Unable to load ROM '") + rom + "': ";
  if (error != EFBIG) return text + file_error_text(error);
  return text + "the file is " + std::to_string(size) + " bytes, larger than a GBA ROM can be (" +
         std::to_string(GBA_ROM_SPACE >> 20) + " MiB, " + std::to_string(GBA_ROM_SPACE) + " bytes)";
}

int file_resolve_links(const char* path, char* out, size_t out_size) {
  std::string current = path;
  for (int depth = 0;; ++depth) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (depth == LINK_DEPTH_MAX) {
      errno = ELOOP;
      return 0;
    }
    char link[FILE_PATH_MAX];
    const ssize_t n = readlink(current.c_str(), link, sizeof link - 1);
    if (n < 0) return 0;
    link[n] = '\0';
    if (link[0] == '/') {
      current = link;
    } else {
      const size_t slash = current.rfind('/');
      current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + link;
    }
  }
  if (current.size() >= out_size) {
    errno = ENAMETOOLONG;
    return 0;
  }
  std::memcpy(out, current.c_str(), current.size() + 1);
  return 1;
}

int file_same(const char* a, const char* b) {
  struct stat sa {}, sb {};
  const bool a_exists = stat(a, &sa) == 0, b_exists = stat(b, &sb) == 0;
  if (a_exists && b_exists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (a_exists != b_exists) return 0;
  return missing_file_name(a) == missing_file_name(b);
}
