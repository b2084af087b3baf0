#include "host/x11/x11_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <clocale>
#include <string>
#include <string_view>

#include "host/keys/key_symbols.h"
#include "platform/windows_1252.h"

namespace host::x11 {

namespace {

// The locale's character type for the time the input method opens: its compose table
// and text encoding are the user's, whatever the program runs in otherwise.
class UserCharacterType {
 public:
  UserCharacterType() {
    if (const char* current = std::setlocale(LC_CTYPE, nullptr)) previous_ = current;
    std::setlocale(LC_CTYPE, "");
  }
  ~UserCharacterType() { std::setlocale(LC_CTYPE, previous_.c_str()); }
  UserCharacterType(const UserCharacterType&) = delete;
  UserCharacterType& operator=(const UserCharacterType&) = delete;

 private:
  std::string previous_ = "C";
};

XIC create_context(XIM method, Window window) {
  for (const long style : {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone}) {
    if (XIC context = XCreateIC(method, XNInputStyle, style, XNClientWindow, window,
                                XNFocusWindow, window, nullptr)) {
      return context;
    }
  }
  return nullptr;
}

}  // namespace

Keyboard::Keyboard(Display* display) : display_(display) {
  // Without it a held key repeats as release and press pairs.
  XkbSetDetectableAutoRepeat(display_, True, nullptr);
  // Which of the modifier bits Alt and AltGr (the third level's shift) are on this
  // server: Mod1 and Mod5 on most, but the keymap decides.
  if (XModifierKeymap* map = XGetModifierMapping(display_)) {
    for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
      for (int i = 0; i < map->max_keypermod; ++i) {
        const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
        if (code == 0) continue;
        const KeySym symbol = XkbKeycodeToKeysym(display_, code, 0, 0);
        if (symbol == XK_Alt_L || symbol == XK_Alt_R || symbol == XK_Meta_L || symbol == XK_Meta_R) {
          alt_mask_ |= 1u << modifier;
        } else if (symbol == XK_ISO_Level3_Shift || symbol == XK_Mode_switch) {
          alt_gr_mask_ |= 1u << modifier;
        }
      }
    }
    XFreeModifiermap(map);
  }
  if (alt_mask_ == 0) alt_mask_ = Mod1Mask;
}

Keyboard::~Keyboard() {
  if (context_ != nullptr) XDestroyIC(context_);
  if (method_ != nullptr) XCloseIM(method_);
}

void Keyboard::open_input_method(Window window) {
  if (method_tried_) return;
  method_tried_ = true;
  const UserCharacterType user;
  if (!XSupportsLocale()) return;
  XSetLocaleModifiers("");
  method_ = XOpenIM(display_, nullptr, nullptr, nullptr);
  if (method_ == nullptr) return;
  context_ = create_context(method_, window);
  if (context_ == nullptr) {
    XCloseIM(method_);
    method_ = nullptr;
    return;
  }
  unsigned long wanted = 0;
  XGetICValues(context_, XNFilterEvents, &wanted, nullptr);
  XWindowAttributes attributes;
  if (wanted != 0 && XGetWindowAttributes(display_, window, &attributes) != 0) {
    XSelectInput(display_, window, attributes.your_event_mask | static_cast<long>(wanted));
  }
  XSetICFocus(context_);
}

bool Keyboard::filter(XEvent& event) {
  // The input method may change the event; the key it was is noted first.
  const unsigned keycode = event.type == KeyPress ? event.xkey.keycode : 0;
  if (XFilterEvent(&event, None) != True) return false;
  if (keycode != 0) filtered_keycode_ = keycode;
  return true;
}

win::KeyModifier Keyboard::modifiers(unsigned state) const {
  keys::ModifierState held;
  held.shift = (state & ShiftMask) != 0;
  held.ctrl = (state & ControlMask) != 0;
  held.alt = (state & alt_mask_) != 0;
  held.alt_gr = (state & alt_gr_mask_) != 0;
  return keys::modifiers(held);
}

std::optional<win::InputEvent> Keyboard::translate(XKeyEvent& key) {
  if (key.type != KeyPress && key.type != KeyRelease) return std::nullopt;
  const bool press = key.type == KeyPress;
  // The key's own symbols; a composed press has no key code of its own.
  XKeyEvent plain = key;
  if (plain.keycode == 0) plain.keycode = filtered_keycode_;
  if (plain.keycode == 0) return std::nullopt;
  KeySym shown = NoSymbol;
  char latin[8];
  const int latin_length = XLookupString(&plain, latin, sizeof latin, &shown, nullptr);
  const KeySym unshifted = XLookupKeysym(&plain, 0);

  win::InputEvent out;
  out.kind = press ? win::InputEvent::Kind::key_down : win::InputEvent::Kind::key_up;
  out.virtual_key = keys::virtual_key(static_cast<std::uint32_t>(unshifted),
                                      static_cast<std::uint32_t>(shown), plain.keycode - 8);
  out.modifiers = modifiers(key.state);
  if (!press) return out;
  char32_t code = 0;
  if (context_ != nullptr) {
    char text[64];
    KeySym ignored = NoSymbol;
    Status status = 0;
    const int length = Xutf8LookupString(context_, &key, text, sizeof text, &ignored, &status);
    if ((status == XLookupChars || status == XLookupBoth) && length > 0) {
      if (auto decoded = win::windows_1252::decode_utf8(std::string_view(text, std::size_t(length)))) {
        code = decoded->code;
      }
    }
  } else if (latin_length == 1) {
    code = static_cast<unsigned char>(latin[0]);
  }
  out.character = keys::typed_character(code);
  return out;
}

}  // namespace host::x11
