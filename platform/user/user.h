// USER state: window classes, windows and their z-order, the message queue, timers,
// input, cursor, focus and activation, hooks.
//
// Contract: owned by win::Platform; reached by the win.h functions through
// Platform::current().user(). Draws only through gdi.
#pragma once

#include "platform/backend.h"
#include "platform/faults.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/win.h"

namespace win::user {

class User {
 public:
  User(Backend& backend, Faults& faults, kernel::Kernel& kernel, gdi::Gdi& gdi);
  ~User();

  // Registers the system's window classes (static, edit, button, the dialog class).
  // Called once by Platform after every layer exists. (user/system_classes.cpp)
  void install_system_classes();
};

}  // namespace win::user
