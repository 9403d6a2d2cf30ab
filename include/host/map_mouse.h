// The map's mouse rules while the inventory manager is closed: hovering and
// clicking map cells walks the game's cursor, clicks elsewhere queue A or B,
// and Shift with the left button pans the view. The event step hands every
// mouse event here.
#pragma once

struct GameSession;
union SDL_Event;

// A pointer motion or left-button press over a HUD panel only stops the
// cursor walk. 1 when the event was taken.
int xmap_mouse_panel_event(GameSession* session, const SDL_Event* event);
// Button presses, releases and motion of the map. 1 when the event was
// taken; the others go on to the keys as events with no hotkey pressed.
int xmap_mouse_event(GameSession* session, const SDL_Event* event);
