// The kernel services of the native build: profiles, strings, procedure instances and
// the calendar clock.
//
// Checklist: the profile services are Windows' own (control.ini in the Windows folder),
// with GetPrivateProfileInt reading a signed 16-bit number as the platform does
// (kernel/number_text.h). MakeProcInstance hands back the procedure itself, as Win32
// does, since a 32-bit procedure needs no instance thunk. time() honours the test
// clock (test_run.h). The text services (lstrcmpi, AnsiUpper, wsprintf, ...) are the
// platform's own, kernel/text.cpp and kernel/wsprintf.cpp, so that a password encodes
// the same on both. Does not offer GetModuleHandle or GetCurrentTime.
#include <ctime>

#include "platform/kernel/number_text.h"
#include "platform/win32/handles.h"
#include "platform/win32/test_run.h"

namespace win {

using win32::native;

std::int16_t GetPrivateProfileInt(LPCSTR section, LPCSTR key, std::int16_t defaultValue,
                                  LPCSTR fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return defaultValue;
  // Win32 tells a missing key only by the default it returns: two different defaults
  // coming back as themselves mean the key is not there.
  if (GetPrivateProfileIntA(section, key, 0, fileName) == 0 &&
      GetPrivateProfileIntA(section, key, 1, fileName) == 1) {
    return defaultValue;
  }
  char text[64] = {};
  GetPrivateProfileStringA(section, key, "", text, sizeof text, fileName);
  return kernel::parse_profile_int(text);
}

std::int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                     LPSTR buffer, std::int16_t size, LPCSTR fileName) {
  if (buffer == nullptr || size <= 0) return 0;
  return static_cast<std::int16_t>(GetPrivateProfileStringA(
      section, key, defaultValue, buffer, static_cast<DWORD>(size), fileName));
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  return WritePrivateProfileStringA(section, key, value, fileName) ? TRUE : FALSE;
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
