#include "tests/saver/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

std::string ProgramBinary() {
  const char* binary = std::getenv("SPIEGELFLUG_BINARY");
  return binary == nullptr ? std::string() : std::string(binary);
}

ChildRun RunProgram(const std::vector<std::string>& arguments, int timeoutSeconds,
                    const ChildSetup& setup) {
  ChildRun run;
  const std::string binary = ProgramBinary();
  if (binary.empty()) return run;
  char errorPath[] = "/tmp/saver-child-XXXXXX";
  const int errorFile = mkstemp(errorPath);
  if (errorFile < 0) return run;

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    dup2(errorFile, STDERR_FILENO);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
      close(devNull);
    }
    // Only the three standard streams go over, so that a descriptor limit counts the
    // program's own files alone.
    close_range(3, ~0U, 0);
    for (const auto& [name, value] : setup.environment) setenv(name.c_str(), value.c_str(), 1);
    if (setup.openFiles) {
      rlimit limit{};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = *setup.openFiles;
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    }
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(errorFile);
  if (child < 0) {
    unlink(errorPath);
    return run;
  }
  run.started = true;

  int status = 0;
  rusage usage{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) {
    run.exited = true;
    run.exitStatus = WEXITSTATUS(status);
  }
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peakKilobytes = usage.ru_maxrss;

  std::ifstream in(errorPath);
  std::ostringstream text;
  text << in.rdbuf();
  run.errorOutput = text.str();
  unlink(errorPath);
  return run;
}
