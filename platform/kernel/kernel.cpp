#include "platform/kernel/kernel.h"

#include <cstdio>
#include <cstdlib>

namespace win::kernel {

namespace {

// An empty folder would put the profile files wherever the process happens to run.
std::filesystem::path checked_folder(std::filesystem::path windows_dir) {
  if (windows_dir.empty()) {
    std::fprintf(stderr, "spiegelflug: the platform was given no Windows folder\n");
    std::abort();
  }
  return windows_dir;
}

}  // namespace

Kernel::Kernel(Backend& backend, Faults& faults, std::filesystem::path windows_dir,
               std::string instance_key)
    : backend_(backend),
      profiles_(backend, faults, checked_folder(windows_dir)),
      modules_(std::move(windows_dir), std::move(instance_key)),
      proc_instances_(faults) {}

Kernel::~Kernel() = default;

}  // namespace win::kernel
