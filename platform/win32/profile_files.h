// The saver's profile files (control.ini) in the native build: where they live, reading
// them and replacing them whole.
//
// Contract: used by the profile services of win_kernel.cpp, and only there. The text is
// the platform's own (kernel/profile_file.h), so a file reads and edits byte for byte as
// it does over our platform; only the file side is Win32's. The files live in the user's
// folder %APPDATA%\Spiegelflug, which a standard user may write on every Windows. Until
// the first write there, a file that exists in the Windows folder (%WINDIR%, where older
// builds and the savers of the time kept control.ini) is read in its place, and the
// first write starts from its text; the Windows folder is never written. Names must be
// bare file names (no folder, drive or stream part). Writers in all processes of the
// session take turns on a named mutex and re-read the file once they have it.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/kernel/profile_file.h"

namespace win32 {

// The file's text; nullopt when the name is not a bare file name, there is no user
// folder, or neither the user's file nor the Windows folder's exists. A file that exists
// but cannot be read (tried again for about 1 s) gives the text it was last read with in
// this run; at the first read, which comes before the saver covers anything, the program
// says so in a box and ends with exit status 4 (the host's exit_settings_unreadable),
// since "no settings" would switch password protection off.
std::optional<win::kernel::ProfileText> read_profile(std::string_view file_name);

// Applies `edit` to the current text (empty when there is no file yet) and, when it
// reports a change, writes the result into a new file in the user's folder (created on
// the first write), flushes it and moves it over the old one in one step. True when the
// file now holds the edit (or nothing had to change); false when nothing was stored: a
// name that is not bare, no user folder, a file that is read-only or cannot be read, a
// writer that holds the mutex for more than about 2 s, or any step of the write failing.
// The old file is then exactly as it was and no temporary file is left.
using ProfileEdit = std::function<bool(win::kernel::ProfileText&)>;
bool update_profile(std::string_view file_name, const ProfileEdit& edit);

}  // namespace win32
