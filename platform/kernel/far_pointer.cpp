/*
 * Turns pointers into 32-bit tokens and back through a table of slots. make fills a slot and packs
 * its selector and generation, get reads the pointer back, and release empties the slot and queues
 * its selector for reuse. get and release both rely on live_slot to decide whether a token still
 * counts. The table never shrinks, so a selector keeps its slot for good.
 */
#include "platform/kernel/far_pointer.h"

#include <cstdio>
#include <cstdlib>

#include "platform/kernel/kernel.h"

namespace win {

namespace kernel {

namespace {
// Selectors run from 1 to 65535, all that a WORD can hold once 0 is set aside.
constexpr std::size_t max_selectors = 0xFFFF;
}

LPARAM FarPointers::make(const void* pointer) {
  if (pointer == nullptr) return 0;
  WORD selector;
  if (!free_selectors_.empty()) {
    selector = free_selectors_.back();
    free_selectors_.pop_back();
  } else {
    if (slots_.size() == max_selectors) {
      std::fprintf(stderr, "spiegelflug: 65535 far pointers live at once; tokens leak\n");
      std::abort();
    }
    slots_.emplace_back();
    selector = static_cast<WORD>(slots_.size());
  }
  // Taken only after emplace_back, which may move the slots and leave an earlier reference
  // dangling.
  Slot& slot = slots_[selector - 1u];
  slot.pointer = pointer;
  ++live_;
  // The first token is 0x00010000; after its release, the next use of that slot gives 0x00010001.
  return MAKELONG(slot.generation, selector);
}

const FarPointers::Slot* FarPointers::live_slot(LPARAM token) const {
  const WORD selector = HIWORD(static_cast<DWORD>(token));
  if (selector == 0 || selector > slots_.size()) return nullptr;
  const Slot& slot = slots_[selector - 1u];
  // The null test matters as well as the generation: a released slot already carries the
  // generation of its next token, which has not been handed out yet.
  if (slot.pointer == nullptr || slot.generation != LOWORD(static_cast<DWORD>(token))) {
    return nullptr;
  }
  return &slot;
}

void FarPointers::release(LPARAM token) {
  if (token == 0) return;
  if (live_slot(token) == nullptr) {
    std::fprintf(stderr, "spiegelflug: ReleaseFarPointer of 0x%08X, which is not live\n",
                 static_cast<unsigned>(static_cast<DWORD>(token)));
    std::abort();
  }
  const WORD selector = HIWORD(static_cast<DWORD>(token));
  Slot& slot = slots_[selector - 1u];
  slot.pointer = nullptr;
  slot.generation = static_cast<WORD>(slot.generation + 1u);
  free_selectors_.push_back(selector);
  --live_;
}

void* FarPointers::get(LPARAM token) const {
  const Slot* slot = live_slot(token);
  // The pointer's constness belongs to the caller that made the token.
  return slot == nullptr ? nullptr : const_cast<void*>(slot->pointer);
}

}  // namespace kernel

}  // namespace win
