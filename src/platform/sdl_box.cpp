#include "sdl_box.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dialog_run.h"
#include "platform/dialog_owner.h"

namespace {

// The process of this program that shows SDL's own box: SDL's X11 box
// waits without any loop of ours, so it is shown by a process that a quit
// request can end as it ends zenity.
constexpr const char* SDL_BOX_ROLE = "--sdl-message-box";
enum { SDL_BOX_ARGC = 6, SDL_BOX_EXIT_YES = 0, SDL_BOX_EXIT_NO = 1, SDL_BOX_EXIT_UNSHOWN = 2 };
// Set once this program's entry takes the role above: a process that does
// not (a test program) shows SDL's box itself.
int sdl_box_role_known = 0;

// SDL's own box in this process. SDL waits for it without any loop of ours,
// and shows it without an owner, which it cannot always do on X11.
BoxOutcome sdl_box_here(Uint32 flags, const char* title, const char* text, int question) {
  enum { ANSWER_NO = 0, ANSWER_YES = 1 };
  const SDL_MessageBoxButtonData yes_no[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ANSWER_YES, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_NO, "No"},
  };
  const SDL_MessageBoxButtonData ok[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_YES, "OK"}};
  const SDL_MessageBoxData box = {flags,  nullptr, title, text, question ? 2 : 1, question ? yes_no : ok,
                                  nullptr};
  // Where no X server answers, SDL goes on to run zenity itself, which has
  // just failed here, and takes its cancel for an answer.
  if (!platform_dialog_display_reachable()) return BOX_UNSHOWN;
  int answer = ANSWER_NO;
  if (SDL_ShowMessageBox(&box, &answer) != 0) return BOX_UNSHOWN;
  return answer == ANSWER_YES ? BOX_ANSWERED_YES : BOX_ANSWERED_NO;
}

// The box process's group, which it leads (platform_sdl_box_role sets it
// only after checking so), never the program's; 0 until then.
volatile sig_atomic_t box_group = 0;

// The box process's own end takes SDL's forked box with it. Only a group
// above 1 is signalled: 0 would be whatever group this process is in, and
// -1 or 1 every process.
void end_box_group(int) {
  if (box_group > 1) kill(-static_cast<pid_t>(box_group), SIGKILL);
}

}  // namespace

BoxOutcome platform_sdl_box(SDL_Window* owner, Uint32 flags, const char* title, const char* text, int question,
                            PlatformWaitTurn turn, void* context) {
  char program[4096];
  if (!sdl_box_role_known || !platform_desktop_system()->executable_path(program, sizeof program))
    return sdl_box_here(flags, title, text, question);
  const std::string flags_arg = std::to_string(flags);
  const std::string parent_arg = std::to_string(getpid());
  const char* argv[] = {program,     SDL_BOX_ROLE,      flags_arg.c_str(), question ? "1" : "0", parent_arg.c_str(),
                        title ? title : "", text ? text : "", nullptr};
  DialogRun run;
  // SDL's box window names neither its process nor an owner: it is known
  // by its title, and kept over the owner from here.
  const DialogEnd end =
      platform_run_dialog(argv, {platform_dialog_owner_window(owner), title ? title : ""}, turn, context, &run);
  if (end == DIALOG_NOT_STARTED) return sdl_box_here(flags, title, text, question);
  if (end == DIALOG_STOPPED) return BOX_ANSWERED_NO;
  if (!WIFEXITED(run.status)) return BOX_UNSHOWN;
  switch (WEXITSTATUS(run.status)) {
    case SDL_BOX_EXIT_YES:
      return BOX_ANSWERED_YES;
    case SDL_BOX_EXIT_NO:
      return BOX_ANSWERED_NO;
    default:
      return BOX_UNSHOWN;
  }
}

int platform_sdl_box_role(int argc, char** argv, int* exit_code) {
  sdl_box_role_known = 1;
  if (argc != SDL_BOX_ARGC + 1 || std::strcmp(argv[1], SDL_BOX_ROLE) != 0) return 0;
  // Ends with the program that asked for it, whichever way that ends.
  const pid_t parent = static_cast<pid_t>(std::strtol(argv[4], nullptr, 10));
  // The program starts its box in a session of its own; started any other
  // way, its end must not take the caller's process group with it.
  if (getpgrp() != getpid() || getpid() <= 1) {
    *exit_code = SDL_BOX_EXIT_UNSHOWN;
    return 1;
  }
  box_group = getpid();
  struct sigaction end = {};
  end.sa_handler = end_box_group;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &end, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) {
    *exit_code = SDL_BOX_EXIT_UNSHOWN;
    return 1;
  }
  const Uint32 flags = static_cast<Uint32>(std::strtoul(argv[2], nullptr, 10));
  switch (sdl_box_here(flags, argv[5], argv[6], std::strcmp(argv[3], "1") == 0)) {
    case BOX_ANSWERED_YES:
      *exit_code = SDL_BOX_EXIT_YES;
      break;
    case BOX_ANSWERED_NO:
      *exit_code = SDL_BOX_EXIT_NO;
      break;
    default:
      *exit_code = SDL_BOX_EXIT_UNSHOWN;
      break;
  }
  return 1;
}
