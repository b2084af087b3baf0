/*
 * Creates one surface that covers an output, gives it a role and tracks what the compositor says
 * about it. open() sends the role requests and a commit without a buffer, and the reply arrives
 * later through the listeners, which set flags on the CoverSurface passed as their data. A buffer
 * may be attached, by show_plain() or by whoever draws on get(), only after configured() has
 * turned true. Closing is likewise only recorded in flags, for the owner to poll.
 */
#include "host/wayland/wayland_surface.h"

#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace host::wayland {

struct SurfaceListeners {
  static void layer_configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                              std::uint32_t width, std::uint32_t height) {
    // The size is the output's; the buffer is made for the output's pixels anyway.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    auto* self = static_cast<CoverSurface*>(data);
    // Later sizes are compared with the first, which is never replaced: after 1920x1080, a
    // configure of 2560x1440 notes a change, while one going back to 1920x1080 does not.
    if (!self->configured_) {
      self->configured_width_ = width;
      self->configured_height_ = height;
    } else if (width != self->configured_width_ || height != self->configured_height_) {
      self->display_->note_layout_change();
    }
    self->configured_ = true;
  }
  static void layer_closed(void* data, zwlr_layer_surface_v1*) {
    static_cast<CoverSurface*>(data)->closed_ = true;
  }
  static void xdg_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<CoverSurface*>(data)->configured_ = true;
  }
  // Nothing is needed from these events, but libwayland aborts when an event arrives whose
  // listener entry is null, so each has an empty function.
  static void toplevel_configure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
  static void toplevel_close(void* data, xdg_toplevel*) {
    static_cast<CoverSurface*>(data)->close_requested_ = true;
  }
  static void toplevel_bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}
};

namespace {

constexpr zwlr_layer_surface_v1_listener layer_listener{SurfaceListeners::layer_configure,
                                                        SurfaceListeners::layer_closed};
constexpr xdg_surface_listener xdg_listener{SurfaceListeners::xdg_configure};
constexpr xdg_toplevel_listener toplevel_listener{
    SurfaceListeners::toplevel_configure, SurfaceListeners::toplevel_close,
    SurfaceListeners::toplevel_bounds, SurfaceListeners::toplevel_capabilities};

constexpr const char* window_title = "Spiegelflug";

}  // namespace

// The listeners keep the object's raw address; it stays valid when the unique_ptr is moved, since
// the object itself stays put. On failure the destructor releases the surface already created.
std::unique_ptr<CoverSurface> CoverSurface::open(Display& display, const Output& output,
                                                 Paint paint, KeyboardFocus keyboard,
                                                 PointerInput pointer, std::string& error) {
  std::unique_ptr<CoverSurface> made(new CoverSurface);
  made->display_ = &display;
  made->keyboard_ = keyboard;
  made->surface_ = wl_compositor_create_surface(display.compositor());
  made->scale_ = output.scale;
  made->width_ = output.width();
  made->height_ = output.height();
  // The compositor divides the buffer's size by this: 3840 buffer pixels at scale 2 cover 1920
  // surface units.
  wl_surface_set_buffer_scale(made->surface_, output.scale);
  if (paint != Paint::clear) {
    // Opaque: the compositor need draw nothing below it.
    wl_region* opaque = wl_compositor_create_region(display.compositor());
    wl_region_add(opaque, 0, 0, output.width(), output.height());
    wl_surface_set_opaque_region(made->surface_, opaque);
    // The surface took a copy of the region's contents, so the region can go at once.
    wl_region_destroy(opaque);
  }
  if (pointer == PointerInput::passed_through) {
    // A region with nothing added accepts no input; passing null instead would restore the
    // default, which accepts it everywhere.
    wl_region* none = wl_compositor_create_region(display.compositor());
    wl_surface_set_input_region(made->surface_, none);
    wl_region_destroy(none);
  }

  if (display.layer_shell() != nullptr) {
    made->role_ = SurfaceRole::overlay_layer;
    made->layer_ = zwlr_layer_shell_v1_get_layer_surface(
        display.layer_shell(), made->surface_, output.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
        "spiegelflug");
    zwlr_layer_surface_v1_set_anchor(made->layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // -1: over the panels' reserved areas too, the whole output.
    zwlr_layer_surface_v1_set_exclusive_zone(made->layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(made->layer_,
                                                     keyboard == KeyboardFocus::owned ? 1 : 0);
    zwlr_layer_surface_v1_add_listener(made->layer_, &layer_listener, made.get());
  } else if (display.wm_base() != nullptr) {
    made->role_ = SurfaceRole::full_screen_window;
    made->xdg_surface_ = xdg_wm_base_get_xdg_surface(display.wm_base(), made->surface_);
    xdg_surface_add_listener(made->xdg_surface_, &xdg_listener, made.get());
    made->toplevel_ = xdg_surface_get_toplevel(made->xdg_surface_);
    xdg_toplevel_add_listener(made->toplevel_, &toplevel_listener, made.get());
    xdg_toplevel_set_title(made->toplevel_, window_title);
    xdg_toplevel_set_app_id(made->toplevel_, "spiegelflug");
    xdg_toplevel_set_fullscreen(made->toplevel_, output.output);
  } else {
    error = "the Wayland compositor offers no way to cover an output";
    return nullptr;
  }
  // The first commit, without a buffer, asks for the configure.
  wl_surface_commit(made->surface_);
  return made;
}

// Role objects go before the wl_surface they belong to, and the toplevel before its xdg_surface;
// xdg-shell makes the reverse order a protocol error.
CoverSurface::~CoverSurface() {
  clear_.reset();
  if (layer_ != nullptr) zwlr_layer_surface_v1_destroy(layer_);
  if (toplevel_ != nullptr) xdg_toplevel_destroy(toplevel_);
  if (xdg_surface_ != nullptr) xdg_surface_destroy(xdg_surface_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
}

// The buffer stays in clear_ because the compositor may read it for as long as it is shown.
bool CoverSurface::show_plain(Paint paint, wl_shm* shm, std::string& error) {
  // A new file reads as zeros: clear (or, without alpha, black) pixels without a byte
  // written.
  clear_ = ShmBuffer::create(shm, width_, height_, error,
                             paint == Paint::clear ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888);
  if (!clear_) return false;
  wl_surface_attach(surface_, clear_->get(), 0, 0);
  // Damage is given in buffer pixels here, so the scale does not enter into it.
  wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
  wl_surface_commit(surface_);
  return true;
}

void CoverSurface::set_keyboard(KeyboardFocus keyboard) {
  if (keyboard == keyboard_) return;
  // Recorded for a window too, so keyboard() tells what was asked for, not where the focus is.
  keyboard_ = keyboard;
  if (layer_ == nullptr) return;  // a window has the focus the compositor gives it
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, keyboard == KeyboardFocus::owned ? 1 : 0);
  // The layer's interactivity is pending state that takes effect on commit; with no new attach,
  // the picture stays as it is.
  wl_surface_commit(surface_);
}

// Several close events between two calls count as one request.
bool CoverSurface::take_close_request() {
  const bool requested = close_requested_;
  close_requested_ = false;
  return requested;
}

}  // namespace host::wayland
