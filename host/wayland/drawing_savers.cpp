#include "host/wayland/drawing_savers.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <vector>

#include "host/live/stop_signal.h"

namespace host::wayland {

bool DrawingSavers::follow(const std::set<std::string>& wanted) {
  for (auto it = savers_.begin(); it != savers_.end();) {
    const std::string name = (it++)->first;
    if (!wanted.contains(name)) end(name);
  }
  bool started = true;
  for (const std::string& name : wanted) {
    if (savers_.contains(name)) continue;
    start(name);
    started = started && !failed_.contains(name);
  }
  return started;
}

void DrawingSavers::end_all() {
  while (!savers_.empty()) end(std::string(savers_.begin()->first));
}

void DrawingSavers::start(const std::string& output) {
  std::string error = "this program cannot start itself";
  std::unique_ptr<monitors::SaverGroup> group;
  try {
    if (start_) group = start_(output, error);
  } catch (const std::system_error& failure) {
    // No thread to watch it (out of threads or memory): the output is covered all the
    // same, and the run goes on.
    error = failure.what();
  }
  if (!group) {
    std::fprintf(stderr, "spiegelflug: the saver of output %s cannot start (%s); it is covered "
                         "black\n", output.c_str(), error.c_str());
    failed_.insert(output);
    return;
  }
  Saver& saver = savers_[output];
  const std::vector<pid_t> pids = group->pids();
  saver.pidfd = pids.empty() ? -1 : static_cast<int>(syscall(SYS_pidfd_open, pids.front(), 0));
  saver.group = std::move(group);
}

void DrawingSavers::end(const std::string& output) {
  const auto found = savers_.find(output);
  if (found == savers_.end()) return;
  if (found->second.pidfd >= 0) close(found->second.pidfd);
  savers_.erase(found);  // the group's destructor ends it and waits
}

void DrawingSavers::note_ended() const {
  for (const auto& [output, saver] : savers_) {
    pollfd ended{saver.pidfd, POLLIN, 0};
    // A saver whose descriptor could not be had (already gone at once) counts as ended.
    if (saver.pidfd < 0 || (poll(&ended, 1, 0) == 1 && (ended.revents & POLLIN) != 0)) {
      request_end(exit_group_ended);
    }
  }
}

}  // namespace host::wayland
