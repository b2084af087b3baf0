// The drawing-only savers of the other outputs, which a Wayland saver that owns input
// starts over its clear surfaces there (host/monitors/saver_group.h).
//
// Contract: the Wayland backend holds one and calls follow() after each plan of the
// outputs, once the compositor has the plan's surfaces, and note_ended() when a stop
// signal comes (the SIGTERM that a saver's end brings); end_all() before its own
// surfaces go, since the savers' lie above them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "host/monitors/saver_group.h"

namespace host::wayland {

class DrawingSavers {
 public:
  using Start = std::function<std::unique_ptr<monitors::SaverGroup>(const std::string& output,
                                                                     std::string& error)>;
  explicit DrawingSavers(Start start) : start_(std::move(start)) {}
  ~DrawingSavers() { end_all(); }
  DrawingSavers(const DrawingSavers&) = delete;
  DrawingSavers& operator=(const DrawingSavers&) = delete;

  // Ends the savers of outputs not in `wanted` and starts those of `wanted` that run
  // none; false when one could not start (its output is to be covered black).
  bool follow(const std::set<std::string>& wanted);
  void end_all();
  // Asks the run to end (exit_group_ended) when one of them has ended.
  void note_ended() const;
  // The outputs whose saver could not start.
  const std::set<std::string>& failed() const { return failed_; }

 private:
  // A saver and the descriptor that tells its end.
  struct Saver {
    std::unique_ptr<monitors::SaverGroup> group;
    int pidfd = -1;
  };
  void start(const std::string& output);
  void end(const std::string& output);

  Start start_;
  std::map<std::string, Saver> savers_;  // by output name
  std::set<std::string> failed_;
};

}  // namespace host::wayland
