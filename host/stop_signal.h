// SIGINT and SIGTERM as a request to end the run in order.
//
// Contract: the host installs the handlers once, before a headless run; the backend
// asks stop_signal() in stop_requested(), so the run ends at the next GetMessage and the
// snapshot and the recording are still written. The handler only records the signal.
#pragma once

namespace host {

void install_stop_signals();
// The signal that asked the run to end, or 0.
int stop_signal();

}  // namespace host
