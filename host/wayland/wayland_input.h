// The seat's keyboard and pointer as the platform's InputEvents.
//
// Implements: the keymap the compositor sends (xkbcommon), key presses and releases
// with their virtual keys, typed characters and modifiers (host/keys/key_symbols.h), pointer
// entry and motion as mouse moves in screen pixels (the entry position is the first
// move, which only tells the saver where the pointer is), the left, right and middle
// buttons, and the pointer's shape over our surfaces: none while the program hides it,
// the cursor theme's arrow while it shows it. Dead keys and compose sequences go by the
// locale's compose table (xkbcommon's, read before the screen is covered): the press that
// completes a sequence types the composed character, the keys before it type nothing and
// reach the program only as releases, as on X11.
// A held key repeats as presses without releases between them, at the delay and rate
// the compositor names (it sends no repeats itself), as Windows' typematic keys do.
// Keys read through the compositor's keymap; until it comes (a seat whose keyboard
// appears later), or where it cannot be read, through the default keymap of xkbcommon's
// rules, which prepare() compiles before anything is covered, so that no key needs a
// file that might be out of reach by then.
// Does not implement: the wheel and the extra buttons
// (the mice of the time had neither; they do not wake the saver), touch, moving the
// pointer (Wayland lets no client warp it).
#pragma once

#include <wayland-client.h>

#include <chrono>
#include <deque>
#include <list>
#include <optional>
#include <string>

#include "host/wayland/wayland_display.h"
#include "platform/backend.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;
struct wl_cursor_theme;

namespace host::wayland {

class Seat {
 public:
  // Input goes to the back of `queue`, which must outlive the seat.
  Seat(Display& display, std::deque<win::InputEvent>& queue);
  ~Seat();
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

  // A surface of ours whose surface coordinates, times `scale`, plus the offset, are
  // screen pixels.
  void add_surface(wl_surface* surface, int offset_x, int offset_y, int scale);
  void remove_surface(wl_surface* surface);
  // After the compositor has answered the seat's requests: reads the compose table and
  // makes sure a keymap is there. False with `error` set when keys could not be read.
  bool prepare(std::string& error);
  void show_pointer(bool visible);
  // Queues the repeats of a held key that are due at `now`; returns how long until the
  // next one, if a key is held.
  std::optional<std::chrono::milliseconds> repeat(std::chrono::steady_clock::time_point now);

 private:
  friend struct SeatListeners;
  struct Placement {
    wl_surface* surface;
    int offset_x, offset_y, scale;
  };

  void set_capabilities(std::uint32_t capabilities);
  void set_keymap(int fd, std::uint32_t size);
  void key(std::uint32_t evdev_code, bool pressed);
  // What a press types through the compose table: nothing (0) while a sequence goes on,
  // and false when the press belongs to a sequence that is not complete yet.
  bool composed(std::uint32_t symbol, char32_t& code);
  void pointer_at(wl_fixed_t x, wl_fixed_t y);
  void apply_cursor();
  win::KeyModifier current_modifiers() const;

  // The key being held, while its repeats are on.
  struct Held {
    std::uint32_t evdev_code;
    win::InputEvent press;
    std::chrono::steady_clock::time_point next;
  };

  const Display& display_;
  std::deque<win::InputEvent>& queue_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  xkb_compose_table* compose_table_ = nullptr;
  xkb_compose_state* compose_state_ = nullptr;
  bool keymap_refused_ = false;  // said once on stderr
  std::optional<Held> held_;
  // The compositor's repeat figures; a rate of 0 switches repeating off.
  std::int32_t repeat_rate_ = 25;      // per second
  std::int32_t repeat_delay_ = 600;    // ms before the first repeat
  std::list<Placement> surfaces_;  // a list: under_pointer_ points into it
  const Placement* under_pointer_ = nullptr;
  std::uint32_t enter_serial_ = 0;
  int pointer_x_ = 0, pointer_y_ = 0;  // screen pixels, last seen
  bool pointer_visible_ = false;
  wl_cursor_theme* cursor_theme_ = nullptr;
  wl_surface* cursor_surface_ = nullptr;
};

}  // namespace host::wayland
