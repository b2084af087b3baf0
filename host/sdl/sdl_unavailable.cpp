// Built without the SDL backend: a run that needs it (a window of its own, a scaled
// screen, a display that plain X11 and Wayland do not serve) is an error that says so.
#include "host/sdl/sdl_backend.h"

namespace host {

std::unique_ptr<win::Backend> make_sdl_backend(const SdlOptions&, std::string& error) {
  error = "this build has no SDL backend (configure with -DSPIEGELFLUG_SDL=ON)";
  return nullptr;
}

}  // namespace host
