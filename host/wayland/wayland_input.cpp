/*
 * Turns the events of the compositor's seat into input events on the queue that the owner hands
 * over. The capabilities event creates or releases the keyboard and pointer objects, whose
 * callbacks then work on the Seat passed as user data. A key press passes the xkb state and the
 * compose state before it is queued, and the held key is kept for repeat(). Pointer positions
 * count against the surface the pointer last entered, so surfaces have to be added first.
 * prepare() supplies a default keymap when the compositor has sent none that can be read.
 */
#include "host/wayland/wayland_input.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/keys/key_symbols.h"
#include "platform/windows_1252.h"

namespace host::wayland {

using keys::modifiers;
using keys::typed_character;
using keys::virtual_key;

namespace {

constexpr int cursor_size_pixels = 24;

// The locale whose compose table applies, as setlocale would choose it.
const char* character_locale() {
  // An empty variable counts as unset: with LC_ALL empty, LC_CTYPE unset and LANG=de_DE.UTF-8, the
  // last one is returned.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

struct SeatListeners {
  static void capabilities(void* data, wl_seat*, std::uint32_t caps) {
    static_cast<Seat*>(data)->set_capabilities(caps);
  }
  static void name(void*, wl_seat*, const char*) {}

  static void keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
      static_cast<Seat*>(data)->set_keymap(fd, size);
    }
    // The descriptor comes into the receiver's keeping with each keymap event, so it is closed for
    // an unknown format too.
    close(fd);
  }
  static void keyboard_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
  static void keyboard_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    // Keys held when the focus went never report their release here.
    static_cast<Seat*>(data)->held_.reset();
  }
  static void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t code,
                  std::uint32_t state) {
    static_cast<Seat*>(data)->key(code, state == WL_KEYBOARD_KEY_STATE_PRESSED);
  }
  static void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                        std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    auto* seat = static_cast<Seat*>(data);
    if (seat->state_ != nullptr) {
      // The compositor sends the finished masks, so the state is set from them and key() does not
      // track modifier keys itself. The two zeros are the depressed and latched layouts; the group
      // goes in as the locked one.
      xkb_state_update_mask(seat->state_, depressed, latched, locked, 0, 0, group);
    }
  }
  static void repeat_info(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
    auto* seat = static_cast<Seat*>(data);
    seat->repeat_rate_ = std::max(rate, 0);
    seat->repeat_delay_ = std::max(delay, 0);
    // A rate of 0 turns repeating off, and key() looks at the rate only at a press, so a key
    // already held has to be dropped here.
    if (seat->repeat_rate_ == 0) seat->held_.reset();
  }

  static void pointer_enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                            wl_fixed_t x, wl_fixed_t y) {
    auto* seat = static_cast<Seat*>(data);
    // wl_pointer.set_cursor has to name the latest enter, also when show_pointer() asks for it
    // later.
    seat->enter_serial_ = serial;
    seat->under_pointer_ = nullptr;
    for (const Seat::Placement& placement : seat->surfaces_) {
      if (placement.surface == surface) seat->under_pointer_ = &placement;
    }
    // The cursor image is undefined at each enter until the client sets one.
    seat->apply_cursor();
    seat->pointer_at(x, y);
  }
  static void pointer_leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    static_cast<Seat*>(data)->under_pointer_ = nullptr;
  }
  static void motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    static_cast<Seat*>(data)->pointer_at(x, y);
  }
  static void button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t code,
                     std::uint32_t state) {
    auto* seat = static_cast<Seat*>(data);
    if (seat->under_pointer_ == nullptr) return;
    win::InputEvent event;
    switch (code) {
      case BTN_LEFT: event.button = win::MouseButton::left; break;
      case BTN_RIGHT: event.button = win::MouseButton::right; break;
      case BTN_MIDDLE: event.button = win::MouseButton::middle; break;
      default: return;
    }
    event.kind = state == WL_POINTER_BUTTON_STATE_PRESSED ? win::InputEvent::Kind::button_down
                                                          : win::InputEvent::Kind::button_up;
    event.modifiers = seat->current_modifiers();
    event.x = seat->pointer_x_;
    event.y = seat->pointer_y_;
    seat->queue_.push_back(event);
  }
  static void axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
  static void frame(void*, wl_pointer*) {}
  static void axis_source(void*, wl_pointer*, std::uint32_t) {}
  static void axis_stop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void axis_discrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static void axis_value120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
};

