#include "program_run.h"

#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

const std::string BUILD = VANTORIN_BINARY_DIR;

// Single quotes around everything, with embedded quotes closed and escaped,
// so a path is one argument whatever it holds.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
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
  std::string command;
  if (!setup.working_folder.empty()) command += "cd " + quote(setup.working_folder) + " && ";
  // Started first, in the background; the run's exit code is kept while it
  // is waited for.
  if (!setup.meanwhile.empty()) command += "( " + setup.meanwhile + " ) </dev/null >/dev/null 2>&1 & ";
  const std::string status_path = program_scratch("program-run", "status.txt");
  if (setup.output_closed) command += "{ ";
  command += "env";
  if (setup.no_display) command += " -u DISPLAY -u WAYLAND_DISPLAY";
  command += " SDL_VIDEODRIVER=" + quote(setup.video_driver) +
             " SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=" + quote(setup.audio_driver);
  for (const std::string& e : setup.env) command += " " + quote(e);
  if (setup.kill_after_seconds > 0) command += " timeout -s KILL " + std::to_string(setup.kill_after_seconds);
  // The run's own exit code, not timeout's, once the run has ended.
  if (setup.end_after_seconds > 0)
    command += " timeout --preserve-status -s TERM " + std::to_string(setup.end_after_seconds);
  if (setup.file_size_limit > 0) command += " prlimit --fsize=" + std::to_string(setup.file_size_limit);
  if (setup.unprivileged && geteuid() == 0) command += " setpriv --reuid=nobody --regid=nogroup --clear-groups";
  command += " " + quote(BUILD + "/vantorin");
  for (const std::string& a : args) command += " " + quote(a);
  if (setup.output_closed)
    command += " 2>&1; echo $? >" + quote(status_path) + "; } | head -c1 >/dev/null";
  else
    command += " >/dev/null 2>" + quote(err_path);
  if (!setup.meanwhile.empty()) command += "; status=$?; wait; exit $status";
  ProgramRun r;
  const int status = std::system(command.c_str());
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (setup.output_closed) {
    // The run's own exit code, not the pipe's.
    std::ifstream code(status_path);
    if (!(code >> r.exit_code)) r.exit_code = -1;
    std::remove(status_path.c_str());
  }
  std::ifstream in(err_path, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(err_path.c_str());
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
  return r;
}

std::string program_shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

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
