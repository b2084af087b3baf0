// The platform's Windows directory: the folder of control.ini and the instance lock.
//
// Contract: main() resolves it once before the platform is made. The folder is created
// when it does not exist yet; nothing in it is touched here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// `given` is the --windows-dir value, empty when the option was not given; the default
// is $XDG_CONFIG_HOME/spiegelflug, or ~/.config/spiegelflug when that variable is unset
// or not an absolute path (as the XDG base directory rules say).
std::optional<std::filesystem::path> resolve_windows_dir(const std::string& given,
                                                         std::string& error);

}  // namespace host