namespace {

constexpr wl_seat_listener seat_listener{SeatListeners::capabilities, SeatListeners::name};
constexpr wl_keyboard_listener keyboard_listener{
    SeatListeners::keymap,    SeatListeners::keyboard_enter, SeatListeners::keyboard_leave,
    SeatListeners::key,       SeatListeners::modifiers,      SeatListeners::repeat_info};
constexpr wl_pointer_listener pointer_listener{
    SeatListeners::pointer_enter, SeatListeners::pointer_leave, SeatListeners::motion,
    SeatListeners::button,        SeatListeners::axis,          SeatListeners::frame,
    SeatListeners::axis_source,   SeatListeners::axis_stop,     SeatListeners::axis_discrete,
    SeatListeners::axis_value120};

}  // namespace

Seat::Seat(Display& display, std::deque<win::InputEvent>& queue)
    : display_(display), queue_(queue) {
  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (wl_seat* seat = display.bind_seat()) wl_seat_add_listener(seat, &seat_listener, this);
}

// The wl_seat stays with the Display, so the Seat has to go before it. The cursor surface goes
// before the theme that owns its buffers.
Seat::~Seat() {
  if (keyboard_ != nullptr) wl_keyboard_release(keyboard_);
  if (pointer_ != nullptr) wl_pointer_release(pointer_);
  if (cursor_surface_ != nullptr) wl_surface_destroy(cursor_surface_);
  if (cursor_theme_ != nullptr) wl_cursor_theme_destroy(cursor_theme_);
  if (compose_state_ != nullptr) xkb_compose_state_unref(compose_state_);
  if (compose_table_ != nullptr) xkb_compose_table_unref(compose_table_);
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (context_ != nullptr) xkb_context_unref(context_);
}

void Seat::add_surface(wl_surface* surface, int offset_x, int offset_y, int scale) {
  surfaces_.push_back({surface, offset_x, offset_y, scale});
}

void Seat::remove_surface(wl_surface* surface) {
  // Checked before erasing, while the entry it points to still exists; motion and buttons are then
  // dropped until the next enter.
  if (under_pointer_ != nullptr && under_pointer_->surface == surface) under_pointer_ = nullptr;
  std::erase_if(surfaces_, [surface](const Placement& placement) { return placement.surface == surface; });
}

