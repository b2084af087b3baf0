// Window classes: RegisterClass and the lookup of a class by name.
#include <string_view>

#include "platform/kernel/ansi.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

ATOM User::register_class(const WNDCLASS& wc) {
  if (faults_.should_fail(Service::RegisterClass)) return 0;
  if (wc.lpszClassName == nullptr || IS_INTRESOURCE(wc.lpszClassName)) {
    unsupported("RegisterClass needs a class name string");
  }
  const std::string_view name = wc.lpszClassName;
  // Windows refuses a second class of the same name; names compare without case.
  if (name.empty() || wc.lpfnWndProc == nullptr || window_class(name) != nullptr) return 0;
  if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0) return 0;
  WindowClass& c = classes_.emplace_back();
  c.name = std::string(name);
  // Atoms of registered names lie in 0xC000..0xFFFF, as the global atom table's do.
  c.atom = static_cast<ATOM>(0xC000 + classes_.size() - 1);
  c.style = wc.style;
  c.procedure = wc.lpfnWndProc;
  c.class_extra_bytes = wc.cbClsExtra;
  c.window_extra_bytes = wc.cbWndExtra;
  c.instance = wc.hInstance;
  c.icon = wc.hIcon;
  c.cursor = wc.hCursor;
  c.background = wc.hbrBackground;
  return c.atom;
}

const WindowClass* User::window_class(std::string_view name) const {
  for (const WindowClass& c : classes_) {
    if (ansi::equal_folded(c.name, name)) return &c;
  }
  return nullptr;
}

}  // namespace win::user
