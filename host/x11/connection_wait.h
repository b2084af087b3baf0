// Waiting on X connections without polling: until one of them can be read, a stop
// signal arrives, or a timeout passes.
//
// Contract: for the thread that reads the connections; the wait is the live kit's
// (host/live/signal_wait.h), which loses no stop signal between a look and the wait. The caller
// looks at what Xlib holds already (XEventsQueued) before it waits: that makes no
// connection readable.
#pragma once

#include <X11/Xlib.h>

#include <bitset>
#include <span>

namespace host::x11 {

inline constexpr std::size_t max_waited_connections = 4;

// Sends each connection's requests, then blocks for timeout_ms (-1: no limit; 0: only
// looks). Bit i tells whether displays[i] can be read (or failed, which Xlib reports
// when it is read); none when the time ran out or a stop signal came.
std::bitset<max_waited_connections> wait_readable(std::span<Display* const> displays,
                                                  int timeout_ms);

}  // namespace host::x11
