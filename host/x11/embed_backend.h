// The embedded backend: the saver drawn into an X window that another program owns (a
// screen-saver framework's window, the root window, the preview window of ours).
//
// Implements: the screen at the window's size; the initial screen from --desktop, else
// the framework's desktop picture (screenshot.h), else the built-in desktop; drawing of
// the damage (window_presenter.h) and of exposed parts; the live kit's clock and its
// wait on the X connection and the next timer together (no polling); the stop signals
// as a request to stop, at once; the window's destruction and a change of its size as the
// end of this start (the caller starts anew at the new size).
// Does not implement: input, grabs, pointer warps or the pointer's visibility (the
// framework owns input, blanking and locking; the saver here only draws), a window of
// its own (but for the preview: a plain top-level window that the window manager may
// close).
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace host::x11 {

struct EmbedRequest {
  bool root = false;                      // --root
  std::optional<unsigned long> window_id;  // --window-id; wins over root
  std::string named_window;               // $XSCREENSAVER_WINDOW, for root; empty: the root window
  bool preview = false;                   // --preview
  win::ScreenSize preview_size{320, 240};
  std::string desktop_file;               // --desktop
  // Written to once the first picture is shown (host/monitors/saver_group.h); -1: none.
  int started_report = -1;
};

class EmbedBackend;

// The window and the connection to its display, for every start of the saver in it.
class EmbedTarget {
 public:
  // Nothing, with `error` set, when there is no display, $XSCREENSAVER_WINDOW is no id,
  // or the window does not exist or cannot be drawn into.
  static std::unique_ptr<EmbedTarget> open(const EmbedRequest& request, std::string& error);
  ~EmbedTarget();
  EmbedTarget(const EmbedTarget&) = delete;
  EmbedTarget& operator=(const EmbedTarget&) = delete;

  // Names the window for the instance lock: one saver runs per window.
  std::string instance_key() const;
  // A backend for one start at the window's size now; nothing, with `error` set, when the
  // window went or the --desktop file cannot be read.
  std::unique_ptr<EmbedBackend> start(std::string& error);
  // After a run: the window went, or the preview was closed; no new start.
  bool ended() const { return ended_; }

 private:
  friend class EmbedBackend;
  EmbedTarget() = default;

  Display* display_ = nullptr;
  Window window_ = None;
  bool own_window_ = false;  // the preview's
  Atom delete_window_ = None;
  std::string desktop_file_;
  int started_report_ = -1;
  bool ended_ = false;
};

class EmbedBackend final : public win::Backend {
 public:
  ~EmbedBackend() override;

  win::ScreenSize screen_size() const override { return screen_; }
  std::vector<std::uint32_t> take_initial_screen() override;
  void share_screen(win::ScreenStorage* storage) override;
  std::uint32_t now_ms() override;
  std::int64_t calendar_seconds() override;
  win::WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms,
                              win::InputEvent& out) override;
  bool wants_fills() const override { return true; }
  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage,
               std::span<const win::SolidFill> fills) override;
  void cursor_changed(const win::CursorState&) override {}
  void warp_cursor(int, int) override {}
  bool stop_requested() override;

  // The run ended because the window now has another size (and no signal asked for the
  // end at the same time).
  bool resized() const;

 private:
  friend class EmbedTarget;
  struct State;
  explicit EmbedBackend(std::unique_ptr<State> state);
  void take_events();
  void redraw_all();
  // The first whole picture is up: tells the group that started this saver, if any.
  void report_shown();

  std::unique_ptr<State> state_;
  win::ScreenSize screen_;
  win::ScreenStorage* storage_ = nullptr;
  bool redraw_pending_ = true;  // the first picture, and after an exposure
  bool resized_ = false;
};

}  // namespace host::x11
