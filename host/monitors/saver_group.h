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
//   stderr and sends SIGTERM to this process, which every live backend takes as the
//   request to end its run; the destructor then ends the rest.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace host::monitors {

class SaverGroup {
 public:
  // Starts `program` once for each argument list (argv without the program's name).
  // Nothing, with `error` set, when a child cannot be started; those already started
  // are ended again.
  static std::unique_ptr<SaverGroup> start(const std::string& program,
                                           const std::vector<std::vector<std::string>>& arguments,
                                           std::string& error);
  ~SaverGroup();
  SaverGroup(const SaverGroup&) = delete;
  SaverGroup& operator=(const SaverGroup&) = delete;

  std::vector<pid_t> pids() const;

  // The path of this program's own executable, for starting it again; empty when the
  // system does not tell.
  static std::string this_program();

  static constexpr int end_wait_ms = 1000;

 private:
  struct Child {
    pid_t pid = -1;
    int pidfd = -1;  // readable once the child has ended
    bool reaped = false;
  };
  SaverGroup() = default;
  bool spawn(const std::string& program, const std::vector<std::string>& arguments,
             std::string& error);
  void watch();
  void end_all();

  std::vector<Child> children_;
  int stop_pipe_[2] = {-1, -1};  // the destructor's word to the watcher
  std::atomic<bool> ending_{false};
  std::thread watcher_;
};

}  // namespace host::monitors
