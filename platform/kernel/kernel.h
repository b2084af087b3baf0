// Kernel services' state: profile files, modules and their resources, procedure
// instances, far pointers, the clock.
//
// Contract: owned by win::Platform; the win.h functions reach it only in their bridges
// (win_kernel.cpp, win_profile.cpp), and the other layers through their owner. Depends
// on nothing of gdi or user. The other layers use
// the lookups below (dialog templates and icons by instance and name, the Pen Windows
// module for SM_PENWINDOWS); tests use the counts and install_pen_windows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/faults.h"
#include "platform/kernel/far_pointer.h"
#include "platform/kernel/module.h"
#include "platform/kernel/proc_instance.h"
#include "platform/kernel/profile_overrides.h"
#include "platform/kernel/profile_store.h"
#include "platform/win.h"

namespace win::kernel {

class Kernel {
 public:
  // `windows_dir` holds the profile files; it is made when first needed. An empty path
  // is a programming error and aborts.
  // `instance_key`: see Modules.
  Kernel(Backend& backend, Faults& faults, std::filesystem::path windows_dir,
         std::string instance_key = {});
  ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  // Registers the module; see Modules::load for the previous instance.
  LoadedModule load_module(const ModuleResource& module) { return modules_.load(module); }

  // Null when the instance names no loaded module or the resource is missing. Names are
  // integer names (MAKEINTRESOURCE) or "#<number>".
  const ModuleResource* module(HINSTANCE instance) const { return modules_.module(instance); }
  const DialogResource* find_dialog(HINSTANCE instance, LPCSTR name) const {
    return modules_.find_dialog(instance, name);
  }
  const IconResource* find_icon(HINSTANCE instance, LPCSTR name) const {
    return modules_.find_icon(instance, name);
  }

  // Pen Windows is absent unless a test installs it; then GetSystemMetrics(SM_PENWINDOWS)
  // gives pen_windows_module(), whose "RegisterPenApp" is `register_pen_app`.
  void install_pen_windows(REGISTERPENAPPPROC register_pen_app) {
    modules_.install_pen_windows(register_pen_app);
  }
  HINSTANCE pen_windows_module() const { return modules_.pen_windows_module(); }

  std::size_t live_proc_instances() const { return proc_instances_.live(); }
  std::size_t live_far_pointers() const { return far_pointers_.live(); }

  // For the kernel's own win.h functions.
  Backend& backend() { return backend_; }
  ProfileStore& profiles() { return profiles_; }
  const ProfileOverrides& profile_overrides() const { return profile_overrides_; }
  void set_profile_overrides(ProfileOverrides overrides) {
    profile_overrides_ = std::move(overrides);
  }
  Modules& modules() { return modules_; }
  ProcInstances& proc_instances() { return proc_instances_; }
  FarPointers& far_pointers() { return far_pointers_; }

 private:
  Backend& backend_;
  ProfileStore profiles_;
  ProfileOverrides profile_overrides_;
  Modules modules_;
  ProcInstances proc_instances_;
  FarPointers far_pointers_;
};

}  // namespace win::kernel
