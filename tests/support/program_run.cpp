#include "program_run.h"

#include <SDL2/SDL.h>
#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "test_child.h"
#include "test_signal.h"
#include "x11_harness.h"

namespace {

const std::string BUILD = VANTORIN_BINARY_DIR;
// How often a run is looked at while it goes on.
constexpr int RUN_POLL_MS = 50;

// Single quotes around everything, with embedded quotes closed and escaped,
// so a path is one argument whatever it holds.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts `sh -c command` with standard output and error on out_fd and
// err_fd (-1: /dev/null): its pid, or -1.
pid_t start_shell(const std::string& command, int out_fd = -1, int err_fd = -1, bool as_nobody = false) {
  return test_start({"/bin/sh", "-c", command}, {.out_fd = out_fd, .err_fd = err_fd, .as_nobody = as_nobody});
}

}  // namespace

std::string program_scratch(const std::string& group, const std::string& name) {
  return BUILD + "/" + group + "-" + std::to_string(getpid()) + "-" + name;
}

ProgramRun program_run(const std::vector<std::string>& args, const std::string& audio_driver) {
  ProgramRunSetup setup;
  setup.audio_driver = audio_driver;
  setup.kill_after_seconds = 0;
  return program_run(args, setup);
}

ProgramRun program_run(const std::vector<std::string>& args, const ProgramRunSetup& setup) {
  const std::string err_path = program_scratch("program-run", "stderr.txt");
  std::remove(err_path.c_str());
  const std::string folder = setup.working_folder.empty() ? std::string() : "cd " + quote(setup.working_folder) + " && ";
  std::string command = folder;
  // The shell becomes the run: no process stands between the test and the
  // run, so that the run ends with the test program, and asking the shell to
  // end asks the run. Its user is changed before the shell starts, since a
  // change of user after the test bound it would undo the binding.
  command += "exec env";
  if (setup.no_display) command += " -u DISPLAY -u WAYLAND_DISPLAY";
  command += " SDL_VIDEODRIVER=" + quote(setup.video_driver) +
             " SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=" + quote(setup.audio_driver);
  for (const std::string& e : setup.env) command += " " + quote(e);
  if (setup.file_size_limit > 0) command += " prlimit --fsize=" + std::to_string(setup.file_size_limit);
  command += " " + quote(BUILD + "/vantorin");
  for (const std::string& a : args) command += " " + quote(a);

  // Standard error goes to the file, or with standard output to a pipe that
  // is closed after one byte.
  int output[2] = {-1, -1};
  if (setup.output_closed && pipe2(output, O_CLOEXEC) != 0) return ProgramRun{};
  const int err_fd = setup.output_closed ? output[1] : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t run = start_shell(command, setup.output_closed ? output[1] : -1, err_fd, setup.unprivileged);
  if (err_fd >= 0) close(err_fd);
  const auto kill_at = std::chrono::steady_clock::now() + std::chrono::seconds(setup.kill_after_seconds);
  bool killed = false;
  // Waits a while, and closes the output pipe as soon as a byte came.
  auto wait_a_turn = [&] {
    pollfd readable{output[0], POLLIN, 0};
    if (poll(&readable, 1, RUN_POLL_MS) <= 0) return;  // a closed pipe (-1) is only waited over
    char byte;
    if (read(output[0], &byte, 1) >= 0) {
      close(output[0]);
      output[0] = -1;
    }
  };
  ProgramRun r;
  pid_t beside = -1;  // the meanwhile command while it runs
  bool beside_started = setup.meanwhile.empty();
  bool asked = false;
  int status = 0;
  while (run > 0) {
    const pid_t done = waitpid(run, &status, WNOHANG);
    if (done == run || (done < 0 && errno != EINTR)) break;
    if (setup.kill_after_seconds > 0 && !killed && std::chrono::steady_clock::now() >= kill_at) killed = test_signal(run, SIGKILL) == 1;
    if (beside_started && !setup.end_when) {
      // Nothing more to do than wait.
      wait_a_turn();
      continue;
    }
    const std::string err = file_text(err_path);
    if (!beside_started && (setup.meanwhile_after.empty() || program_printed(err, setup.meanwhile_after))) {
      beside = start_shell(folder + "( " + setup.meanwhile + " ) </dev/null >/dev/null 2>&1");
      beside_started = true;
    }
    if (beside > 0 && waitpid(beside, nullptr, WNOHANG) == beside) beside = -1;
    if (beside_started && beside <= 0 && setup.end_when && !asked && setup.end_when(err))
      asked = test_signal(run, SIGTERM) == 1;
    wait_a_turn();
  }
  if (beside > 0) waitpid(beside, nullptr, 0);
  r.exit_code = run <= 0                 ? -1
                : WIFEXITED(status)   ? WEXITSTATUS(status)
                : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                      : -1;
  if (output[0] >= 0) close(output[0]);
  r.err = file_text(err_path);
  std::remove(err_path.c_str());
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
  return r;
}

bool program_printed(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

std::string program_shell(const std::string& command, int timeout_ms) { return xtest_sh(command, timeout_ms); }

bool picture_load(const std::string& path, Picture* picture) {
  *picture = Picture{};
  SDL_Surface* file = SDL_LoadBMP(path.c_str());
  if (!file) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(file);
  if (!s) return false;
  picture->w = s->w;
  picture->h = s->h;
  picture->pixels.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  for (int y = 0; y < s->h; ++y)
    std::memcpy(picture->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w),
                static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch, static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  for (uint32_t& px : picture->pixels) px |= 0xff000000u;
  return true;
}
