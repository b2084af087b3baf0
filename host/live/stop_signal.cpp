#include "host/live/stop_signal.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace host {

namespace {
volatile std::sig_atomic_t received_signal = 0;
// The first requested status, or none_requested; a watcher thread may request too.
constexpr int none_requested = -1;
std::atomic<int> end_status{none_requested};
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};
// What handled the signals before, in the order of stop_signals: the display library's
// own handler on a display, which turns them into a quit event that wakes its wait.
struct sigaction previous_handlers[std::size(stop_signals)] {};

extern "C" void record_signal(int number) {
  received_signal = number;
  std::size_t slot = 0;
  while (slot + 1 < std::size(stop_signals) && stop_signals[slot] != number) ++slot;
  const struct sigaction& previous = previous_handlers[slot];
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN) {
    previous.sa_handler(number);
  }
}
}  // namespace

void install_stop_signals() {
  struct sigaction action {};
  action.sa_handler = record_signal;
  sigemptyset(&action.sa_mask);
  // A second signal ends the process at once, should the run never reach GetMessage.
  action.sa_flags = SA_RESETHAND;
  for (std::size_t slot = 0; slot < std::size(stop_signals); ++slot) {
    sigaction(stop_signals[slot], &action, &previous_handlers[slot]);
  }
}

std::span<const int> stop_signal_numbers() { return stop_signals; }

int stop_signal() { return received_signal; }

void request_end(ExitStatus status) {
  int expected = none_requested;
  end_status.compare_exchange_strong(expected, status);
}

bool end_requested() { return end_status.load() != none_requested; }

ExitStatus requested_end_status() {
  const int status = end_status.load();
  return status == none_requested ? exit_failed : static_cast<ExitStatus>(status);
}

}  // namespace host
