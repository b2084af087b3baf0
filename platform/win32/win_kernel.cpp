// The kernel services of the native build: profiles, strings, procedure instances and
// the calendar clock.
//
// Checklist: the profile services read and edit control.ini with the platform's own
// profile text (kernel/profile_file.h) over the files of profile_files.h, so quotes,
// empty values, doubled sections and line ends read as over our platform, and
// GetPrivateProfileInt reads a signed 16-bit number as the platform does
// (kernel/number_text.h); a write that stores nothing returns FALSE. MakeProcInstance
// hands back the procedure itself, as Win32 does, since a 32-bit procedure needs no
// instance thunk. time() honours the test
// clock (test_run.h). The text services (lstrcmpi, AnsiUpper, wsprintf, ...) are the
// platform's own, kernel/text.cpp and kernel/wsprintf.cpp, so that a password encodes
// the same on both. Does not offer GetModuleHandle, GetCurrentTime, or the lists of
// sections and keys of GetPrivateProfileString (the saver asks for none).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "platform/kernel/text_buffer.h"
#include "platform/win32/handles.h"
#include "platform/win32/profile_files.h"
#include "platform/win32/test_run.h"

namespace win {

using win32::native;

namespace {

std::int16_t copy_text(std::string_view text, LPSTR buffer, std::int16_t size) {
  return static_cast<std::int16_t>(
      kernel::copy_to_buffer(text, buffer, static_cast<std::size_t>(size)));
}

}  // namespace

std::int16_t GetPrivateProfileInt(LPCSTR section, LPCSTR key, std::int16_t defaultValue,
                                  LPCSTR fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return defaultValue;
  const std::optional<kernel::ProfileText> text = win32::read_profile(fileName);
  return text ? text->int_value(section, key, defaultValue) : defaultValue;
}

std::int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                     LPSTR buffer, std::int16_t size, LPCSTR fileName) {
  if (buffer == nullptr || size <= 0) return 0;
  if (section == nullptr || key == nullptr) {
    std::fprintf(stderr,
                 "spiegelflug: GetPrivateProfileString without a section or key is not "
                 "supported\n");
    std::abort();
  }
  const std::string_view fallback = defaultValue == nullptr ? "" : defaultValue;
  const std::optional<kernel::ProfileText> text =
      fileName == nullptr ? std::nullopt : win32::read_profile(fileName);
  if (!text) return copy_text(fallback, buffer, size);
  return copy_text(text->value(section, key).value_or(fallback), buffer, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (section == nullptr || fileName == nullptr) return FALSE;
  // A name or value that would break the line structure is refused, as over our platform.
  if (key != nullptr && value != nullptr && !kernel::ProfileText::writable(section, key, value)) {
    return FALSE;
  }
  const bool written = win32::update_profile(fileName, [&](kernel::ProfileText& text) {
    if (key == nullptr) return text.remove_section(section);
    if (value == nullptr) return text.remove_key(section, key);
    return text.set_value(section, key, value);
  });
  return written ? TRUE : FALSE;
}

std::int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, std::int16_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  return static_cast<std::int16_t>(LoadStringA(native(instance), id, buffer, size));
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
  return reinterpret_cast<FARPROC>(::GetProcAddress(native(module), name));
}

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE /*instance*/) { return procedure; }

void FreeProcInstance(FARPROC /*procedure*/) {}

LONG time(LONG* result) {
  const LONG now = win32::test_clock().value_or(static_cast<LONG>(std::time(nullptr)));
  if (result != nullptr) *result = now;
  return now;
}

}  // namespace win
