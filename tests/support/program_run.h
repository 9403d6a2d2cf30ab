// Whole runs of the built program on SDL's headless drivers, and the BMP
// pictures they write read back as canvas pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ProgramRun {
  int exit_code = -1;
  std::string err;                 // everything the run printed on standard error
  std::vector<std::string> lines;  // the same, line by line

  bool has(const std::string& text) const { return err.find(text) != std::string::npos; }
};

// A path in the build folder that no other test process uses:
// <build>/<group>-<pid>-<name>.
std::string program_scratch(const std::string& group, const std::string& name);

// Runs build/vantorin with `args` (each passed as one argument, never through
// a shell's word splitting) and waits for it.
ProgramRun program_run(const std::vector<std::string>& args, const std::string& audio_driver = "dummy");

// How a run is started beyond its arguments.
struct ProgramRunSetup {
  std::string audio_driver = "dummy";
  std::string video_driver = "dummy";  // "x11" for a run on the test's X server
  long file_size_limit = 0;  // bytes any file the run writes may reach; 0: no limit
  bool unprivileged = false;  // run as the user "nobody" when the test runs as root
  int kill_after_seconds = 60;  // a run that hangs is killed (exit code 137)
  std::vector<std::string> env;  // NAME=value entries set for the run
  bool no_display = false;       // DISPLAY and WAYLAND_DISPLAY removed: boxes cannot be shown
  std::string working_folder;    // where the run starts; empty: the test's own
  // A shell command run beside the program, in the working folder, once the
  // run has printed the line `meanwhile_after` on standard error (at once
  // when empty).
  std::string meanwhile;
  std::string meanwhile_after;
  // Asked, while the run goes on and once `meanwhile` has ended, with what
  // the run has printed on standard error so far: once it answers true, the
  // run is asked to end (SIGTERM, as a closed window asks). It may act on
  // the run meanwhile (press its keys). Empty: the run ends by itself.
  // Not with output_closed.
  std::function<bool(const std::string& err)> end_when;
  bool output_closed = false;    // standard error and output go to a pipe whose reader ends after one byte
};

// Whether `text` holds `line` as a whole line.
bool program_printed(const std::string& text, const std::string& line);
ProgramRun program_run(const std::vector<std::string>& args, const ProgramRunSetup& setup);

// Runs a shell command and returns what it printed, without the trailing
// newlines and blanks (xdotool's window ids, say). A command still running
// after timeout_ms is killed with every process of its group, as a run that
// hangs is.
constexpr int PROGRAM_SHELL_MS = 60000;
std::string program_shell(const std::string& command, int timeout_ms = PROGRAM_SHELL_MS);

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;  // canvas order (bytes R, G, B, A), top row first, alpha forced opaque

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + x]; }
};

// Reads a BMP capture through SDL. Captures are opaque, so the file's alpha
// byte is not what tests compare: every pixel comes back with alpha 0xff.
bool picture_load(const std::string& path, Picture* picture);
