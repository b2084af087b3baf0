#include "host/wayland/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace host::wayland {

namespace {

int pipe_ends[2] = {-1, -1};

void on_signal(int) {
  const int saved = errno;
  const char byte = 1;
  // Non-blocking: a full pipe already says that a signal came.
  [[maybe_unused]] const ssize_t written = write(pipe_ends[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool install_signal_pipe() {
  if (pipe_ends[0] >= 0) return true;
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_ends[0] = pipe_ends[1] = -1;
    return false;
  }
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // A second signal ends the process at once, should the run never wait again.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return true;
}

int signal_pipe_fd() { return pipe_ends[0]; }

bool take_signal() {
  if (pipe_ends[0] < 0) return false;
  bool came = false;
  char bytes[16];
  while (read(pipe_ends[0], bytes, sizeof bytes) > 0) came = true;
  return came;
}

}  // namespace host::wayland
