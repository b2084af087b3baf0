/*
 * Maps pointer-sized Win32 handles to 16-bit numbers with a hash map one way and a vector indexed
 * by number the other, refilling freed slots before the vector grows. The tables, built on first
 * use, number their kinds independently.
 */
#include "platform/win32/handles.h"

#include <cstdio>
#include <cstdlib>

namespace win32 {

win::WORD HandleTable::number(void* native) {
  if (native == nullptr) return 0;
  if (const auto found = numbers_.find(native); found != numbers_.end()) return found->second;
  win::WORD n = 0;
  if (!free_.empty()) {
    n = free_.back();
    free_.pop_back();
    natives_[n] = native;
  } else {
    // Slot 0 is the null handle, so numbers start at 1; a size of 0xFFFF still yields 65535, one
    // more aborts.
    if (natives_.size() > 0xFFFF) {
      std::fprintf(stderr, "spiegelflug: more than 65535 handles of one kind\n");
      std::abort();
    }
    n = static_cast<win::WORD>(natives_.size());
    natives_.push_back(native);
  }
  numbers_.emplace(native, n);
  return n;
}

void* HandleTable::native(win::WORD number) const {
  return number < natives_.size() ? natives_[number] : nullptr;
}

void HandleTable::forget(void* native) {
  const auto found = numbers_.find(native);
  if (found == numbers_.end()) return;
  // Until it is reused, the number now resolves to null. The erase comes last because it
  // invalidates `found`.
  natives_[found->second] = nullptr;
  free_.push_back(found->second);
  numbers_.erase(found);
}

HandleTable& windows() {
  static HandleTable table;
  return table;
}

HandleTable& dcs() {
  static HandleTable table;
  return table;
}

HandleTable& gdi_objects() {
  static HandleTable table;
  return table;
}

HandleTable& others() {
  static HandleTable table;
  return table;
}

}  // namespace win32
