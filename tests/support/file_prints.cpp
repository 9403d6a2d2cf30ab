/*
 * Builds short text prints of folder entries, so a test can compare a folder before and after a
 * run, and owns a scratch folder for one test. folder_prints walks a tree and calls file_print for
 * each entry. file_print sorts entries by kind without following links, and hands a regular file's
 * bytes to file_print_of, which formats the size, a checksum and the low mode bits. RunFolder
 * makes its folder in the constructor and removes it, with everything inside, in the destructor.
 */
#include "file_prints.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Files this large are printed by size and time: reading them would take
// longer than the run that left them.
constexpr uintmax_t HASHED_SIZE_MAX = 64u << 20;
// Keeps the permission, setuid, setgid and sticky bits and drops st_mode's file-type bits.
constexpr unsigned MODE_BITS = 07777;

// Each byte is xored into the hash and then multiplied, so both the content and the order of the
// bytes change the result.
uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

}  // namespace

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string file_print_of(const std::string& bytes, unsigned mode) {
  return "file of " + std::to_string(bytes.size()) + " bytes, checksum " + std::to_string(fnv1a(bytes)) + " mode " +
         std::to_string(mode & MODE_BITS);
}

std::string file_print(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (fs::is_symlink(st)) return "link to " + fs::read_symlink(path, ec).string();
  if (fs::is_fifo(st)) return "pipe";
  if (fs::is_directory(st)) return "folder";
  struct stat info {};
  stat(path.c_str(), &info);
  const uintmax_t size = fs::file_size(path, ec);
  // Above the limit the print uses the modification second instead of a checksum, so a change
  // inside a large file that keeps its size and time does not show.
  if (size > HASHED_SIZE_MAX)
    return "file of " + std::to_string(size) + " bytes, changed at " + std::to_string(info.st_mtim.tv_sec) +
           " mode " + std::to_string(info.st_mode & MODE_BITS);
  return file_print_of(file_bytes(path), info.st_mode);
}

std::map<std::string, std::string> folder_prints(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    out[e.path().lexically_relative(folder).string()] = file_print(e.path().string());
  return out;
}

RunFolder::RunFolder(const std::string& prefix) {
  std::string pattern = std::string(VANTORIN_BINARY_DIR) + "/" + prefix + "-XXXXXX";
  // mkdtemp replaces the six X characters in place; on failure path stays empty and the destructor
  // removes nothing.
  if (!mkdtemp(pattern.data())) return;
  path = pattern;
  fs::permissions(path, fs::perms::all);
}

RunFolder::~RunFolder() {
  std::error_code ec;
  if (!path.empty()) fs::remove_all(path, ec);
}
