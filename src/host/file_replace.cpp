/*
 * Writes files by replacement. file_replace_begin opens a temporary file named from the target and
 * the process id, and the caller writes into it. file_replace_finish then flushes, closes and
 * renames it over the target, or removes it on any failure so the target is left as it was.
 * state_write_named uses this pair to save an emulator state, sending the writes through a wrapper
 * VFile that records short writes so they count as failure.
 */
#include "host/file_replace.h"

#include <unistd.h>

#include <cstdio>

#include "platform/mgba.h"

namespace {


// The library's PNG writer ignores failed writes and still reports a saved
// state, which would let a cut-short file replace a good one. Writes go
// through this wrapper, which remembers any short write.
struct CheckedFile {
  // d must stay the first member: the library receives &d, and checked() casts that pointer back
  // to the whole CheckedFile.
  struct VFile d;
  struct VFile* inner;
  bool failed;
};

CheckedFile* checked(struct VFile* vf) { return reinterpret_cast<CheckedFile*>(vf); }
// Does nothing, because file_replace_finish closes the inner file itself after flushing it.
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
  // A negative result or fewer bytes than asked marks the whole save as failed, even though the
  // short count is still passed on to the caller.
  if (n < 0 || static_cast<size_t>(n) != size) checked(vf)->failed = true;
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

}  // namespace

struct VFile* file_replace_begin(const char* path, char* temp_path, unsigned temp_size) {
  if (!path || !temp_path || temp_size == 0) return nullptr;
  temp_path[0] = '\0';
  // For example, "map.ss" in process 4242 becomes "map.ss.tmp-4242", in the target's own
  // directory; a name that does not fit the buffer fails instead of being truncated.
  int n = std::snprintf(temp_path, temp_size, "%s.tmp-%ld", path, static_cast<long>(getpid()));
  if (n < 0 || static_cast<unsigned>(n) >= temp_size) {
    temp_path[0] = '\0';
    return nullptr;
  }
  struct VFile* file = VFileOpen(temp_path, MGBA_OPEN_RW_CREATE_TRUNC);
  // temp_path is emptied on every failure, so a caller never holds the name of a file that was not
  // created.
  if (!file) temp_path[0] = '\0';
  return file;
}

int file_replace_finish(struct VFile* file, const char* temp_path, const char* path, int ok) {
  if (!file) return 0;
  // The library's close reports nothing, so flush first and treat a failed
  // flush as a failed write.
  if (file->sync && !file->sync(file, nullptr, 0)) ok = 0;
  file->close(file);
  // The rename happens only when every write and the flush succeeded; otherwise the temporary file
  // is removed and the target is not touched.
  if (ok && std::rename(temp_path, path) == 0) return 1;
  std::remove(temp_path);
  return 0;
}

int state_write_named(struct mCore* core, const char* path) {
  if (!core) return 0;
  // Holds the temporary name, so targets whose name plus suffix reach 4096 bytes cannot be
  // written.
  char temp[4096];
  struct VFile* file = file_replace_begin(path, temp, sizeof temp);
  if (!file) return 0;
  CheckedFile guard = {{checked_close, checked_seek, checked_read, checked_readline, checked_write, checked_map,
                        checked_unmap, checked_truncate, checked_size, checked_sync},
                       file,
                       false};
  // The state counts as saved only if the library reports success and no write through the wrapper
  // came up short.
  int ok = mCoreSaveStateNamed(core, &guard.d, STATE_FLAGS_ALL) && !guard.failed ? 1 : 0;
  return file_replace_finish(file, temp, path, ok);
}
