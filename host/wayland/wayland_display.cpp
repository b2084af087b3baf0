/*
 * Connects to the compositor, binds the globals it announces and keeps a list of outputs in step
 * with its events. Listener callbacks fill an entry through its own address, so the entry has to
 * stay in place until its proxies are released. Completed descriptions and removals raise one
 * flag; the owner takes it, plans its surfaces again and then has the removed entries dropped.
 * Once connect() has checked that the essentials are there, dispatch_once() is the waiting step
 * that drives the callbacks.
 */
#include "host/wayland/wayland_display.h"

#include <poll.h>

#include <string_view>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "host/live/signal_wait.h"

#include "wlr-input-inhibitor-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "wlr-screencopy-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace host::wayland {

namespace {

// Geometry, mode and scale go straight into the entry without raising the layout flag; the done
// event that closes the group raises it, so a new plan sees the values together.
void output_geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                     std::int32_t, std::int32_t, const char*, const char*,
                     std::int32_t transform) {
  auto* output = static_cast<Output*>(data);
  // zxdg_output's position, where it comes, is the one to trust.
  if (output->xdg_output == nullptr) {
    output->x = x;
    output->y = y;
  }
  output->transform = transform;
}

void output_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                 std::int32_t height, std::int32_t) {
  // A compositor may list modes that are not in use; without this test the last one listed would
  // become the output's size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<Output*>(data);
  output->mode_width = width;
  output->mode_height = height;
}

void output_done(void* data, wl_output*) {
  auto* output = static_cast<Output*>(data);
  output->ready = true;
  output->display->note_layout_change();
}

void output_scale(void* data, wl_output*, std::int32_t factor) {
  static_cast<Output*>(data)->scale = std::max(1, factor);
}

void output_name(void* data, wl_output*, const char* name) {
  static_cast<Output*>(data)->name = name;
}

void output_description(void*, wl_output*, const char*) {}

constexpr wl_output_listener output_listener{output_geometry, output_mode,  output_done,
                                             output_scale,    output_name,  output_description};

