// The process exit statuses of the program, one for each way a run can end.
//
// Contract: every end of a run returns one of these (or 128 + a signal's number), and
// each has its own, so that a wrapper (an idle launcher, a framework) can tell an
// accepted wake-up from every other end. A saver that refuses to start returns before
// it covers anything; one that ends without the password after covering returns a
// status other than exit_woken. docs/running.md lists them in a table; keep both in step.
#pragma once

namespace host {

enum ExitStatus : int {
  // A saver run that ended as the program ends it: a wake-up it accepted (the password
  // typed, when protection is on), the headless tick limit, or, drawing into another
  // program's window, that program's end of the run (its SIGTERM, the window gone).
  exit_woken = 0,
  // WinMain's result after a configuration run.
  exit_configured = 1,
  // A bad option, an unreadable input script or picture, a display that cannot be
  // opened: nothing was covered.
  exit_usage = 2,
  // A headless run that could never receive another message.
  exit_stalled = 3,
  // control.ini exists but cannot be read: taking it as "no settings" would switch
  // password protection off. Nothing was covered.
  exit_settings_unreadable = 4,
  // A saver that cannot cover every monitor, or cannot make its password prompt, while
  // protection is on: nothing was covered.
  exit_cannot_cover = 5,
  // The display connection broke, or the display system closed the saver's window,
  // after the screen was covered.
  exit_display_lost = 6,
  // Another saver of the same group (the one on another monitor, or the one that owns
  // input) ended without a wake-up, and this one ended with it.
  exit_group_ended = 7,
  // The program ran out of a resource (memory, file descriptors, processes) before the
  // run, or met a fault it could not go on from: the dialogs of a configuration run
  // cannot be shown, the instance lock can be neither taken nor found held, the
  // platform ended the run (RunResult::Ending::failed).
  exit_failed = 8,
};

// 128 + N: signal N (SIGINT, SIGTERM, SIGHUP) ended a full-screen, windowed or headless
// run; a run drawing into another program's window ends with exit_woken instead.
constexpr int exit_signal_base = 128;

}  // namespace host
