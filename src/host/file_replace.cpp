#include "host/file_replace.h"

#include <unistd.h>

#include <cstdio>

#include "platform/mgba.h"

namespace {

// Every extra-data chunk the library knows: screenshot, save data, RTC, ...
constexpr int STATE_FLAGS_ALL = 31;

}  // namespace

struct VFile* file_replace_begin(const char* path, char* temp_path, unsigned temp_size) {
  if (!path || !temp_path || temp_size == 0) return nullptr;
  temp_path[0] = '\0';
  int n = std::snprintf(temp_path, temp_size, "%s.tmp-%ld", path, static_cast<long>(getpid()));
  if (n < 0 || static_cast<unsigned>(n) >= temp_size) {
    temp_path[0] = '\0';
    return nullptr;
  }
  struct VFile* file = VFileOpen(temp_path, MGBA_OPEN_RW_CREATE_TRUNC);
  if (!file) temp_path[0] = '\0';
  return file;
}

int file_replace_finish(struct VFile* file, const char* temp_path, const char* path, int ok) {
  if (!file) return 0;
  // The library's close reports nothing, so flush first and treat a failed
  // flush as a failed write.
  if (file->sync && !file->sync(file, nullptr, 0)) ok = 0;
  file->close(file);
  if (ok && std::rename(temp_path, path) == 0) return 1;
  std::remove(temp_path);
  return 0;
}

int state_write_named(struct mCore* core, const char* path) {
  if (!core) return 0;
  char temp[4096];
  struct VFile* file = file_replace_begin(path, temp, sizeof temp);
  if (!file) return 0;
  int ok = mCoreSaveStateNamed(core, file, STATE_FLAGS_ALL) ? 1 : 0;
  return file_replace_finish(file, temp, path, ok);
}