void xdg_position(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
  auto* output = static_cast<Output*>(data);
  output->x = x;
  output->y = y;
}
void xdg_size(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void xdg_done(void* data, zxdg_output_v1*) {
  static_cast<Output*>(data)->display->note_layout_change();
}
void xdg_name(void* data, zxdg_output_v1*, const char* name) {
  auto* output = static_cast<Output*>(data);
  // Fills only a gap, while output_name() overwrites, so wl_output's own name wins whichever event
  // comes first.
  if (output->name.empty()) output->name = name;
}
void xdg_description(void*, zxdg_output_v1*, const char*) {}
constexpr zxdg_output_v1_listener xdg_output_listener{xdg_position, xdg_size, xdg_done, xdg_name,
                                                      xdg_description};

void ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
constexpr xdg_wm_base_listener wm_base_listener{ping};

// While connecting, the client library's log lines (say, XDG_RUNTIME_DIR unset) go into
// the error that the program reports; afterwards they carry the program's prefix.
std::string* log_capture = nullptr;

void log_line(const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  std::string line = text;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  if (line.starts_with("error: ")) line.erase(0, 7);
  if (log_capture != nullptr) {
    if (!log_capture->empty()) *log_capture += "; ";
    *log_capture += line;
  } else {
    std::fprintf(stderr, "spiegelflug: the Wayland client library says: %s\n", line.c_str());
  }
}

// Asking for more than the compositor offers is a protocol error, and asking for more than the
// code knows could bring events its listener has no entry for; the smaller number avoids both.
// Offered 3 with 4 wanted binds 3, offered 6 with 4 wanted binds 4.
template <class T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

// The odd transform values are the quarter turns, so a 1920x1080 mode with transform 1 gives a
// width of 1080, and with transform 2 (180 degrees) it stays 1920.
int Output::width() const {
  const bool turned = transform % 2 == 1;  // 90 and 270 degrees, flipped or not
  return turned ? mode_height : mode_width;
}

int Output::height() const {
  const bool turned = transform % 2 == 1;
  return turned ? mode_width : mode_height;
}

// Runs once for each announced global, during connect() and in any later dispatch when something
// new appears. Interfaces that match no branch are left unbound, and a member left null is how the
// rest learns that a global is absent or too old.
void Display::global(void* data, wl_registry* registry, std::uint32_t name,
                     const char* interface, std::uint32_t version) {
  auto* self = static_cast<Display*>(data);
  const std::string_view which = interface;
  if (which == wl_compositor_interface.name) {
    // 4 for wl_surface.damage_buffer.
    if (version >= 4) self->compositor_ = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (which == wl_shm_interface.name) {
    self->shm_ = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (which == wl_seat_interface.name && self->seat_global_ == 0) {
    // Only remembered here; bind_seat() does the binding. A further seat finds the number taken
    // and is ignored.
    self->seat_global_ = name;
    self->seat_version_ = version;
  } else if (which == xdg_wm_base_interface.name) {
    self->wm_base_ = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(self->wm_base_, &wm_base_listener, nullptr);
  } else if (which == zwlr_layer_shell_v1_interface.name && !self->windows_only_) {
    self->layer_shell_ =
        bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 1);
  } else if (which == zwlr_input_inhibit_manager_v1_interface.name) {
    self->inhibit_manager_ = bind<zwlr_input_inhibit_manager_v1>(
        registry, name, &zwlr_input_inhibit_manager_v1_interface, version, 1);
  } else if (which == zwlr_screencopy_manager_v1_interface.name) {
    // 3 tells when the buffer descriptions are complete.
    if (version >= 3) {
      self->screencopy_ = bind<zwlr_screencopy_manager_v1>(
          registry, name, &zwlr_screencopy_manager_v1_interface, version, 3);
    }
  } else if (which == zxdg_output_manager_v1_interface.name) {
    self->xdg_outputs_ =
        bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 2);
  } else if (which == wl_output_interface.name) {
    Output& output = self->outputs_.emplace_back();
    output.display = self;
    output.global_name = name;
    output.output = bind<wl_output>(registry, name, &wl_output_interface, version, 4);
    wl_output_add_listener(output.output, &output_listener, &output);
    // Before version 2 no done event comes: the first roundtrip brings all there is.
    if (wl_output_get_version(output.output) < WL_OUTPUT_DONE_SINCE_VERSION) output.ready = true;
    // An output that comes later is described at once; those of the first round wait for
    // the manager, which may be announced after them.
    if (self->xdg_outputs_ != nullptr) self->describe_output(output);
  }
}

wl_seat* Display::bind_seat() {
  if (seat_ == nullptr && seat_global_ != 0) {
    seat_ = bind<wl_seat>(registry_, seat_global_, &wl_seat_interface, seat_version_, 5);
  }
  return seat_;
}

// Needs the manager bound and an output not described before: a second call would replace the
// pointer to the first zxdg_output_v1, which release() then could not destroy.
void Display::describe_output(Output& output) {
  output.xdg_output = zxdg_output_manager_v1_get_xdg_output(xdg_outputs_, output.output);
  zxdg_output_v1_add_listener(output.xdg_output, &xdg_output_listener, &output);
}

void Display::global_remove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<Display*>(data);
  for (Output& output : self->outputs_) {
    if (output.global_name == name && !output.gone) {
      output.gone = true;
      self->layout_changed_ = true;
    }
  }
}

namespace {

void release(Output& output) {
  if (output.xdg_output != nullptr) zxdg_output_v1_destroy(output.xdg_output);
  if (wl_output_get_version(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output.output);
  } else {
    wl_output_destroy(output.output);
  }
}

}  // namespace

void Display::forget_gone_outputs() {
  std::erase_if(outputs_, [](Output& output) {
    // The proxies go before the entry does, because their listeners point to it. The list runs
    // this test exactly once for each element, so no output is released twice.
    if (output.gone) release(output);
    return output.gone;
  });
}

bool Display::take_layout_change() {
  const bool changed = layout_changed_;
  layout_changed_ = false;
  return changed;
}

