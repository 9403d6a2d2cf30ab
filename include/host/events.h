// The event step of the runner's pass, and its arithmetic that needs no
// window: the wheel zoom's steps.
#pragma once

#include <cstdint>

struct GameSession;
union SDL_Event;

// Handles one SDL event; 0 stops the event polling of this pass.
int app_handle_event(GameSession* session, const SDL_Event* event);

// Switches the speed-up on or off: VSync and sound follow, the pacing
// deadline restarts, and the change is printed.
void app_set_speedup(GameSession* session, int32_t active);

// Zoom steps of one wheel event: its precise vertical amount, negated for a
// flipped wheel, clamped to one notch either way (positive zooms in).
double event_wheel_steps(float precise_y, uint32_t direction);
