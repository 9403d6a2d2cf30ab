// Apart from the rest because Xlib's headers take common names (Display,
// Window, Status). The watch has an X connection of its own, so that it
// works before SDL runs (the launcher's boxes) and whatever driver SDL uses.
#include "platform/dialog_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// More top-level windows than a desktop holds; a longer list is cut.
constexpr long CLIENT_LIST_MAX = 4096;
// In 32-bit units: far more than any title a box shows.
constexpr long TITLE_MAX = 4096;
// EWMH: the action of a _NET_WM_STATE request, and its source (a normal
// application).
constexpr long NET_WM_STATE_ADD = 1;
constexpr long SOURCE_APPLICATION = 1;

Display* connection_of(const PlatformDialogOwner* keeper) { return static_cast<Display*>(keeper->connection); }

// A window may be gone between the list and the question; Xlib's default
// handler would end the program for that.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Up to `most` 32-bit values of `type` in a window's property, and their
// number in *count: data for XFree, or null (count 0) when it has none.
unsigned long* property_values(Display* d, Window w, Atom property, Atom type, long most, unsigned long* count) {
  Atom actual = None;
  int format = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, most, False, type, &actual, &format, count, &after, &data) == Success &&
      data && actual == type && format == 32)
    return reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  *count = 0;
  return nullptr;
}

// The first 32-bit value of a window's property, or 0.
unsigned long property_value(Display* d, Window w, Atom property, Atom type) {
  unsigned long count = 0;
  unsigned long* values = property_values(d, w, property, type, 1, &count);
  const unsigned long value = values && count == 1 ? values[0] : 0;
  if (values) XFree(values);
  return value;
}

// The window's title as the window manager shows it (UTF-8), or empty.
std::string window_title(Display* d, Window w) {
  std::string title;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, TITLE_MAX, False, utf8, &actual, &format,
                         &count, &after, &data) == Success &&
      data && actual == utf8 && format == 8)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  char* name = nullptr;
  if (title.empty() && XFetchName(d, w, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// The window manager's list of the windows it manages: data for XFree, or
// null (count 0). Each window is on it once it is mapped and its
// properties are set.
unsigned long* managed_windows(Display* d, unsigned long* count) {
  return property_values(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW,
                         CLIENT_LIST_MAX, count);
}

// The process whose connection made window w, as the X server tells it
// (X-Resource): 0 where the server cannot say (no such extension, or a
// client that is not on the server's machine).
pid_t window_maker(Display* d, Window w) {
  int event_base = 0, error_base = 0;
  if (!XResQueryExtension(d, &event_base, &error_base)) return 0;
  XResClientIdSpec spec = {w, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  pid_t pid = -1;
  if (XResQueryClientIds(d, 1, &spec, &count, &ids) == Success) {
    for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(count, ids);
  }
  return pid > 0 ? pid : 0;
}

// Whether w is one of the dialog's windows: one its process names as its
// own, or one that names no process, shows the title of an untagged dialog
// and was made in the dialog's process group. Another program's box may
// show the same title at the same time; SDL draws its box from a child it
// forks, which stays in the group that the dialog process leads.
bool of_dialog(const PlatformDialogOwner* keeper, Display* d, Window w) {
  const unsigned long pid = property_value(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL);
  if (pid) return pid == static_cast<unsigned long>(keeper->pid);
  if (keeper->untagged_title.empty() || window_title(d, w) != keeper->untagged_title) return false;
  const pid_t maker = window_maker(d, w);
  return maker > 0 && getpgid(maker) == keeper->pid;
}

// Asks the window manager to treat a mapped window as modal: it then keeps
// the focus on it when its owner is clicked.
void request_modal(Display* d, Window w) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = NET_WM_STATE_ADD;
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MODAL", False));
  e.xclient.data.l[3] = SOURCE_APPLICATION;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Makes w a modal dialog of the owner unless it names an owner of its own
// (a dialog of the dialog, which already stays with it).
void adopt(const PlatformDialogOwner* keeper, Display* d, Window w) {
  Window named = None;
  if (!XGetTransientForHint(d, w, &named) || named == None) {
    named = static_cast<Window>(keeper->owner);
    XSetTransientForHint(d, w, named);
  }
  if (named == static_cast<Window>(keeper->owner)) request_modal(d, w);
}

}  // namespace

int platform_dialog_owner_init(PlatformDialogOwner* keeper, unsigned long owner, pid_t pid,
                               const char* untagged_title) {
  if (!keeper) return 0;
  keeper->connection = nullptr;
  keeper->owner = owner;
  keeper->pid = pid;
  keeper->untagged_title = untagged_title ? untagged_title : "";
  keeper->seen.clear();
  if (!owner || pid <= 0) return 0;
  const char* name = std::getenv("DISPLAY");
  if (!name || !name[0]) return 0;
  Display* d = XOpenDisplay(name);
  keeper->connection = d;
  return d != nullptr;
}

void platform_dialog_owner_turn(PlatformDialogOwner* keeper) {
  if (!keeper || !keeper->connection) return;
  Display* d = connection_of(keeper);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignore_error);
  unsigned long count = 0;
  unsigned long* windows = managed_windows(d, &count);
  for (unsigned long i = 0; i < count; ++i) {
    const unsigned long w = windows[i];
    if (w == keeper->owner || std::find(keeper->seen.begin(), keeper->seen.end(), w) != keeper->seen.end()) continue;
    keeper->seen.push_back(w);
    if (of_dialog(keeper, d, w)) adopt(keeper, d, w);
  }
  if (windows) XFree(windows);
  XSync(d, False);
  XSetErrorHandler(previous);
}

int platform_dialog_display_reachable() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !name[0]) return 0;
  Display* d = XOpenDisplay(name);
  if (d) XCloseDisplay(d);
  return d != nullptr;
}

void platform_dialog_owner_free(PlatformDialogOwner* keeper) {
  if (!keeper) return;
  if (keeper->connection) XCloseDisplay(connection_of(keeper));
  keeper->connection = nullptr;
  keeper->seen.clear();
  keeper->seen.shrink_to_fit();
}
