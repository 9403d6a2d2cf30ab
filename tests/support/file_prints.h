// What a folder holds, entry by entry, so a test can tell that a run left
// the user's files byte-identical: each file by its size, a checksum of its
// bytes and its mode; a link by where it points; a pipe and a folder by kind.
#pragma once

#include <map>
#include <string>

// The whole content of a file; empty when it cannot be read.
std::string file_bytes(const std::string& path);

// The print of one entry (a link is not followed).
std::string file_print(const std::string& path);
// The print file_print gives a regular file of these bytes and mode bits.
std::string file_print_of(const std::string& bytes, unsigned mode);

// Every entry under `folder`, by its path relative to it; links to folders
// are noted, not followed.
std::map<std::string, std::string> folder_prints(const std::string& folder);

// A folder of the build tree for one test's files, open to every user (so an
// unprivileged run can use it) and removed with its content at the end.
struct RunFolder {
  std::string path;  // empty when it could not be made

  explicit RunFolder(const std::string& prefix);
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
};
