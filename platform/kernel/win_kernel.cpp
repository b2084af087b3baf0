// The kernel functions of win.h (clock, modules and strings, procedure instances, far
// pointers): each finds the current platform's Kernel and forwards to it. The profile
// functions have their bridge of their own (win_profile.cpp).
#include "platform/kernel/kernel.h"
#include "platform/kernel/text_buffer.h"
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

LPARAM MakeFarPointer(const void* pointer) {
  return Platform::current().kernel().far_pointers().make(pointer);
}

void ReleaseFarPointer(LPARAM token) { Platform::current().kernel().far_pointers().release(token); }

void* FarPointer(LPARAM token) { return Platform::current().kernel().far_pointers().get(token); }

std::int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, std::int16_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  const StringResource* string = Platform::current().kernel().modules().find_string(instance, id);
  // A missing string leaves an empty text rather than whatever the buffer held.
  const std::string_view text = string == nullptr || string->text == nullptr ? "" : string->text;
  return static_cast<std::int16_t>(
      kernel::copy_to_buffer(text, buffer, static_cast<std::size_t>(size)));
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
  return Platform::current().kernel().modules().proc_address(module, name);
}

HINSTANCE GetModuleHandle(LPCSTR moduleName) {
  if (moduleName == nullptr || IS_INTRESOURCE(moduleName)) return HINSTANCE();
  return Platform::current().kernel().modules().handle(moduleName);
}

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE) {
  return Platform::current().kernel().proc_instances().make(procedure);
}

void FreeProcInstance(FARPROC procedure) {
  Platform::current().kernel().proc_instances().free(procedure);
}

}  // namespace win
