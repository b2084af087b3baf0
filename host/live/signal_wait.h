// Waiting on descriptors without polling: until one of them is ready, a stop signal
// arrives, or a timeout passes.
//
// Contract: for the thread that runs the saver. The stop signals that stop_signal.h
// records (SIGINT, SIGTERM, SIGHUP) are blocked while the wait decides whether to wait,
// and let through only inside ppoll: one that came before the wait ends it at once
// (stop_signal() already tells it), one that comes during the wait ends it at once, and
// none is lost between the caller's look and the wait. A caller looks at what its
// library holds already before it waits: that makes no descriptor ready.
#pragma once

#include <poll.h>

#include <span>

namespace host::live {

enum class Waited {
  ready,     // a descriptor has revents set (a stop signal may have come too)
  timeout,   // the time ran out, or another signal came: the caller reads its clock
  signaled,  // nothing ready, and a stop signal came before or during the wait
  failed,    // ppoll failed other than by a signal (errno tells)
};

// Keeps the stop signals blocked outside wait_for from now on, for a run that starts
// itself anew with exec: one pending then is still pending in the new program.
void block_stop_signals();

// Waits up to timeout_ms (-1: no limit; 0: only looks) on `fds`, which may be empty;
// after a stop signal it only looks.
Waited wait_for(std::span<pollfd> fds, int timeout_ms);

}  // namespace host::live
