// Loaded modules: their instance handles, resources, the instance lock that tells a
// second running copy of a module from the first, and the Pen Windows stand-in.
//
// Contract: owned by Kernel. Handle values, all non-zero and distinct:
//   0x1000, 0x1010, ...  the modules loaded in this process, in load order;
//   0x0001               (`other_process_instance`) the previous instance handed to a
//                        module that another process is running; it names nothing here.
// Pen Windows is a pseudo-module that exists only after install_pen_windows (tests);
// it gets the next module handle.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/file_descriptor.h"
#include "platform/module_resource.h"
#include "platform/win.h"

namespace win::kernel {

struct LoadedModule {
  HINSTANCE instance;
  HINSTANCE previous_instance;  // non-null when another copy of the module already runs
};

inline constexpr HINSTANCE other_process_instance{WORD{0x0001}};

class Modules {
 public:
  // `instance_key` (possibly empty) narrows the instance lock: copies of a module with
  // different keys do not see each other (one copy per window of another program).
  explicit Modules(std::filesystem::path windows_dir, std::string instance_key = {});

  // Registers the module. Its previous instance is an earlier instance of the same module
  // in this process, else other_process_instance when another process holds the module's
  // instance lock for this Windows folder (instance_lock.h), else null. The lock is held
  // from the first load until the Modules go, which remove its file. When the lock can
  // be neither taken nor found held, the run ends (RunInterrupted, Ending::failed).
  LoadedModule load(const ModuleResource& resource);

  const ModuleResource* module(HINSTANCE instance) const;
  // Resources by name: an integer name (MAKEINTRESOURCE), or a string "#<number>".
  // Resources carry numbers only, so any other string names none.
  const DialogResource* find_dialog(HINSTANCE instance, LPCSTR name) const;
  const IconResource* find_icon(HINSTANCE instance, LPCSTR name) const;
  const StringResource* find_string(HINSTANCE instance, UINT id) const;

  // The module called `name` (compared without case), or null.
  HINSTANCE handle(std::string_view name) const;
  // The exported procedure `name` of `module`; only Pen Windows exports one here.
  FARPROC proc_address(HINSTANCE module, LPCSTR name) const;

  void install_pen_windows(REGISTERPENAPPPROC register_pen_app);
  HINSTANCE pen_windows_module() const { return pen_windows_; }

 private:
  struct Entry {
    HINSTANCE instance;
    std::string name;
    const ModuleResource* resource = nullptr;  // null for Pen Windows
  };
  const Entry* entry(HINSTANCE instance) const;
  HINSTANCE next_handle() const;

  std::filesystem::path windows_dir_;
  std::string instance_key_;
  std::vector<Entry> entries_;
  std::vector<FileLock> instance_locks_;
  HINSTANCE pen_windows_;
  REGISTERPENAPPPROC register_pen_app_ = nullptr;
};

}  // namespace win::kernel
