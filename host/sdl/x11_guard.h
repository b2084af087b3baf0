// Keeps the window of a run that covers the screen (or its area of several monitors)
// and owns the input on the screen and in possession of the keyboard and the pointer,
// whatever other X clients do.
//
// Contract: SdlWindow starts one guard for such a window, and only there (a window of
// --window, or a picture drawn into another program's window, takes no grabs). The
// guard holds the keyboard and pointer grabs itself, on SDL's display connection,
// because grabbed input goes to the grabbing connection alone and SDL must go on
// reading it; SDL's own grabs must not be asked for as well, since SDL gives them up
// whenever the focus moves and stops trying after one refusal. For the same reason
// SDL's connection no longer hears of focus changes once the window has the focus.
// Everything else (the watching, mapping, raising, focusing) goes through a connection
// of the guard's own. The backend waits for SDL events only through wait_event, on the
// one thread, so that the guard sees the other clients' doings while the program waits.
// Destroying the guard releases the grabs; it must go before the SDL window does. A broken
// connection ends the run with exit_display_lost (host/x11/connection_lost.h).
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "host/monitors/monitor_cover.h"

namespace host::sdl {

class InputGuard {
 public:
  virtual ~InputGuard() = default;

  // SDL_WaitEventTimeout with the guard's work folded in: the next SDL event (1), or 0
  // once timeout_ms has passed; without a timeout it waits for an event however long it
  // takes. Before and while it waits it puts back what another client took: the window
  // mapped, on top, covering `covering` and focused, the grabs held.
  virtual int wait_event(SDL_Event& event, std::optional<int> timeout_ms) = 0;
  // The covers of the other monitors (host/monitors/monitor_cover.h), kept above every other
  // window too (they take no input); they and the window follow the monitors.
  virtual void keep_covers(CoverStart covers) = 0;
};

// A guard for `window` when it lies on an X display; nothing on other video drivers or
// when the guard cannot open a connection of its own (the caller then asks SDL for its
// grabs). `window_manager` tells whether a window manager runs: it is then asked to keep
// the window full screen and above the others after it is mapped again.
std::unique_ptr<InputGuard> start_x11_guard(SDL_Window* window, const SDL_Rect& covering,
                                            bool window_manager);

}  // namespace host::sdl
