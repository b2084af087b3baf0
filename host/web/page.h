// The page's services to the canvas host: the C++ face of the glue (page_glue.js) that
// the module runs inside the page.
//
// Contract: called on the module's one thread. wait() is the one call that yields to the
// browser (Asyncify): the page's events and timers run meanwhile, and the run goes on
// where it stopped. Everything else returns at once. start() before the run's first
// call, finish() once at its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/pictures/png_io.h"

namespace host::web::page {

// One event of the page's input, as the glue queued it.
struct PageEvent {
  enum Kind : int { key_down, key_up, mouse_move, button_down, button_up };
  int kind = key_down;
  int button = 0;  // MouseEvent.button: 0 left, 1 middle, 2 right
  int x = 0, y = 0;  // screen pixels
  int shift = 0, ctrl = 0, alt = 0, alt_graph = 0;
  char key[32] = {};   // KeyboardEvent.key, UTF-8, cut short when longer
  char code[32] = {};  // KeyboardEvent.code
};

// Sizes the canvas for the screen (backing store: the screen; CSS: the whole scale the
// page asked for over the device pixel ratio) and starts listening for input. `rgba`
// is the screen's picture that put_pixels paints from: `width` * `height` RGBA pixels,
// row after row, alive until finish().
void start(int width, int height, const std::uint8_t* rgba);
// The oldest input event not taken yet; false when there is none.
bool next_event(PageEvent& out);
// Yields to the browser until input comes or `timeout_ms` passed (< 0: until input).
void wait(int timeout_ms);
// Paints a rectangle of the screen's picture onto the canvas.
void put_pixels(int x, int y, int width, int height);
// Shows or hides the pointer over the canvas; `text` shows the text cursor.
void show_cursor(bool visible, bool text);
// The desktop picture the page gave (RGBA laid on black), or nothing.
std::optional<Image> desktop();
// False when the browser's storage refused to give control.ini's stored bytes.
bool profile_readable();
// Copies control.ini into the browser's storage when it changed since the last time.
void store_profile();
// The run ended with `status`: the glue stops listening, stores control.ini and calls
// the page's onExit once.
void finish(int status);

// The module's file system: where the glue puts control.ini and the build puts the
// help file and the fonts.
inline constexpr const char* windows_dir = "/windows";
inline constexpr const char* help_dir = "/help";

}  // namespace host::web::page
