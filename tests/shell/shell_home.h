// A temporary home for one test: its own data and configuration folders,
// removed with everything in them when the test ends.
#pragma once

#include <map>
#include <string>

struct ShellHome {
  std::string root;

  ShellHome();
  ~ShellHome();
  ShellHome(const ShellHome&) = delete;
  ShellHome& operator=(const ShellHome&) = delete;

  std::string data() const { return root + "/data"; }
  std::string config() const { return root + "/config"; }
  std::string path(const std::string& name) const { return root + "/" + name; }
};

std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);
bool exists(const std::string& path);
// Every entry under a folder: file name -> content, "<dir>" for folders.
std::map<std::string, std::string> folder_snapshot(const std::string& folder);
