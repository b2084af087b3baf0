/*
 * Sends what each connection has queued, then sleeps once over all their sockets and turns the
 * poll results into one bit per display.
 */
#include "host/x11/connection_wait.h"

#include <algorithm>

#include "host/live/signal_wait.h"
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
  if (live::wait_for({fds, count}, timeout_ms) != live::Waited::ready) return readable;
  // A hang-up or error sets the bit too, though only POLLIN was asked for.
  for (std::size_t i = 0; i < count; ++i) readable[i] = fds[i].revents != 0;
  return readable;
}

}  // namespace host::x11
