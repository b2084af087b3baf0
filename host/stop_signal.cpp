#include "host/stop_signal.h"

#include <csignal>

namespace host {

namespace {
volatile std::sig_atomic_t received_signal = 0;

extern "C" void record_signal(int number) { received_signal = number; }
}  // namespace

void install_stop_signals() {
  struct sigaction action {};
  action.sa_handler = record_signal;
  sigemptyset(&action.sa_mask);
  // A second signal ends the process at once, should the run never reach GetMessage.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int stop_signal() { return received_signal; }

}  // namespace host
