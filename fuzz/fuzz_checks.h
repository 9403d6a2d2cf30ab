// What the fuzz targets share: a check that names the rule it traps on, a
// text's bound, and a folder of its own for the targets that write files.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// Names the broken rule before the trap, so that a crash report says which.
#define require(condition) fuzz_require_at(condition, #condition, __FILE__, __LINE__)
inline void fuzz_require_at(bool condition, const char* text, const char* file, int line) {
  if (condition) return;
  std::fprintf(stderr, "%s:%d: %s does not hold\n", file, line, text);
  __builtin_trap();
}

inline bool fuzz_ends_within(const char* text, size_t capacity) {
  return std::memchr(text, '\0', capacity) != nullptr;
}

// Made at the first call and removed at exit. It lies in memory where it
// can: each write of a store or a save is made durable with fsync, which in
// memory costs nothing and on a disk would be most of each run.
inline const std::string& fuzz_work_folder(const char* name) {
  static std::string folder;
  if (folder.empty()) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const std::string root = fs::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0
                                 ? std::string("/dev/shm")
                                 : fs::temp_directory_path().string();
    std::string pattern = root + "/vantorin-fuzz-" + name + "-XXXXXX";
    require(mkdtemp(pattern.data()) != nullptr);
    folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    });
  }
  return folder;
}