bool Display::peer_closed() const {
  // POLLRDHUP has to be asked for, whereas POLLHUP and POLLERR are reported unasked. The timeout
  // of 0 makes this a look at the socket without waiting, and a failing poll counts as not closed.
  pollfd fd{wl_display_get_fd(display_), POLLRDHUP, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Each early return lets the unique_ptr destroy the half-built Display, whose destructor copes
// with whatever was not yet bound.
std::unique_ptr<Display> Display::connect(std::string& error) {
  std::unique_ptr<Display> display(new Display);
  // SPIEGELFLUG_WAYLAND_SHELL=xdg: full-screen windows even where the layer shell is
  // offered, to try the other way on a compositor that has both.
  const char* shell = std::getenv("SPIEGELFLUG_WAYLAND_SHELL");
  // Has to be known before the registry events arrive, since global() consults it when the layer
  // shell is announced.
  display->windows_only_ = shell != nullptr && std::string_view(shell) == "xdg";
  std::string said;
  wl_log_set_handler_client(log_line);
  log_capture = &said;
  display->display_ = wl_display_connect(nullptr);
  // The pointer refers to a local string, so it is cleared as soon as the attempt is over; the
  // handler itself stays installed and prints from then on.
  log_capture = nullptr;
  if (display->display_ == nullptr) {
    error = "no Wayland compositor answers (WAYLAND_DISPLAY)";
    if (!said.empty()) error += ": " + said;
    return nullptr;
  }
  // Static because libwayland keeps the pointer to this table and does not copy it.
  static constexpr wl_registry_listener listener{&Display::global, &Display::global_remove};
  display->registry_ = wl_display_get_registry(display->display_);
  wl_registry_add_listener(display->registry_, &listener, display.get());
  // The first round brings the globals, the second the outputs' descriptions and their
  // places in the layout.
  if (!display->roundtrip()) {
    error = "the Wayland compositor closed the connection";
    return nullptr;
  }
  if (display->xdg_outputs_ != nullptr) {
    for (Output& output : display->outputs_) {
      if (output.xdg_output == nullptr) display->describe_output(output);
    }
  }
  if (!display->roundtrip()) {
    error = "the Wayland compositor closed the connection";
    return nullptr;
  }
  if (display->compositor_ == nullptr || display->shm_ == nullptr) {
    error = "the Wayland compositor offers no wl_compositor 4 or no wl_shm";
    return nullptr;
  }
  if (display->layer_shell_ == nullptr && display->wm_base_ == nullptr) {
    error = "the Wayland compositor offers neither the layer shell nor xdg_wm_base";
    return nullptr;
  }
  if (std::none_of(display->outputs_.begin(), display->outputs_.end(),
                   [](const Output& output) { return output.usable(); })) {
    error = "the Wayland compositor has no output to show the screen on";
    return nullptr;
  }
  return display;
}

Display::~Display() {
  // Nothing was bound when the connection itself failed. Otherwise the objects go first and the
  // connection last, because their requests travel over it.
  if (display_ == nullptr) return;
  for (Output& output : outputs_) release(output);
  if (xdg_outputs_ != nullptr) zxdg_output_manager_v1_destroy(xdg_outputs_);
  if (screencopy_ != nullptr) zwlr_screencopy_manager_v1_destroy(screencopy_);
  if (inhibit_manager_ != nullptr) zwlr_input_inhibit_manager_v1_destroy(inhibit_manager_);
  if (layer_shell_ != nullptr) zwlr_layer_shell_v1_destroy(layer_shell_);
  if (wm_base_ != nullptr) xdg_wm_base_destroy(wm_base_);
  if (seat_ != nullptr) {
    if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION) {
      wl_seat_release(seat_);
    } else {
      wl_seat_destroy(seat_);
    }
  }
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  // The requests above are only queued; disconnecting would drop them unsent.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

// With outputs at 1920,0 and 0,0, in this order, the second is chosen; without one at the origin,
// the first usable one. The pointer holds until forget_gone_outputs() releases that entry.
const Output* Display::primary_output() const {
  const Output* first = nullptr;
  for (const Output& output : outputs_) {
    if (!output.usable()) continue;
    if (output.x == 0 && output.y == 0) return &output;
    if (first == nullptr) first = &output;
  }
  return first;
}

bool Display::roundtrip() { return wl_display_roundtrip(display_) >= 0; }

bool Display::dispatch_pending() { return wl_display_dispatch_pending(display_) >= 0; }

// The claim made by wl_display_prepare_read() has to end in a read or a cancel on every path, or a
// later read would wait for it. The claim is refused while undispatched events are queued, so
// these are handled first instead of being slept on.
Display::Dispatched Display::dispatch_once(int timeout_ms) {
  // The libwayland way to wait on the socket: claim the read, flush, poll, read.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return Dispatched::broken;
  }
  // A full socket is sent on the next round; EAGAIN is not an error.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    return Dispatched::broken;
  }
  pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
  const live::Waited waited = live::wait_for({&connection, 1}, timeout_ms);
  if (waited == live::Waited::failed) {
    wl_display_cancel_read(display_);
    return Dispatched::broken;
  }
  if (waited == live::Waited::ready) {
    if (wl_display_read_events(display_) < 0) return Dispatched::broken;
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) return Dispatched::broken;
  // A timeout also returns `events`; dispatch_until() notices it by its own clock.
  return waited == live::Waited::signaled ? Dispatched::signaled : Dispatched::events;
}

}  // namespace host::wayland
