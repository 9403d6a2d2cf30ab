// The game runner: one call runs one game from a ROM file until the user
// quits, a capture run finishes, or something fails.
#pragma once

struct GameSession;

// The process's main: hands the arguments and the runner to the launcher.
int app_main(int argc, char** argv);

// Returns the exit code: 0 after a normal end, 1 on a start-up failure or a
// requested capture that could not be written. argv must outlive the call.
int app_run_game(int argc, char** argv);

// The main loop (after start-up) and its event step.
void app_run_loop(GameSession* session);
// Handles one SDL event; 0 stops the event polling of this pass.
int app_handle_event(GameSession* session, const union SDL_Event* event);

// Reallocates the canvas to the display's canvas size and recentres the GBA
// origin. 0 (old canvas kept) when memory is short.
int app_resize_canvas(GameSession* session);
