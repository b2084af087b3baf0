// Built without the Wayland backend: asking for it is an error that says so.
#include "host/wayland/wayland_backend.h"

namespace host {

std::unique_ptr<win::Backend> make_wayland_backend(const WaylandOptions&, std::string& error) {
  error = "this build has no Wayland backend (configure with -DSPIEGELFLUG_WAYLAND=ON)";
  return nullptr;
}

}  // namespace host
