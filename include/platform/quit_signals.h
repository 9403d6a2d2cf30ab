// The signals that ask the program to end: SIGINT, SIGTERM and SIGHUP (the
// terminal it was started from closed). While SDL's events run, each is a
// quit request, as SDL makes of SIGINT and SIGTERM, so that the game writes
// its battery save and ends as a closed window ends it. Once SDL's events
// have run, one that comes while they are down again (the run's own end,
// which writes the battery save after SDL has ended, or a launch's boxes
// after the game) asks for the end as well, however many come. Before SDL's
// events first run, each ends the process as its default would. Either way
// the program remembers it, so that nothing afterwards waits on a person.
#pragma once

// Takes those of the signals whose default stands (one ignored, as nohup
// leaves SIGHUP, stays ignored). A program's entry calls it once.
void platform_quit_signals_watch();

// Called where SDL's events have just been started: from then on a quit
// signal never ends the process by itself. A request that came while no
// events ran becomes a quit event of the loop that starts now.
void platform_quit_signals_events_started();

// 1 once one of the signals arrived.
int platform_quit_signalled();
