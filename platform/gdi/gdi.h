// GDI state: the screen framebuffer with its damage, the handle table of device
// contexts, pens and brushes, and the stock objects.
//
// Contract: owned by win::Platform; reached by the win.h functions through
// Platform::current().gdi(). Knows nothing of windows: user/ hands it the origin and
// the visible region of each device context it makes.
#pragma once

#include "platform/backend.h"
#include "platform/faults.h"
#include "platform/win.h"

namespace win::gdi {

class Gdi {
 public:
  Gdi(Backend& backend, Faults& faults);
  ~Gdi();
};

}  // namespace win::gdi
