#include "host/sdl/sdl_backend.h"

namespace host {

// FIXME: the live display is not built yet.
std::unique_ptr<win::Backend> make_sdl_backend(const SdlOptions&, std::string& error) {
  error = "the live display is not available in this build";
  return nullptr;
}

}  // namespace host
