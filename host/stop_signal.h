// SIGINT and SIGTERM as a request to end the run in order.
//
// Contract: the host installs the handlers once, after the backend is made; the backend
// asks stop_signal() in stop_requested(), so the run ends at the next GetMessage (and a
// wait for a lock ends at once), and the snapshot and the recording are still written.
// The handler records the signal and passes it on to the handler installed before it
// (on a display, the display library's, which wakes its wait for events).
#pragma once

namespace host {

void install_stop_signals();
// The signal that asked the run to end, or 0.
int stop_signal();

}  // namespace host
