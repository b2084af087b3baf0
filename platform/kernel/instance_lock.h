// Where the instance locks live and what they are called.
//
// Contract: kernel-internal, used by Modules. An instance lock tells a second running
// copy of a module from the first. It lives where only the user can reach it, so that
// no other user's process can hold it and keep the program from starting: in
// $XDG_RUNTIME_DIR, or else in a folder of the user's own under /tmp. It is named after
// the settings folder, so that runs over different settings folders do not see each
// other, and after an instance key, so that several copies that each own one part of
// the screen can each have one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace win::kernel {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder that belongs to the user and
// that no one else may enter; else /tmp/spiegelflug-<uid>, made when missing, with the
// same checks (and not a symbolic link). nullopt, with the reason in `error`, when
// neither will do.
std::optional<std::filesystem::path> instance_lock_folder(std::string& error);

// "<module>-<16 hex digits>.lock"; the digits hash the settings folder's absolute path
// (symbolic links resolved) and `instance_key`.
std::string instance_lock_name(const std::filesystem::path& settings_folder,
                               std::string_view module_name, std::string_view instance_key = {});

}  // namespace win::kernel
