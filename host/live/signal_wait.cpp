#include "host/live/signal_wait.h"

#include <cerrno>
#include <csignal>

#include "host/live/stop_signal.h"

namespace host::live {

namespace {

sigset_t stop_set() {
  sigset_t stops;
  sigemptyset(&stops);
  for (const int number : stop_signal_numbers()) sigaddset(&stops, number);
  return stops;
}

}  // namespace

void block_stop_signals() {
  const sigset_t stops = stop_set();
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
}

Waited wait_for(std::span<pollfd> fds, int timeout_ms) {
  for (pollfd& fd : fds) fd.revents = 0;
  const sigset_t stops = stop_set();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stops, &previous);
  // Inside the wait the stop signals come through, whether or not they were blocked
  // before it.
  sigset_t inside = previous;
  for (const int number : stop_signal_numbers()) sigdelset(&inside, number);
  // A signal handled before the block is recorded already, and the wait only looks; one
  // that comes after the block stays pending until ppoll lets it through, which ends
  // ppoll at once.
  if (stop_signal() != 0) timeout_ms = 0;
  timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  const int ready = ppoll(fds.data(), fds.size(), timeout_ms < 0 ? nullptr : &timeout, &inside);
  const int saved = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved;
  if (ready > 0) return Waited::ready;
  if (stop_signal() != 0) return Waited::signaled;
  if (ready == 0 || saved == EINTR) return Waited::timeout;
  return Waited::failed;
}

}  // namespace host::live
