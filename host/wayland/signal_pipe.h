// SIGINT and SIGTERM as something the display wait can see: a pipe that the handler
// writes to, read end in the same poll as the compositor's connection.
//
// Contract: the Wayland backend installs it once, before its first wait; a signal then
// makes fd() readable, so a wait ends at once however long its deadline, and the run
// ends in order (status 0, as SDL's SIGTERM handling gives on X11). Both ends are
// close-on-exec, and handlers are reset by exec, so children inherit nothing.
#pragma once

namespace host::wayland {

// False when the pipe cannot be made (then signals end the process the default way).
bool install_signal_pipe();
// The read end; -1 when none.
int signal_pipe_fd();
// True when a signal came since the last call; empties the pipe.
bool take_signal();

}  // namespace host::wayland
