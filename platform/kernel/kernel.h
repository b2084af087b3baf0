// Kernel services' state: profile files, modules and their resources, procedure
// instances, far pointers, the clock.
//
// Contract: owned by win::Platform; reached by the win.h functions through
// Platform::current().kernel(). Depends on nothing of gdi or user.
#pragma once

#include <filesystem>

#include "platform/backend.h"
#include "platform/faults.h"
#include "platform/win.h"

namespace win::kernel {

struct LoadedModule {
  HINSTANCE instance;
  HINSTANCE previous_instance;  // non-null when another process runs the same module
};

class Kernel {
 public:
  Kernel(Backend& backend, Faults& faults, std::filesystem::path windows_dir);
  ~Kernel();

  LoadedModule load_module(const ModuleResource& module);
};

}  // namespace win::kernel
