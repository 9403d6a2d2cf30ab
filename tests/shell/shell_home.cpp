/*
 * Gives each test a fresh directory under the system temp folder, with data and config subfolders,
 * and deletes the whole tree when the ShellHome goes. The helpers read and write whole files as
 * bytes, check whether a path is present and list one folder's entries with their contents.
 */
#include "shell_home.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

ShellHome::ShellHome() {
  root = (std::filesystem::temp_directory_path() / "vantorin-shell-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside root's own buffer, so root names the new directory; if it
  // fails, the process aborts.
  if (!mkdtemp(root.data())) std::abort();
  std::filesystem::create_directories(data());
  std::filesystem::create_directories(config());
}

ShellHome::~ShellHome() {
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::map<std::string, std::string> folder_snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error))
    entries[e.path().filename().string()] = e.is_directory() ? "<dir>" : read_text(e.path().string());
  return entries;
}
