// Runs the built program (SPIEGELFLUG_BINARY) as a child process, with its CPU time and
// peak memory.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ChildRun {
  bool started = false;
  bool exited = false;    // ended by exit, not by a signal
  int exitStatus = -1;
  double cpuSeconds = 0;  // user + system
  long peakKilobytes = 0; // maximum resident set size
  std::string errorOutput;
};

// The executable under test; empty when the environment does not name one.
std::string ProgramBinary();
// What the child gets beyond its arguments.
struct ChildSetup {
  std::vector<std::pair<std::string, std::string>> environment;  // set in the child
  std::optional<unsigned long> openFiles;  // RLIMIT_NOFILE, when given
};

// Runs it with `arguments`, its standard error into a file; gives up after
// `timeoutSeconds` (the child is killed and `exited` stays false).
ChildRun RunProgram(const std::vector<std::string>& arguments, int timeoutSeconds = 60,
                    const ChildSetup& setup = {});
