#include "host/state_files.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/file_checks.h"
#include "platform/file_replace.h"
#include "platform/mgba.h"

#include <mgba-util/memory.h>

int state_generation = 0;

namespace {

constexpr std::array<uint8_t, 8> PNG_SIGNATURE = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// A longer chunk is taken for a damaged file rather than allocated.
constexpr uint32_t STATE_CHUNK_MAX = 0x1000000;
// The largest file taken for a state: the longest "gbAs" chunk and room for
// the picture and extra-data chunks the library writes around it (a few
// hundred KiB at most).
constexpr uint64_t STATE_FILE_MAX = STATE_CHUNK_MAX + 0x400000;
constexpr std::string_view STATE_CHUNK_TYPE = "gbAs";
constexpr size_t CHUNK_HEADER_SIZE = 8;
constexpr size_t CHUNK_CRC_SIZE = 4;
// Why a file that was read is no state to load: the core refused it (a state
// of another game or another core), it is cut short or damaged, or it is far
// larger than any state.
constexpr const char* STATE_TEXT_REFUSED = "Not a saved state of this game, or damaged";

uint32_t read_be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// The library's named load restores the file's save data (written back to
// the battery file) and RTC even when the core refuses the state itself, so
// another game's state would overwrite this game's battery save. The raw
// state is therefore tried on its own first; only an accepted state is then
// loaded again with its extra data.
int load_named_checked(struct mCore* core, struct VFile* file) {
  struct mStateExtdata extdata;
  mStateExtdataInit(&extdata);
  file->seek(file, 0, SEEK_SET);
  void* raw = mCoreExtractState(core, file, &extdata);
  mStateExtdataDeinit(&extdata);
  if (!raw) return 0;
  bool accepted = core->loadState(core, raw);
  mappedMemoryFree(raw, core->stateSize(core));
  if (!accepted) return 0;
  file->seek(file, 0, SEEK_SET);
  return mCoreLoadStateNamed(core, file, STATE_FLAGS_ALL) ? 1 : 0;
}

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The PNG fallback over the file the named load just tried: the whole file
// is read, which the size check before it keeps bounded.
int load_png_fallback(struct mCore* core, struct VFile* file) {
  const ssize_t file_size = file->size(file);
  const size_t state_size = core->stateSize(core);
  if (file_size <= 0 || state_size == 0 || file->seek(file, 0, SEEK_SET) != 0) return 0;
  const size_t length = static_cast<size_t>(file_size);
  std::unique_ptr<uint8_t, FreeDeleter> bytes(static_cast<uint8_t*>(std::malloc(length)));
  std::unique_ptr<uint8_t, FreeDeleter> state(static_cast<uint8_t*>(std::malloc(state_size)));
  if (!bytes || !state) return 0;
  for (size_t done = 0; done < length;) {
    const ssize_t n = file->read(file, bytes.get() + done, length - done);
    if (n <= 0) return 0;
    done += static_cast<size_t>(n);
  }
  if (!state_png_extract({bytes.get(), length}, {state.get(), state_size})) return 0;
  return core->loadState(core, state.get()) ? 1 : 0;
}

}  // namespace

int state_png_extract(std::span<const uint8_t> file, std::span<uint8_t> state) {
  std::fill(state.begin(), state.end(), 0);
  if (state.empty() || file.size() < PNG_SIGNATURE.size() ||
      !std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), file.begin()))
    return 0;
  size_t pos = PNG_SIGNATURE.size();
  uint32_t length = 0;
  for (;;) {
    if (pos > file.size() || file.size() - pos < CHUNK_HEADER_SIZE) return 0;
    length = read_be32(&file[pos]);
    std::string_view type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
    pos += CHUNK_HEADER_SIZE;
    if (length > STATE_CHUNK_MAX) return 0;
    if (type == STATE_CHUNK_TYPE) break;
    // The CRC is never checked: the raw state carries its own checks.
    pos += static_cast<size_t>(length) + CHUNK_CRC_SIZE;
  }
  if (pos > file.size() || file.size() - pos < length) return 0;
  uLongf inflated = state.size();
  int rc = uncompress(state.data(), &inflated, &file[pos], length);
  if (rc != Z_OK || inflated != state.size()) {
    std::fill(state.begin(), state.end(), 0);
    return 0;
  }
  return 1;
}

int state_save_file(struct mCore* core, const char* path) {
  if (core && path && state_write_named(core, path)) {
    std::fprintf(stderr, "Saved state: %s\n", path);
    return 1;
  }
  const int error = core && path ? errno : EINVAL;
  std::fprintf(stderr, "Unable to save state: %s: %s\n", path ? path : "", file_error_text(error));
  return 0;
}

int state_load_file(struct mCore* core, const char* path, const char** reason) {
  const char* ignored = nullptr;
  if (!reason) reason = &ignored;
  *reason = STATE_TEXT_REFUSED;
  if (!core || !path) return 0;
  int error = 0;
  struct VFile* file = file_open_reading(path, &error);
  if (!file) {
    *reason = file_error_text(error);
    std::fprintf(stderr, "Unable to open state '%s': %s\n", path, *reason);
    return 0;
  }
  int result = 0;
  const ssize_t size = file->size(file);
  // Nothing larger can be a state: refused before any of it is read.
  if (size >= 0 && static_cast<uint64_t>(size) <= STATE_FILE_MAX) {
    result = load_named_checked(core, file);
    if (!result) {
      result = load_png_fallback(core, file);
      if (result) std::fprintf(stderr, "Loaded compatible gbAs core payload from '%s'\n", path);
    }
  }
  file->close(file);
  if (!result) std::fprintf(stderr, "Unable to load mGBA state '%s'\n", path);
  return result;
}

int state_load_announced(struct mCore* core, const char* path) {
  int result = state_load_file(core, path);
  if (result) {
    ++state_generation;
    std::fprintf(stderr, "Loaded state: %s\n", path);
  }
  return result;
}
