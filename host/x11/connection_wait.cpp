/*
 * Sends each display's requests, then watches all their sockets in one call. Where the wait can
 * block, the stop signals are held back first, a pending one is looked for, and ppoll puts the
 * caller's mask in force for the wait alone.
 */
#include "host/x11/connection_wait.h"

#include <poll.h>

#include <algorithm>
#include <csignal>

#include "host/x11/send_requests.h"

namespace host::x11 {

std::bitset<max_waited_connections> wait_readable(std::span<Display* const> displays,
                                                  int timeout_ms) {
  pollfd fds[max_waited_connections]{};
  const std::size_t count = std::min(displays.size(), max_waited_connections);
  for (std::size_t i = 0; i < count; ++i) {
    send_requests(displays[i]);
    fds[i] = {ConnectionNumber(displays[i]), POLLIN, 0};
  }
  std::bitset<max_waited_connections> readable;
  const auto take = [&] {
    for (std::size_t i = 0; i < count; ++i) readable[i] = fds[i].revents != 0;
  };
  if (timeout_ms == 0) {
    // A look that cannot wait misses no signal.
    if (poll(fds, count, 0) > 0) take();
    return readable;
  }
  sigset_t stop_signals, previous;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, &previous);
  // One that came since the last look is pending and ends the wait at once.
  sigset_t pending;
  sigpending(&pending);
  const bool signal_pending =
      sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1;
  if (!signal_pending) {
    // 1500 ms gives 1 s and 500000000 ns. A wait cut short by a signal returns -1, so the bits
    // stay clear.
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    if (ppoll(fds, count, timeout_ms < 0 ? nullptr : &timeout, &previous) > 0) take();
  }
  // A signal still pending is delivered here if the caller's mask lets it through.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return readable;
}

}  // namespace host::x11
