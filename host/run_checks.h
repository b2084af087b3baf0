// What a run makes sure of before anything is on the screen.
//
// Contract: run_program calls check_before_run once, after the platform is made and
// before Platform::run, while no window is shown. A failed check is a run that refuses
// to start: the reason for the user, and the exit status that says which check failed.
#pragma once

#include <optional>
#include <string>

#include "host/exit_status.h"
#include "platform/platform.h"

namespace host {

enum class RunKind { saver, configuration };

struct RefusedStart {
  ExitStatus status;
  std::string reason;
};

// The saver's switch as it reads it at a wake-up, through the current platform: any
// value other than 0 is on.
bool protection_on();

// control.ini must be readable when it exists (taking an unreadable one for "no
// settings" would switch password protection off); a saver whose settings switch
// protection on must be able to make its password prompt at any later key; a
// configuration run must be able to show its dialogs.
std::optional<RefusedStart> check_before_run(win::Platform& platform,
                                             const win::ModuleResource& module, RunKind kind);

}  // namespace host
