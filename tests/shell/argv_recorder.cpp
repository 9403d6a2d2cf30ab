// Started by the spawn tests in place of the program: writes what it was
// started with (its arguments, its open descriptors and whether it leads a
// session of its own) to the file named by VANTORIN_RECORD.
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("VANTORIN_RECORD");
  if (!out) return 2;
  std::string record;
  for (int i = 0; i < argc; ++i) record += std::string("arg:") + argv[i] + "\n";
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return 3;
  for (dirent* e; (e = readdir(fds));) {
    if (e->d_name[0] == '.' || std::atoi(e->d_name) == dirfd(fds)) continue;
    char target[PATH_MAX] = {};
    if (readlinkat(dirfd(fds), e->d_name, target, sizeof target - 1) < 0) target[0] = '?';
    record += std::string("fd:") + e->d_name + ":" + target + "\n";
  }
  closedir(fds);
  record += std::string("session_leader:") + (getsid(0) == getpid() ? "1" : "0") + "\n";
  // Written aside and renamed, so the test never reads half a record.
  const std::string partial = std::string(out) + ".partial";
  FILE* f = std::fopen(partial.c_str(), "w");
  if (!f) return 4;
  std::fputs(record.c_str(), f);
  std::fclose(f);
  return std::rename(partial.c_str(), out) == 0 ? 0 : 5;
}
