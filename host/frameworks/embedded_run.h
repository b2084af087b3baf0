// A run of the saver inside a window that another program owns (--root, --window-id),
// or in the preview window (--preview).
//
// Contract: run_program calls it instead of its own run for these options, with options
// already checked (saver mode, nothing that needs the full-screen window or the virtual
// clock). It prints its diagnostics itself and returns the exit status: 0 when a signal,
// the window's destruction or the closed preview ended the run, 2 when the display or
// the window cannot be used. A change of the window's size starts the saver anew at the
// new size.
#pragma once

#include <filesystem>
#include <string>

#include "host/options.h"
#include "platform/platform.h"

namespace host {

// `named_window` is the environment's XSCREENSAVER_WINDOW (empty when unset), the window
// that --root draws into.
int run_embedded(const Options& options, const std::string& named_window,
                 const win::ModuleResource& module, const std::filesystem::path& windows_dir);

}  // namespace host
