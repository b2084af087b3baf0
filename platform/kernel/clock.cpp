// The clock services: calendar time and the run's milliseconds, both from the backend,
// so that a headless run sees its virtual clock.
#include "platform/kernel/kernel.h"
#include "platform/platform.h"

namespace win {

LONG time(LONG* result) {
  // The C run-time's time_t of this era is 32 bits: keep the low 32 bits.
  const auto seconds =
      static_cast<std::uint64_t>(Platform::current().kernel().backend().calendar_seconds());
  const auto value = static_cast<LONG>(static_cast<DWORD>(seconds & 0xFFFFFFFFu));
  if (result != nullptr) *result = value;
  return value;
}

DWORD GetCurrentTime() { return Platform::current().kernel().backend().now_ms(); }

}  // namespace win
