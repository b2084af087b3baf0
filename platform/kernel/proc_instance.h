// Procedure instances (MakeProcInstance / FreeProcInstance).
//
// Contract: owned by Kernel. This platform needs no thunk to load a data segment, so a
// procedure instance is the procedure itself; what it adds is the count of live
// instances, per procedure, so that tests can find an instance that is never freed.
// Freeing something that is not a live instance is a programming error and aborts with
// a diagnostic; freeing null frees nothing.
#pragma once

#include <cstddef>
#include <map>

#include "platform/faults.h"
#include "platform/win.h"

namespace win::kernel {

class ProcInstances {
 public:
  explicit ProcInstances(Faults& faults) : faults_(faults) {}

  // Null when the MakeProcInstance fault is armed or `procedure` is null.
  FARPROC make(FARPROC procedure);
  void free(FARPROC instance);
  std::size_t live() const { return live_; }

 private:
  Faults& faults_;
  std::map<FARPROC, std::size_t> counts_;  // live instances of each procedure
  std::size_t live_ = 0;
};

}  // namespace win::kernel
