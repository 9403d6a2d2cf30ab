// The game runner: one call runs one game from a ROM file until the user
// quits, a capture run finishes, or something fails.
#pragma once

struct GameSession;

// Returns the exit code: 0 after a normal end, 1 on a start-up failure or a
// requested capture that could not be written. argv must outlive the call.
int app_run_game(int argc, char** argv);

// A zero-filled session on the heap (null when memory is short), and its
// release: what the sub-records hold (the game data's stats core, the map
// view, the pictures) is freed, then the session. Tests and benchmarks that
// fill in only part of a session build and free it with the same pair.
GameSession* app_new_session();
void app_free_session(GameSession* session);

// The run in its phases, as app_run_game strings them together; apart so
// that a test can drive single passes of a headless run, on a session from
// app_new_session. app_start_session returns 0 on any failure (exit code
// 1), after which app_stop_session must still run; app_stop_session
// releases what was acquired and returns the exit code, and app_free_session
// the rest.
int app_start_session(GameSession* session, int argc, char** argv);
int app_stop_session(GameSession* session);

// The start-up step that puts the game data model over the session's core:
// memory view, readers and writer, build profile, ROM text, the supported-game
// test and the stats core (which app_stop_session destroys). Apart so that
// tests and benchmarks over a core of their own start the same way.
void app_start_game_data(GameSession* session);
