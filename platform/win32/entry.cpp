// The entry of the native build: the command line of today's Windows, then the saver's
// own WinMain.
//
// Checklist: today's Windows starts a screen saver with "/s" (run), "/p HWND" (draw
// into the preview monitor of the settings page) and "/c:HWND" (configure, owned by
// that window); without arguments (the Configure item of the file's menu) it wants the
// configuration too. "/p" and "/c:HWND" are settled here, before the saver chooses its
// mode by its own rule, which would open an unowned configuration for each preview;
// everything else reaches the saver unchanged. A "/c:HWND" whose window is gone (the
// settings page ended) opens the configuration without an owner. A second full-screen
// saver of the session gets a previous instance (a named mutex tells), so that the
// saver's own rule ends it at once with 0: one key must end the saver, and a password is
// typed once. A preview takes no part in that: the settings page runs "/s" beside its
// own "/p". Does not handle "/a" (the password dialog of later Windows versions): it
// opens the configuration, as any other line does.
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/win32/handles.h"
#include "platform/win32/saver_start.h"
#include "platform/win32/session.h"

namespace win32 {

Session& session() {
  static Session s;
  return s;
}

namespace {

// One per session: the same user's other desktops and other users have their own.
constexpr const wchar_t* saver_mutex_name = L"Local\\ZEMLARO-SCRNSAVE";

// The command lines on which the saver's own rule (program/shell/entry.cpp) runs full screen.
bool runs_full_screen(const std::string& line) {
  for (const char* word : {"/s", "-s", "s"}) {
    if (win::lstrcmpi(line.c_str(), word) == 0) return true;
  }
  return false;
}

// True when another full-screen saver of this session runs. The mutex stays this
// process's until it ends. When it cannot be made at all, the saver runs: a second
// saver is better than none.
bool another_saver_runs() {
  SetLastError(ERROR_SUCCESS);
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, saver_mutex_name);
  return mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

// "/x", "/x:N" or "/x N" with the option letter x; the number N, or null.
bool option(const std::string& line, char letter, HWND& window) {
  if (line.size() < 2 || (line[0] != '/' && line[0] != '-') ||
      std::tolower(static_cast<unsigned char>(line[1])) != letter) {
    return false;
  }
  std::size_t pos = 2;
  if (pos < line.size() && line[pos] != ':' && line[pos] != ' ') return false;
  while (pos < line.size() && (line[pos] == ':' || line[pos] == ' ')) ++pos;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(line.c_str() + pos, &end, 10);
  window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
  return true;
}

// The command line after the program's name, as WinMain would get it.
std::string command_line_arguments() {
  const char* p = GetCommandLineA();
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

}  // namespace win32

// The entry is main(), not WinMain: on Windows targets the compiler gives WinMain C
// linkage, as it does main, so the saver's own 16-bit WinMain is the program's symbol
// of that name.
int main() {
  std::string line = win32::command_line_arguments();
  while (!line.empty() && line.back() == ' ') line.pop_back();
  HWND window = nullptr;
  if (win32::option(line, 'p', window)) {
    // A preview without a window to draw into has nothing to do.
    if (window == nullptr || !IsWindow(window)) return 1;
    win32::session().preview_parent = window;
    line = "/s";
  } else if (win32::option(line, 'c', window) && window != nullptr) {
    if (IsWindow(window)) win32::session().configure_owner = window;
    line = "/c";
  }
  const bool previous = win32::session().preview_parent == nullptr &&
                        win32::runs_full_screen(line) && win32::another_saver_runs();
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
  return win32::start_saver(win32::wrap(GetModuleHandleA(nullptr)), previous, line.data(),
                            static_cast<std::int16_t>(show));
}
