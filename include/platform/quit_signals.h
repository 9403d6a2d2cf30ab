// The signals that ask the program to end: SIGINT, SIGTERM and SIGHUP (the
// terminal it was started from closed). While SDL's events run, each is a
// quit request, as SDL makes of SIGINT and SIGTERM, so that the game writes
// its battery save and ends as a closed window ends it; otherwise each ends
// the process as its default would. Either way the program remembers it,
// so that nothing afterwards waits on a person.
#pragma once

// Takes those of the signals whose default stands (one ignored, as nohup
// leaves SIGHUP, stays ignored). A program's entry calls it once.
void platform_quit_signals_watch();

// 1 once one of the signals arrived.
int platform_quit_signalled();
