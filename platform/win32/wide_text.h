// The saver's texts in the UTF-16 of Win32's W functions.
//
// Contract: pure conversion for platform/win32. The saver's texts are Windows-1252,
// whatever code page the system runs with, so they are converted as such rather than
// through the A functions, which would read them in the system's code page.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/native.h"

namespace win32 {

inline std::wstring from_windows_1252(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(1252, 0, text.data(), size, nullptr, 0);
  if (count <= 0) return {};
  std::wstring out(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(1252, 0, text.data(), size, out.data(), count);
  return out;
}

}  // namespace win32
