// Checklist: translates the messages the saver handles (WM_COMMAND, WM_ACTIVATE,
// WM_ERASEBKGND, WM_SETCURSOR, WM_INITDIALOG's focus window, WM_NCACTIVATE,
// WM_ACTIVATEAPP) and sends (the edit, button and static control messages,
// WM_NEXTDLGCTL). Does not hand over structures behind lParam (WM_CREATE's
// CREATESTRUCT arrives as 0): the saver reads none of them.
#include "platform/win32/messages.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32/handles.h"

namespace win32 {

namespace {

// Head of a chain of live scopes, linked through outer_: a message that arrives while another is
// being handled pushes its own scope on top.
thread_local IncomingScope* innermost = nullptr;

win::LPARAM make_long(win::WORD low, win::WORD high) {
  return static_cast<win::LPARAM>(static_cast<win::DWORD>(low) | (static_cast<win::DWORD>(high) << 16));
}

enum class ControlClass { other, edit, button, statik };

// A longer class name is cut to 15 characters and matches none of the three; if the call fails,
// the buffer stays empty and the result is `other`.
ControlClass class_of(HWND window) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpiA(name, "Edit") == 0) return ControlClass::edit;
  if (lstrcmpiA(name, "Button") == 0) return ControlClass::button;
  if (lstrcmpiA(name, "Static") == 0) return ControlClass::statik;
  return ControlClass::other;
}

struct Renumbering {
  win::UINT old_message;
  UINT message;
};

// EM_SETSEL is absent because its parameters change as well as its number; to_native handles it by
// itself, as it does STM_SETICON.
constexpr Renumbering edit_messages[] = {
    {sixteen::em_getsel, EM_GETSEL},           {sixteen::em_getmodify, EM_GETMODIFY},
    {sixteen::em_setmodify, EM_SETMODIFY},     {sixteen::em_limittext, EM_LIMITTEXT},
    {sixteen::em_setpasswordchar, EM_SETPASSWORDCHAR},
};
constexpr Renumbering button_messages[] = {
    {sixteen::bm_getcheck, BM_GETCHECK}, {sixteen::bm_setcheck, BM_SETCHECK},
    {sixteen::bm_getstate, BM_GETSTATE}, {sixteen::bm_setstate, BM_SETSTATE},
    {sixteen::bm_setstyle, BM_SETSTYLE},
};
constexpr Renumbering static_messages[] = {{sixteen::stm_geticon, STM_GETICON}};

// A control message without a Win32 counterpart here would reach the control as some
// other message of its class: it stops the program instead.
template <std::size_t n>
UINT renumbered(const Renumbering (&table)[n], win::UINT message) {
  for (const Renumbering& r : table) {
    if (r.old_message == message) return r.message;
  }
  std::fprintf(stderr, "spiegelflug: control message WM_USER+%u is not supported\n",
               static_cast<unsigned>(message - WM_USER));
  std::abort();
}

// Starts from a plain narrowing of all three values, which is enough for messages that carry only
// small numbers. The cases then replace what narrowing would damage: handles, pointers and words
// that sit elsewhere in Win32.
SaverMessage to_saver(UINT message, WPARAM wParam, LPARAM lParam, win::LPARAM init_param) {
  SaverMessage m{static_cast<win::UINT>(message), static_cast<win::WPARAM>(wParam),
                 static_cast<win::LPARAM>(lParam)};
  switch (message) {
    case WM_COMMAND:
      // Win32 packs the notification code above the control id in wParam and gives lParam to the
      // control. With wParam 0x03000005 and a control numbered 0x12, lParam becomes 0x03000012,
      // while the id 5 stays in wParam's low word.
      m.lParam = make_long(wrap(reinterpret_cast<HWND>(lParam)).value(), HIWORD(wParam));
      break;
    case WM_ACTIVATE:
      m.lParam = make_long(wrap(reinterpret_cast<HWND>(lParam)).value(), HIWORD(wParam));
      break;
    case WM_ERASEBKGND:
      m.wParam = wrap(reinterpret_cast<HDC>(wParam)).value();
      m.lParam = 0;
      break;
    case WM_SETCURSOR:
      m.wParam = wrap(reinterpret_cast<HWND>(wParam)).value();
      break;
    case WM_INITDIALOG:
      m.wParam = wrap(reinterpret_cast<HWND>(wParam)).value();
      m.lParam = init_param;
      break;
    case WM_NCACTIVATE:
      // Reduced to 0 or 1 before narrowing, so that a nonzero value with an empty low word still
      // counts as true.
      m.wParam = wParam != 0 ? 1 : 0;
      m.lParam = 0;
      break;
    case WM_ACTIVATEAPP:
      m.wParam = wParam != 0 ? 1 : 0;
      m.lParam = 0;
      break;
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_TIMER:
      // For WM_TIMER, lParam is the address of a callback in Win32, which would mean nothing once
      // cut short.
      m.lParam = 0;
      break;
    default:
      break;
  }
  return m;
}

}  // namespace