bool Seat::prepare(std::string& error) {
  if (context_ == nullptr) {
    error = "xkbcommon cannot start (out of memory?)";
    return false;
  }
  // Compose is optional: without a table for the locale compose_state_ stays null and composed()
  // lets each key through unchanged.
  compose_table_ = xkb_compose_table_new_from_locale(context_, character_locale(),
                                                     XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (compose_table_ != nullptr) {
    compose_state_ = xkb_compose_state_new(compose_table_, XKB_COMPOSE_STATE_NO_FLAGS);
  }
  if (state_ != nullptr) return true;
  // No keyboard yet, or its keymap was not one to read: the rules' default layout
  // (XKB_DEFAULT_LAYOUT and the like choose another) reads the keys until one comes.
  xkb_keymap* keymap = xkb_keymap_new_from_names(context_, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_state* state = keymap != nullptr ? xkb_state_new(keymap) : nullptr;
  if (state == nullptr) {
    if (keymap != nullptr) xkb_keymap_unref(keymap);
    error = "no keymap to read the keyboard with: the compositor sent none that xkbcommon "
            "reads, and xkbcommon's default one cannot be compiled (is xkb-data installed?)";
    return false;
  }
  // Stored only when both exist, so keymap_ is set whenever state_ is, which key() relies on.
  keymap_ = keymap;
  state_ = state;
  return true;
}

void Seat::set_capabilities(std::uint32_t capabilities) {
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && keyboard_ == nullptr) {
    keyboard_ = wl_seat_get_keyboard(display_.seat());
    wl_keyboard_add_listener(keyboard_, &keyboard_listener, this);
  } else if (!keyboard && keyboard_ != nullptr) {
    wl_keyboard_release(keyboard_);
    keyboard_ = nullptr;
  }
  if (pointer && pointer_ == nullptr) {
    pointer_ = wl_seat_get_pointer(display_.seat());
    wl_pointer_add_listener(pointer_, &pointer_listener, this);
  } else if (!pointer && pointer_ != nullptr) {
    wl_pointer_release(pointer_);
    pointer_ = nullptr;
    // A released pointer sends no leave event, so its surface is forgotten here.
    under_pointer_ = nullptr;
  }
}

// The new keymap and state are built completely before the old pair is given up, so a failure at
// any step leaves the keyboard readable as before.
void Seat::set_keymap(int fd, std::uint32_t size) {
  xkb_keymap* keymap = nullptr;
  void* text = context_ != nullptr && size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                                               : MAP_FAILED;
  if (text != MAP_FAILED) {
    // The text ends with a NUL within `size`.
    keymap = xkb_keymap_new_from_string(context_, static_cast<const char*>(text),
                                        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
  }
  xkb_state* state = keymap != nullptr ? xkb_state_new(keymap) : nullptr;
  if (state == nullptr) {
    if (keymap != nullptr) xkb_keymap_unref(keymap);
    if (!keymap_refused_) {
      keymap_refused_ = true;
      std::fprintf(stderr, "spiegelflug: the keyboard's keymap from the compositor cannot be "
                           "read; keys go on through the %s one\n",
                   keymap_ != nullptr ? "previous" : "default");
    }
    return;
  }
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
}

win::KeyModifier Seat::current_modifiers() const {
  if (state_ == nullptr) return win::KeyModifier::none;
  const auto active = [this](const char* name) {
    // The call returns -1 for a name the keymap does not have, so a missing modifier reads as not
    // held. Effective covers depressed, latched and locked ones.
    return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  keys::ModifierState state;
  state.shift = active(XKB_MOD_NAME_SHIFT);
  state.ctrl = active(XKB_MOD_NAME_CTRL);
  state.alt = active(XKB_MOD_NAME_ALT);
  // The third level's shift (AltGr) is Mod5 in the usual keymaps.
  state.alt_gr = active("Mod5");
  return modifiers(state);
}

void Seat::key(std::uint32_t evdev_code, bool pressed) {
  if (state_ == nullptr) return;
  // xkbcommon numbers keys as X does, 8 above the kernel's codes.
  const xkb_keycode_t code = evdev_code + 8;
  const xkb_keysym_t* symbols = nullptr;
  const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
  const int count = layout == XKB_LAYOUT_INVALID
                        ? 0
                        : xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &symbols);
  // For Shift and the A key of a US layout, `unshifted` is a and `shown` is A; virtual_key() gets
  // both. A key without a layout or symbols gives XKB_KEY_NoSymbol.
  const xkb_keysym_t unshifted = count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
  const xkb_keysym_t shown = xkb_state_key_get_one_sym(state_, code);

  win::InputEvent event;
  event.kind = pressed ? win::InputEvent::Kind::key_down : win::InputEvent::Kind::key_up;
  event.virtual_key = virtual_key(unshifted, shown, evdev_code);
  event.modifiers = current_modifiers();
  if (pressed) {
    char32_t typed = xkb_state_key_get_utf32(state_, code);
    // In the middle of a compose sequence the press queues nothing and leaves held_ as it is; the
    // release still queues its key_up.
    if (!composed(shown, typed)) return;
    event.character = typed_character(typed);
  }
  if (pressed && repeat_rate_ > 0 && xkb_keymap_key_repeats(keymap_, code)) {
    // Repeats are copies of this event: with Shift let go while A is held, they go on typing the
    // capital.
    held_ = Held{evdev_code, event,
                 std::chrono::steady_clock::now() + std::chrono::milliseconds(repeat_delay_)};
  } else if (pressed || (held_ && held_->evdev_code == evdev_code)) {
    // Another press ends the old repeat, but the release of another key does not: with A held,
    // then B pressed and A released, B goes on repeating.
    held_.reset();
  }
  queue_.push_back(event);
}

std::optional<std::chrono::milliseconds> Seat::repeat(std::chrono::steady_clock::time_point now) {
  if (!held_) return std::nullopt;
  // At 25 a second the interval is 40 ms. Waking 130 ms after the due time queues four presses
  // (for 0, 40, 80 and 120 ms) and moves the next to 160, so the result is 30 ms.
  const auto interval = std::chrono::milliseconds(1000 / std::max(repeat_rate_, 1));
  // A wait that overslept owes the repeats it missed, as a held key would have given.
  for (int owed = 0; held_->next <= now && owed < 100; ++owed) {
    queue_.push_back(held_->press);
    held_->next += interval;
  }
  // After 100 repeats the rest of the backlog is dropped and the rhythm starts anew from now.
  if (held_->next <= now) held_->next = now + interval;
  // Rounded up, so that a wait of this length does not end before the repeat is due.
  return std::chrono::ceil<std::chrono::milliseconds>(held_->next - now);
}

// Returns false when the key is swallowed by an unfinished sequence; otherwise `code` holds what
// to type, with 0 for nothing. Dead acute then e gives false for the first and U+00E9 for the
// second.
bool Seat::composed(std::uint32_t symbol, char32_t& code) {
  if (compose_state_ == nullptr ||
      xkb_compose_state_feed(compose_state_, symbol) == XKB_COMPOSE_FEED_IGNORED) {
    return true;  // a modifier, or no table: the key types what it types
  }
  switch (xkb_compose_state_get_status(compose_state_)) {
    case XKB_COMPOSE_COMPOSING:
      return false;
    case XKB_COMPOSE_COMPOSED: {
      char text[64];
      const int length = xkb_compose_state_get_utf8(compose_state_, text, sizeof text);
      xkb_compose_state_reset(compose_state_);
      code = 0;
      // The length returned is that of the whole text even when it was cut, so one of 64 or more
      // means an incomplete buffer and types nothing.
      if (length > 0 && static_cast<std::size_t>(length) < sizeof text) {
        if (auto decoded = win::windows_1252::decode_utf8(std::string_view(text, std::size_t(length)))) {
          code = decoded->code;
        }
      }
      return true;
    }
    case XKB_COMPOSE_CANCELLED:
      // A key that breaks a sequence types nothing, as libX11's compose has it.
      xkb_compose_state_reset(compose_state_);
      code = 0;
      return true;
    case XKB_COMPOSE_NOTHING:
    default:
      return true;
  }
}

void Seat::pointer_at(wl_fixed_t x, wl_fixed_t y) {
  if (under_pointer_ == nullptr) return;
  // The fraction is dropped before scaling: at x 100.5, scale 2 and offset 1920 the result is 1920
  // + 100 * 2 = 2120. The offset is therefore in scaled pixels.
  pointer_x_ = under_pointer_->offset_x + wl_fixed_to_int(x) * under_pointer_->scale;
  pointer_y_ = under_pointer_->offset_y + wl_fixed_to_int(y) * under_pointer_->scale;
  win::InputEvent event;
  event.kind = win::InputEvent::Kind::mouse_move;
  event.x = pointer_x_;
  event.y = pointer_y_;
  queue_.push_back(event);
}

void Seat::show_pointer(bool visible) {
  if (visible == pointer_visible_) return;
  pointer_visible_ = visible;
  // With the pointer on none of the added surfaces this does nothing, and the stored choice takes
  // effect at the next enter.
  apply_cursor();
}

void Seat::apply_cursor() {
  if (pointer_ == nullptr || under_pointer_ == nullptr) return;
  if (!pointer_visible_) {
    wl_pointer_set_cursor(pointer_, enter_serial_, nullptr, 0, 0);
    return;
  }
  if (cursor_theme_ == nullptr) {
    // The user's theme, else libwayland-cursor's own arrow.
    cursor_theme_ = wl_cursor_theme_load(nullptr, cursor_size_pixels, display_.shm());
    if (cursor_theme_ == nullptr) return;
    cursor_surface_ = wl_compositor_create_surface(display_.compositor());
  }
  wl_cursor* cursor = wl_cursor_theme_get_cursor(cursor_theme_, "left_ptr");
  if (cursor == nullptr || cursor->image_count == 0) return;
  // Only the first image is shown, so an animated cursor stands still; its buffer belongs to the
  // theme.
  wl_cursor_image* image = cursor->images[0];
  wl_surface_attach(cursor_surface_, wl_cursor_image_get_buffer(image), 0, 0);
  wl_surface_damage_buffer(cursor_surface_, 0, 0, static_cast<std::int32_t>(image->width),
                           static_cast<std::int32_t>(image->height));
  wl_surface_commit(cursor_surface_);
  wl_pointer_set_cursor(pointer_, enter_serial_, cursor_surface_,
                        static_cast<std::int32_t>(image->hotspot_x),
                        static_cast<std::int32_t>(image->hotspot_y));
}

}  // namespace host::wayland
