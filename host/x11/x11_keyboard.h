// The keyboard of an X window as the platform's key events.
//
// Implements: key presses and releases as virtual keys, modifiers and the Windows-1252
// character a press types (host/keys/key_symbols.h), with the text of the user's input
// method: the locale's compose sequences (dead keys) and an input method server where
// XMODIFIERS names one. A press that completes a sequence reaches the program as the
// key that completed it, with the composed character; the keys before it type nothing
// and reach the program only as releases, as they reach it through SDL. Held keys
// repeat as presses without releases between them.
// The input method is opened at open_input_method(), not when the keyboard is made:
// reading the compose table takes milliseconds that the first frame need not wait for.
// An event the method filters may come before it opened: the method takes it as it
// would have then. Where none opens, a key types what its symbol says in Latin-1.
// Contract: for the connection's one reading thread. Every event the connection reads
// goes through filter() first; one that it takes belongs to the input method.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform/backend.h"

namespace host::x11 {

class Keyboard {
 public:
  explicit Keyboard(Display* display);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Opens the user's input method for `window`, at the latest for the first key event;
  // the window's event mask grows by what the method needs. Once; a second call does
  // nothing.
  void open_input_method(Window window);
  // True when the event belongs to the input method (a key of a sequence); it must then
  // go nowhere else.
  bool filter(XEvent& event);
  // A KeyPress or KeyRelease as the platform's event; nothing for other events.
  std::optional<win::InputEvent> translate(XKeyEvent& key);
  // The modifiers that an X event's state field names (for button events).
  win::KeyModifier modifiers(unsigned state) const;

 private:
  Display* display_;
  XIM method_ = nullptr;
  XIC context_ = nullptr;
  bool method_tried_ = false;
  unsigned alt_mask_ = 0;
  unsigned alt_gr_mask_ = 0;
  // The last press the input method took: a sequence it completes arrives as a press
  // without a key code, and is given this one's key.
  unsigned filtered_keycode_ = 0;
};

}  // namespace host::x11
