// What the user layer says when a resource runs out under it.
//
// Contract: for user/'s own files; User owns the one reporter of a platform. Memory,
// file descriptors or a font that cannot be had (std::bad_alloc, std::runtime_error and
// its std::system_error and FontUnavailable) fail the one service or message that
// needed them, as Windows fails a call for want of memory, and the run goes on: a saver
// that covers the screen keeps covering it. A logic_error (what the platform does not
// support) is no resource fault and is never caught for this.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace win::user {

class ResourceFaultReporter {
 public:
  // "spiegelflug: <what> failed: <reason>; going on" on stderr; a report that repeats
  // the one before it is counted, not printed again, so that a lasting fault does not
  // fill stderr at every timer tick.
  void report(std::string_view what, const std::exception& failure);

 private:
  std::string last_report_;
  unsigned long repeats_ = 0;
};

}  // namespace win::user
