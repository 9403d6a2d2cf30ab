// The pointer over the game window: where it is on the canvas, and whether
// the system cursor is hidden so that the program's own arrow (drawn into
// the output overlay) stands in for it. The system cursor is hidden only
// over the canvas, with mouse control on and the inventory manager closed.
#pragma once

struct GameSession;
union SDL_Event;

// Follows the pointer through motion and window enter and leave events.
// Looks at every event and takes none.
void pointer_track_event(GameSession* session, const SDL_Event* event);

// Places the pointer where it now is over the resized window: a window
// that was maximised or resized under a still pointer gets no motion event,
// and SDL's own idea of the pointer's window position is then stale.
void pointer_after_resize(GameSession* session);

// Shows the system cursor again when the runner hid it.
void pointer_restore_system_cursor(GameSession* session);

// The pass's pointer step, after the canvas is built: while the inventory
// manager is open the system cursor is shown, otherwise the software arrow
// is drawn where the pointer is.
void pointer_pass_draw(GameSession* session);

// Before a menu popup is shown over the last picture (its context is the
// session): the system cursor shows there, so the software arrow is taken
// off the picture at once, not at the next pass, which waits for the menu.
void pointer_before_menu(void* session);
