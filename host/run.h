// One run of the program: the backend, the platform, the observers of the run, and
// what is written at its end.
//
// Contract: main() calls run_program once with parsed options. It prints every
// diagnostic itself (stderr, "spiegelflug: ...") and returns the process exit status:
// WinMain's result; 0 when a tick limit ended the run (128 + the signal for SIGINT and
// SIGTERM); 2 for a bad option value, an unreadable file or a failed run; 3 when a
// headless run could never receive another message.
#pragma once

#include "host/options.h"
#include "platform/platform.h"

namespace host {

int run_program(const Options& options, const win::ModuleResource& module);

}  // namespace host
