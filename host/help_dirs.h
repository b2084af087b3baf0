// Where the platform's help engine looks for the program's help file.
//
// Contract: run_program asks once, before the program runs; nothing is read or created
// here but the link to the running executable.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// `given` is the --help-dir value: then that folder alone. Without it, the data folder
// that an installation gives the program (its bin folder's ../share/spiegelflug, as
// `cmake --install` lays it out), then the executable's own folder, where a build
// tree keeps the help file. Empty when the executable cannot be found.
std::vector<std::filesystem::path> help_dirs(const std::string& given);

}  // namespace host
