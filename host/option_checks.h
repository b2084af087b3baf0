// The checks of a command line's options against each other, before anything of a run
// is opened.
//
// Contract: run_program calls check_combination once with the parsed options and the
// environment the backend is chosen from (host/live/backend_choice.h); an empty answer
// lets the run go on, anything else is the message that ends it with exit_usage.
#pragma once

#include <string>

#include "host/live/backend_choice.h"
#include "host/options.h"

namespace host {

// The saver-mode switches of the command line (/s, -s, s), compared whole and without
// case as the program compares them.
bool saver_command_line(const std::string& line);

// What is wrong with the options together; empty when nothing is.
std::string check_combination(const Options& options, const live::DisplayEnvironment& environment);

}  // namespace host
