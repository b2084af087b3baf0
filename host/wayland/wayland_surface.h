// The surface that covers one output: an overlay-layer surface of the wlr layer shell
// where the compositor offers it (nothing of other programs can come above it), else a
// full-screen xdg_toplevel (which other windows can cover: weaker protection).
//
// Implements: the role, anchoring to all four edges of its output with no exclusive
// zone of its own (it lies over panels too), keyboard focus for the surface that owns
// the input (exclusive keyboard interactivity on the layer), the buffer scale of the
// output, an opaque region, acknowledging the compositor's configure events, and
// noticing when the compositor closes the surface. Two uses beside the drawn surface:
// a drawing-only saver's surface lets the pointer through (an empty input region), and
// the saver that owns input lays a clear surface on each output that such a saver
// draws on, so that the pointer over it still reaches the owner, or a black one where
// no such saver could start. A configure of a new size after the first (the output's
// mode changed) tells the display that the layout changed.
// Does not implement: drawing (wayland_presenter.cpp), input (wayland_input.cpp).
#pragma once

#include <wayland-client.h>

#include <memory>
#include <string>

#include "host/wayland/output_plan.h"
#include "host/wayland/shm_buffer.h"
#include "host/wayland/wayland_display.h"

struct zwlr_layer_surface_v1;
struct xdg_surface;
struct xdg_toplevel;

namespace host::wayland {

enum class SurfaceRole { overlay_layer, full_screen_window };

class CoverSurface {
 public:
  // nullptr with `error` set when the compositor cannot give a role.
  static std::unique_ptr<CoverSurface> open(Display& display, const Output& output,
                                            Paint paint, KeyboardFocus keyboard,
                                            PointerInput pointer, std::string& error);
  ~CoverSurface();
  CoverSurface(const CoverSurface&) = delete;
  CoverSurface& operator=(const CoverSurface&) = delete;

  wl_surface* get() const { return surface_; }
  SurfaceRole role() const { return role_; }
  int buffer_scale() const { return scale_; }

  // True once the compositor has told the surface its size; nothing may be attached
  // before.
  bool configured() const { return configured_; }
  // The compositor will not show the surface again (its output went, or it closed it).
  bool closed() const { return closed_; }
  // A full-screen window whose close button or shortcut was used; cleared by asking.
  bool take_close_request();

  // Shows nothing but what lies below (a clear buffer), for a surface that only takes
  // the pointer, or black. Once configured; false with `error` set when no buffer can be
  // made.
  bool show_plain(Paint paint, wl_shm* shm, std::string& error);
  // Moves the keyboard's focus to this surface or away from it.
  void set_keyboard(KeyboardFocus keyboard);
  KeyboardFocus keyboard() const { return keyboard_; }

 private:
  CoverSurface() = default;
  friend struct SurfaceListeners;

  Display* display_ = nullptr;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  SurfaceRole role_ = SurfaceRole::overlay_layer;
  int scale_ = 1;
  int width_ = 0, height_ = 0;  // the output's pixels
  std::uint32_t configured_width_ = 0, configured_height_ = 0;  // the first configure's
  KeyboardFocus keyboard_ = KeyboardFocus::none;
  std::unique_ptr<ShmBuffer> clear_;
  bool configured_ = false;
  bool closed_ = false;
  bool close_requested_ = false;
};

}  // namespace host::wayland
