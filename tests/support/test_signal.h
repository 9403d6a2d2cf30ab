// Every signal a test sends goes through here. A pid that a test has already
// reaped is often left at -1 (or was never set, 0), and kill() takes those
// as "every process this user may signal" and "this whole process group",
// and 1 is init, or as a group again every process: run as root, one stray
// SIGTERM ends every process on the machine. So anything but a pid above 1
// is refused, and said so on standard error.
#pragma once

#include <sys/types.h>

// Sends sig to the process pid: 1 when sent, 0 when refused (pid <= 1) or
// when kill() failed (errno says why). sig 0 asks only whether it exists.
int test_signal(pid_t pid, int sig);

// Sends sig to every process of the group that pgid leads, refused the
// same way.
int test_signal_group(pid_t pgid, int sig);
