#include "program_run.h"

#include <SDL2/SDL.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "test_signal.h"
#include "x11_harness.h"

extern char** environ;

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

// Starts `sh -c command`: its pid, or -1.
pid_t start_shell(const std::string& command) {
  std::string shell = "/bin/sh", flag = "-c", text = command;
  char* argv[] = {shell.data(), flag.data(), text.data(), nullptr};
  pid_t pid = -1;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0 ? pid : -1;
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
  const std::string status_path = program_scratch("program-run", "status.txt");
  // The shell becomes the run (or the timeout that holds it, which hands a
  // SIGTERM on), so that asking the shell to end asks the run.
  command += setup.output_closed ? "{ " : "exec ";
  command += "env";
  if (setup.no_display) command += " -u DISPLAY -u WAYLAND_DISPLAY";
  command += " SDL_VIDEODRIVER=" + quote(setup.video_driver) +
             " SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=" + quote(setup.audio_driver);
  for (const std::string& e : setup.env) command += " " + quote(e);
  if (setup.kill_after_seconds > 0) command += " timeout -s KILL " + std::to_string(setup.kill_after_seconds);
  if (setup.file_size_limit > 0) command += " prlimit --fsize=" + std::to_string(setup.file_size_limit);
  if (setup.unprivileged && geteuid() == 0) command += " setpriv --reuid=nobody --regid=nogroup --clear-groups";
  command += " " + quote(BUILD + "/vantorin");
  for (const std::string& a : args) command += " " + quote(a);
  if (setup.output_closed)
    command += " 2>&1; echo $? >" + quote(status_path) + "; } | head -c1 >/dev/null";
  else
    command += " >/dev/null 2>" + quote(err_path);

  ProgramRun r;
  const pid_t run = start_shell(command);
  pid_t beside = -1;  // the meanwhile command while it runs
  bool beside_started = setup.meanwhile.empty();
  bool asked = false;
  int status = 0;
  while (run > 0) {
    const pid_t done = waitpid(run, &status, WNOHANG);
    if (done == run || (done < 0 && errno != EINTR)) break;
    if (beside_started && !setup.end_when) {
      // Nothing more to do than wait.
      poll(nullptr, 0, RUN_POLL_MS);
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
    poll(nullptr, 0, RUN_POLL_MS);
  }
  if (beside > 0) waitpid(beside, nullptr, 0);
  r.exit_code = run <= 0                 ? -1
                : WIFEXITED(status)   ? WEXITSTATUS(status)
                : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                      : -1;
  if (setup.output_closed) {
    // The run's own exit code, not the pipe's.
    std::ifstream code(status_path);
    if (!(code >> r.exit_code)) r.exit_code = -1;
    std::remove(status_path.c_str());
  }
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
