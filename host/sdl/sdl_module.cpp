// The entry of the SDL module: the one symbol that host/sdl/sdl_loader.cpp looks up in it.
#include "host/sdl/sdl_backend.h"

extern "C" __attribute__((visibility("default"))) win::Backend* spiegelflug_open_sdl_backend(
    const host::SdlOptions& options, std::string& error) {
  return host::open_sdl_backend(options, error).release();
}
