/*
 * Wraps dlopen and dlsym, turning a null result into an exception.
 */
#include "platform/gdi/shared_library.h"

#include <dlfcn.h>

namespace win::gdi {

SharedLibrary::SharedLibrary(const char* file) : file_(file) {
  // RTLD_NOW makes an unresolved symbol fail here, not at a later call.
  handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // Read once into a variable, since dlerror clears the message it returns.
    const char* why = dlerror();
    throw FontUnavailable(file_ + " cannot be loaded" + (why ? std::string(": ") + why : ""));
  }
}

void* SharedLibrary::address(const char* name) const {
  void* found = dlsym(handle_, name);
  if (found == nullptr) throw FontUnavailable(file_ + " has no " + name);
  return found;
}

}  // namespace win::gdi
