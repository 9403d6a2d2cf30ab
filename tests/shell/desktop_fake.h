// A recording stand-in for the desktop services: boxes are noted instead of
// shown, and a test chooses what spawning, choosing a file and the program
// path do. Installed for the life of a DesktopFake.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop.h"

struct BoxCall {
  std::string title;
  std::string text;
  PlatformBoxIcon icon;
  bool owned;
};

struct DesktopFake {
  std::vector<BoxCall> boxes;
  std::vector<std::vector<std::string>> spawned;  // argv of every spawn asked for
  bool spawn_real = false;     // pass spawns through to the system
  pid_t spawn_result = 4242;   // what a recorded spawn returns
  bool pick_real = false;      // run the real chooser
  bool box_real = false;       // show boxes and questions through the system (noted all the same)
  PlatformPickResult pick_result = PLATFORM_PICK_CANCELLED;
  std::string pick_path;
  std::string executable = "/opt/vantorin/vantorin";  // empty: no path
  std::vector<BoxCall> questions;  // Yes/No questions asked
  bool answer_yes = false;
  std::vector<std::vector<std::string>> picks;  // the command line of every chooser run
  std::function<void()> on_box;  // runs as each box is shown, when set

  DesktopFake();
  ~DesktopFake();
  DesktopFake(const DesktopFake&) = delete;
  DesktopFake& operator=(const DesktopFake&) = delete;
};
