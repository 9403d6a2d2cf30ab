/*
 * Routes the desktop services to fakes for as long as a DesktopFake lives: the constructor points
 * the file-level pointer at the new object and installs the table, and the destructor uninstalls
 * it and clears the pointer. Each fake first notes the call in that object, then forwards it to
 * the system's services when the matching real flag is set, or returns what the test chose. A
 * second live DesktopFake takes the pointer over, and the first one's destruction then clears it
 * for both.
 */
#include "desktop_fake.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every fake dereferences this unchecked, so the table may only be installed while a DesktopFake
// is alive.
DesktopFake* active = nullptr;

void fake_box(SDL_Window* owner, PlatformBoxIcon icon, const char* title, const char* text, PlatformWaitTurn turn,
              void* context) {
  // A null title or text is noted as an empty string, and owned records only whether an owner
  // window was given.
  active->boxes.push_back(BoxCall{title ? title : "", text ? text : "", icon, owner != nullptr});
  if (active->on_box) active->on_box();
  if (active->box_real) platform_desktop_system()->show_box(owner, icon, title, text, turn, context);
}

pid_t fake_spawn(const char* const* argv) {
  std::vector<std::string> args;
  for (const char* const* a = argv; *a; ++a) args.emplace_back(*a);
  active->spawned.push_back(args);
  return active->spawn_real ? platform_desktop_system()->spawn(argv) : active->spawn_result;
}

PlatformPickResult fake_pick(const PlatformPickRequest* request, PlatformWaitTurn turn, void* context, char** path) {
  active->picks.push_back(platform_pick_command(*request));
  if (active->pick_real) return platform_desktop_system()->pick_file(request, turn, context, path);
  *path = active->pick_result == PLATFORM_PICK_CHOSEN ? strdup(active->pick_path.c_str()) : nullptr;
  return active->pick_result;
}

int fake_executable(char* out, size_t size) {
  // Returns 0 when no path is set or it would not fit with its terminator: a 9-character path
  // needs size 10 or more.
  if (active->executable.empty() || active->executable.size() >= size) return 0;
  std::memcpy(out, active->executable.c_str(), active->executable.size() + 1);
  return 1;
}

int fake_ask(SDL_Window* owner, const char* title, const char* text, PlatformWaitTurn turn, void* context) {
  active->questions.push_back(BoxCall{title ? title : "", text ? text : "", PLATFORM_BOX_PLAIN, owner != nullptr});
  if (active->box_real) return platform_desktop_system()->ask(owner, title, text, turn, context);
  return active->answer_yes ? 1 : 0;
}

// Positional initialiser, so the order must follow the fields of PlatformDesktop.
constexpr PlatformDesktop FAKE = {fake_box, fake_spawn, fake_pick, fake_executable, fake_ask};

}  // namespace

DesktopFake::DesktopFake() {
  active = this;
  platform_desktop_set(&FAKE);
}

DesktopFake::~DesktopFake() {
  platform_desktop_set(nullptr);
  active = nullptr;
}
