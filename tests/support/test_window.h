// Gives a window the size a test wants on any X server. The program opens its
// window maximised: a window manager then fills the screen with it and
// ignores a new size until the window is restored, while a bare X server
// keeps the opening size and takes a new one at once.
#pragma once

#include <SDL2/SDL.h>

// Restores the window from maximised and sets its size until SDL has reported
// w x h, not maximised, for a moment in a row (the window manager answers
// late). 1 then; 0 when that never happens within a few seconds.
int test_window_resize(SDL_Window* window, int w, int h);
