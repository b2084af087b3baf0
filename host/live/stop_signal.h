// SIGINT, SIGTERM and SIGHUP as a request to end the run in order, and the backends' own
// requests to end it, each with the exit status that says why.
//
// Contract: the host installs the handlers once, after the backend is made; the backend
// asks stop_signal() in stop_requested(), so the run ends at the next GetMessage (and a
// wait for a lock ends at once), the snapshot and the recording are still written, and
// the instance lock file is removed.
// The handler records the signal and passes it on to the handler installed before it
// (on a display, the display library's, which wakes its wait for events).
#pragma once

#include <span>

#include "host/exit_status.h"

namespace host {

void install_stop_signals();
// SIGINT, SIGTERM and SIGHUP: the signals that the handlers record.
std::span<const int> stop_signal_numbers();
// The signal that asked the run to end, or 0.
int stop_signal();

// A backend's request to end the run for a reason of its own (the display connection
// lost, the group of savers ending): the first request's status is kept, and
// end_requested() is true from then on. Backends ask it in stop_requested() beside
// stop_signal(); the host then returns requested_end_status().
void request_end(ExitStatus status);
bool end_requested();
// The status of the first request_end(); exit_failed when there was none.
ExitStatus requested_end_status();

}  // namespace host
