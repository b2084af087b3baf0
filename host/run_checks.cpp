/*
 * Decides whether a run may start, by reading the settings file and, where dialogs may be needed,
 * preparing them in advance. The profile check comes first because protection_on() reads the same
 * file, and a failed read must not pass for a switch that is off.
 */
#include "host/run_checks.h"

namespace host {

namespace {

constexpr const char* profile_file = "control.ini";

}  // namespace

bool protection_on() {
  return win::GetPrivateProfileInt("Screen Saver.Zemlaro Spiegelflug", "PWProtected", 0,
                                   profile_file) != 0;
}

std::optional<RefusedStart> check_before_run(win::Platform& platform,
                                             const win::ModuleResource& module, RunKind kind) {
  std::string error;
  if (!platform.check_profile(profile_file, error)) {
    return RefusedStart{exit_settings_unreadable,
                        error + "; without its settings the program does not start"};
  }
  // An unprotected saver never shows a dialog; it needs no dialog fonts.
  if (kind == RunKind::saver && !protection_on()) return std::nullopt;
  if (platform.prepare_dialogs(module, error)) return std::nullopt;
  // The same failure gets a different status for each kind of run.
  if (kind == RunKind::saver) {
    return RefusedStart{exit_cannot_cover,
                        "the password prompt could not be made (" + error +
                            "); the protected saver does not start"};
  }
  return RefusedStart{exit_failed, "the dialogs cannot be shown (" + error + ")"};
}

}  // namespace host
