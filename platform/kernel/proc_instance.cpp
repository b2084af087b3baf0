/*
 * Tallies live instances per procedure and in total: a successful make() raises both counts and a
 * matching free() lowers both, so live_ stays the sum of counts_.
 */
#include "platform/kernel/proc_instance.h"

#include <cstdio>
#include <cstdlib>

#include "platform/kernel/kernel.h"

namespace win {

namespace kernel {

FARPROC ProcInstances::make(FARPROC procedure) {
  if (faults_.should_fail(Service::MakeProcInstance) || procedure == nullptr) return nullptr;
  ++counts_[procedure];
  ++live_;
  return procedure;
}

void ProcInstances::free(FARPROC instance) {
  if (instance == nullptr) return;
  const auto found = counts_.find(instance);
  if (found == counts_.end()) {
    std::fprintf(stderr,
                 "spiegelflug: FreeProcInstance of %p, which is not a live procedure "
                 "instance (never made, or freed already)\n",
                 reinterpret_cast<void*>(instance));
    std::abort();
  }
  // Dropping the entry at zero keeps "found in counts_" equal to "has a live instance", which the
  // lookup above relies on.
  if (--found->second == 0) counts_.erase(found);
  --live_;
}

}  // namespace kernel

}  // namespace win
