// A text handed back into a caller's buffer of a fixed size, as the Windows services
// that fill one do (LoadString, GetPrivateProfileString, WM_GETTEXT).
//
// Contract: header-only, no state; used by both builds (the native one in
// platform/win32 too), so that a text is cut the same way over each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace win::kernel {

// Copies `text` into `buffer` of `size` bytes (at least 1): at most size - 1 bytes and a
// terminating zero. Returns the count copied. A text that holds a zero byte ends there,
// as a C string must.
inline std::size_t copy_to_buffer(std::string_view text, char* buffer, std::size_t size) {
  text = text.substr(0, text.find('\0'));
  const std::size_t count = std::min(text.size(), size - 1);
  // An empty view may have no storage at all: memcpy must not see its null pointer.
  if (count > 0) std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return count;
}

}  // namespace win::kernel
