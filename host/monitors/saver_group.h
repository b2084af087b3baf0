// The drawing-only savers of the other monitors: child processes of the saver that owns
// input, started together and ended together.
//
// Contract: the host starts the group before its own platform exists (the children
// inherit no lock and no display connection of it) and destroys it when its own run
// ends. Backend-independent: each child is this program again with the arguments the
// host gives (an X11 host hands it a window; a Wayland host an output).
// Ending together, whichever way one of them goes:
// - the owner's run ends (input woke it, a signal): the destructor sends SIGTERM to every
//   child and waits for it, SIGKILL after `end_wait_ms`;
// - the owner dies, even by SIGKILL: each child gets SIGTERM from the kernel
//   (PR_SET_PDEATHSIG);
// - a child ends by itself (a crash, a kill): a watcher thread reaps it, says so on
//   stderr, asks for the end of the run with exit_group_ended (host/live/stop_signal.h) and
//   sends SIGTERM to this process, which wakes a live backend's wait; the destructor
//   then ends the rest.
// A child may tell the group that it has started (its first picture is on its monitor):
// it finds a descriptor through started_variable and writes one byte to it
// (report_started). A group started with a start wait waits for that word from every
// child before it watches them, so that an owner can refuse a run whose monitors are
// not all covered, before it covers its own.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace host::monitors {

class SaverGroup {
 public:
  // Starts `program` once for each argument list (argv without the program's name).
  // With `start_wait`, waits until every child has reported its start, at most that
  // long. Nothing, with `error` set, when a child cannot be started, or (start_wait)
  // ends or stays silent before it reports; those already started are ended again.
  static std::unique_ptr<SaverGroup> start(
      const std::string& program, const std::vector<std::vector<std::string>>& arguments,
      std::string& error, std::optional<std::chrono::milliseconds> start_wait = std::nullopt);
  ~SaverGroup();
  SaverGroup(const SaverGroup&) = delete;
  SaverGroup& operator=(const SaverGroup&) = delete;

  std::vector<pid_t> pids() const;

  // The path of this program's own executable, for starting it again; empty when the
  // system does not tell.
  static std::string this_program();

  static constexpr int end_wait_ms = 1000;

  // The environment variable that names a child's descriptor for its start report.
  static constexpr const char* started_variable = "SPIEGELFLUG_STARTED_FD";
  // The child's side. take_started_report() takes the descriptor from the environment
  // (and removes the variable, so that a program started from the child gets none); -1
  // outside a group. report_started() writes the word and closes it; -1 is left alone.
  static int take_started_report();
  static void report_started(int& descriptor);

 private:
  struct Child {
    pid_t pid = -1;
    int pidfd = -1;    // readable once the child has ended
    int started = -1;  // the reading end of the child's start report
    bool reaped = false;
  };
  SaverGroup() = default;
  bool spawn(const std::string& program, const std::vector<std::string>& arguments,
             std::string& error);
  bool wait_started(std::chrono::milliseconds limit, std::string& error);
  void watch();
  void end_all();

  std::vector<Child> children_;
  int stop_pipe_[2] = {-1, -1};  // the destructor's word to the watcher
  std::atomic<bool> ending_{false};
  std::thread watcher_;
};

}  // namespace host::monitors
