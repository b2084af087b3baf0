// The connection to the Wayland compositor and the globals that the backend uses.
//
// Implements: connecting (WAYLAND_DISPLAY), binding wl_compositor, wl_shm, wl_seat,
// xdg_wm_base, the wlr layer shell, input inhibitor and screencopy managers where the
// compositor offers them, and every wl_output with its name, layout position, current
// mode, scale and transform; answering xdg_wm_base's pings. SPIEGELFLUG_WAYLAND_SHELL=xdg
// leaves the layer shell unused, so the full-screen windows serve.
// The outputs' places in the compositor's layout come from zxdg_output where offered
// (wl_output's own geometry event says 0,0 on wlroots compositors), else from that event.
// Outputs come and go while the saver runs: a new one is bound with its description, one
// that goes is marked gone (its proxy lives until the backend has re-planned without it),
// and every such change, or a new mode, scale or place, raises the layout-change flag
// that the backend takes to re-plan its surfaces.
// The client library's own log lines never reach the terminal bare: while connecting
// they become part of the error, later they carry the program's prefix.
#pragma once

#include <wayland-client.h>

#include <cstdint>

#include "host/live/live_clock.h"
#include <list>
#include <memory>
#include <string>

struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_input_inhibit_manager_v1;
struct zwlr_screencopy_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace host::wayland {

class Display;

struct Output {
  Display* display = nullptr;  // told of every change
  wl_output* output = nullptr;
  zxdg_output_v1* xdg_output = nullptr;
  std::uint32_t global_name = 0;
  std::string name;           // "HEADLESS-1"; empty before wl_output 4
  int x = 0, y = 0;           // position in the compositor's layout, logical pixels
  int mode_width = 0, mode_height = 0;  // the current mode, output pixels
  int scale = 1;
  std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
  bool ready = false;  // its description is complete (the first done event came)
  bool gone = false;   // the compositor removed it

  // Ready, not gone and with a picture: a surface can cover it.
  bool usable() const { return ready && !gone && mode_width > 0 && mode_height > 0; }

  // The output's picture in buffer pixels: the mode, turned by the transform.
  int width() const;
  int height() const;
};

class Display {
 public:
  // Connects and learns the globals and the outputs; nullptr with `error` set when no
  // compositor answers or it lacks what every client needs.
  static std::unique_ptr<Display> connect(std::string& error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  wl_display* get() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  // The seat, bound at the first call (null when the compositor offers none): its
  // capabilities come in answer to the bind, so the caller's listener, added at once,
  // hears them.
  wl_seat* bind_seat();
  wl_seat* seat() const { return seat_; }
  xdg_wm_base* wm_base() const { return wm_base_; }
  // Null where the compositor does not offer them.
  zwlr_layer_shell_v1* layer_shell() const { return layer_shell_; }
  zwlr_input_inhibit_manager_v1* inhibit_manager() const { return inhibit_manager_; }
  zwlr_screencopy_manager_v1* screencopy() const { return screencopy_; }

  // In the order the compositor announced them, gone ones included until
  // forget_gone_outputs(); a list, so that pointers to its outputs stay valid.
  const std::list<Output>& outputs() const { return outputs_; }
  // The usable output that plays the X server's primary monitor: the one at the layout's
  // origin, else the first announced; null when there is none.
  const Output* primary_output() const;
  // True once when an output came, went or changed its mode, scale, transform or place
  // since the last call (or note_layout_change() was called).
  bool take_layout_change();
  void note_layout_change() { layout_changed_ = true; }
  // Releases the outputs marked gone; nothing may point to them any more.
  void forget_gone_outputs();
  // The compositor has closed its end of the connection (not merely a local error of
  // the client library, after which the compositor still shows the saver's surfaces).
  bool peer_closed() const;

  // Sends the requests and waits until the compositor has answered them all; false
  // when the connection broke.
  bool roundtrip();
  // Reads and handles the compositor's events until `done()` holds, for at most
  // timeout_ms; false when it did not come to hold (the connection broke, or a stop
  // signal ended the wait).
  template <class Done>
  bool dispatch_until(Done done, int timeout_ms) {
    const live::LiveClock clock;
    while (!done()) {
      const std::int32_t left = clock.until(static_cast<std::uint32_t>(timeout_ms));
      if (left <= 0 || dispatch_once(left) != Dispatched::events) return false;
    }
    return true;
  }
  // Sends what is queued, waits up to timeout_ms (-1: no limit) for the compositor's
  // events, and handles what came; `signaled` when a stop signal ended the wait
  // (host/live/signal_wait.h).
  enum class Dispatched { events, signaled, broken };
  Dispatched dispatch_once(int timeout_ms);
  // The events already read, handled without waiting; false when the connection broke.
  bool dispatch_pending();

 private:
  Display() = default;
  static void global(void* data, wl_registry* registry, std::uint32_t name,
                     const char* interface, std::uint32_t version);
  static void global_remove(void* data, wl_registry* registry, std::uint32_t name);
  void describe_output(Output& output);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seat_global_ = 0, seat_version_ = 0;  // 0: none offered
  xdg_wm_base* wm_base_ = nullptr;
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  zwlr_input_inhibit_manager_v1* inhibit_manager_ = nullptr;
  zwlr_screencopy_manager_v1* screencopy_ = nullptr;
  zxdg_output_manager_v1* xdg_outputs_ = nullptr;
  std::list<Output> outputs_;  // the listeners hold pointers into it
  bool layout_changed_ = false;
  bool windows_only_ = false;  // the layer shell ignored
};

}  // namespace host::wayland
