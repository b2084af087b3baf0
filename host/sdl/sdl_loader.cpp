// Implements: make_sdl_backend (host/sdl/sdl_backend.h): loads the SDL module once, from
// beside the executable (a build tree) or from the program's library folder (installed),
// and keeps it for the life of the process: the backend's code, and SDL's threads and
// exit handlers, live in it.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/sdl/sdl_backend.h"

namespace host {

namespace {

constexpr const char* module_name = "spiegelflug-sdl.so";

std::vector<std::filesystem::path> module_paths() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.has_parent_path()) return {};
  const std::filesystem::path bin = program.parent_path();
  return {bin / module_name, (bin / SPIEGELFLUG_MODULE_DIR_FROM_BIN / module_name).lexically_normal()};
}

}  // namespace

std::unique_ptr<win::Backend> make_sdl_backend(const SdlOptions& options, std::string& error) {
  static void* module = nullptr;
  if (module == nullptr) {
    std::string refused;
    for (const std::filesystem::path& path : module_paths()) {
      std::error_code missing;
      if (!std::filesystem::exists(path, missing)) continue;
      module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module != nullptr) break;
      refused = dlerror();
    }
    if (module == nullptr) {
      error = refused.empty()
                  ? std::string("the SDL backend is not installed (") + module_name +
                        " is neither beside the program nor in its library folder)"
                  : "cannot load the SDL backend: " + refused;
      return nullptr;
    }
  }
  const auto entry = reinterpret_cast<SdlModuleEntry>(dlsym(module, sdl_module_entry_name));
  if (entry == nullptr) {
    error = std::string("the SDL backend has no entry ") + sdl_module_entry_name;
    return nullptr;
  }
  return std::unique_ptr<win::Backend>(entry(options, error));
}

}  // namespace host