NativeMessage to_native(HWND target, win::UINT message, win::WPARAM wParam,
                        win::LPARAM lParam) {
  NativeMessage m{message, wParam, lParam};
  // A nonzero lParam says that wParam is a window, so its number is turned back into the handle.
  // With lParam 0, wParam is a direction flag and passes unchanged through the range test below.
  if (message == WM_NEXTDLGCTL && lParam != 0) {
    m.wParam = reinterpret_cast<WPARAM>(native(win::HWND(wParam)));
    return m;
  }
  // Only WM_USER to WM_USER+0x3F depends on the target's class; the rest keeps its number and
  // parameters.
  if (message < WM_USER || message > sixteen::last_control_message) return m;
  switch (class_of(target)) {
    case ControlClass::edit:
      if (message == sixteen::em_setsel) {
        m.message = EM_SETSEL;
        // The 16-bit form packs both ends of the selection into lParam, Win32 takes them apart:
        // 0x00050002 becomes start 2 in wParam and end 5 in lParam. The old wParam is dropped.
        m.wParam = LOWORD(static_cast<DWORD>(lParam));
        m.lParam = HIWORD(static_cast<DWORD>(lParam));
      } else {
        m.message = renumbered(edit_messages, message);
      }
      break;
    case ControlClass::button:
      m.message = renumbered(button_messages, message);
      break;
    case ControlClass::statik:
      if (message == sixteen::stm_seticon) {
        m.message = STM_SETICON;
        m.wParam = reinterpret_cast<WPARAM>(native(win::HICON(wParam)));
      } else {
        m.message = renumbered(static_messages, message);
      }
      break;
    case ControlClass::other:
      // A window of another class gives these numbers its own meaning, so they go out untouched.
      break;
  }
  return m;
}

IncomingScope::IncomingScope(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             win::LPARAM init_param)
    : window_(window),
      native_{message, wParam, lParam},
      temporary_dc_(message == WM_ERASEBKGND && !dcs().knows(reinterpret_cast<HDC>(wParam))) {
  // to_saver gives the DC a number, so temporary_dc_ has to be settled before this call, in the
  // initializer list; asked afterwards, knows() would be true for every such DC.
  saver_ = to_saver(message, wParam, lParam, init_param);
  outer_ = innermost;
  innermost = this;
}

IncomingScope::~IncomingScope() {
  // Scopes must end in the reverse order of their creation, as local variables do, or the chain
  // would point at a dead one.
  innermost = outer_;
  if (temporary_dc_) dcs().forget(reinterpret_cast<HDC>(native_.wParam));
}

// Looks only at the innermost scope, so an outer message is not found while a nested one is being
// handled. The comparison uses the translated values: if the saver passes on a changed wParam, the
// result is null. The pointer is valid only as long as that scope lives.
const NativeMessage* IncomingScope::original(HWND window, const SaverMessage& message) {
  const IncomingScope* s = innermost;
  if (s == nullptr || s->window_ != window) return nullptr;
  if (s->saver_.message != message.message || s->saver_.wParam != message.wParam ||
      s->saver_.lParam != message.lParam) {
    return nullptr;
  }
  return &s->native_;
}

}  // namespace win32
