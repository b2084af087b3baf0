// Far pointer tokens: 32-bit stand-ins for pointers carried in an LPARAM.
//
// Contract: owned by Kernel. A token holds a selector in its high word (never 0, so no
// live token is 0 and 0 stays the null pointer) and the slot's generation in its low
// word, so that a token kept after its release names nothing even when the slot is in
// use again (until the generation wraps after 65536 reuses). Releasing a token that is
// not live is a programming error and aborts with a diagnostic; releasing 0 does nothing.
#pragma once

#include <vector>

#include "platform/win.h"

namespace win::kernel {

class FarPointers {
 public:
  LPARAM make(const void* pointer);
  void release(LPARAM token);
  void* get(LPARAM token) const;
  std::size_t live() const { return live_; }

 private:
  struct Slot {
    const void* pointer = nullptr;  // null while free
    WORD generation = 0;
  };
  const Slot* live_slot(LPARAM token) const;

  std::vector<Slot> slots_;  // selector n is slot n - 1
  std::vector<WORD> free_selectors_;
  std::size_t live_ = 0;
};

}  // namespace win::kernel
