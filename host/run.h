// One run of the program: the backend, the platform, the observers of the run, and
// what is written at its end.
//
// Contract: main() calls run_program once with parsed options. It prints every
// diagnostic itself (stderr, "spiegelflug: ...") and returns the process exit status
// (host/exit_status.h): WinMain's result; exit_woken when a tick limit ended the run,
// 128 + the signal for SIGINT, SIGTERM and SIGHUP; a backend's requested end; and for a
// run that refuses to start, the status of the check that failed (run_checks.h), before
// anything is covered. Resource faults inside the run do not end it (the platform
// drops the message that met one); what escapes is main()'s to catch.
#pragma once

#include "host/options.h"
#include "platform/platform.h"

namespace host {

int run_program(const Options& options, const win::ModuleResource& module);

}  // namespace host
