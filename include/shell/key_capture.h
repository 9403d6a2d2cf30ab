// The small modal window that waits for one key press to bind.
#pragma once

struct SDL_Window;

// Opens "Keyboard binding" over `owner` (which takes no input meanwhile) and
// waits for a key: returns its SDL scancode, or 0 when cancelled: Escape, the
// close box, a quit request (delivered again once the window is gone) or a
// window that cannot be created. Keys that cannot be bound keep it open.
int shell_capture_key(SDL_Window* owner);

// 1 when the scancode is one of the keys a binding may use.
int shell_capture_accepts(int scancode);
