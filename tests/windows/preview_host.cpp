// Stands in for the settings page of today's Windows in the Wine tests: makes a window
// the size of the page's preview monitor, starts the screen saver in it with
// "/p HWND", checks that the saver's window fills it and that the saver ticked there
// (it writes its test snapshot, SPIEGELFLUG_TEST_SNAPSHOT, after N ticks), then
// destroys the window and checks that the saver ends with exit code 0.
//
// The pixels are not checked: Wine shows nothing that a process draws into a child
// window of another process's window, nor reads it back.
//
// Usage: preview_host SAVER.scr SNAPSHOT. Exit status 0 when all holds; 1 with a
// message on stderr otherwise.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int client_width = 152;
constexpr int client_height = 112;

// Runs the window's messages for `ms` milliseconds, or until `process` ends.
void pump(DWORD ms, HANDLE process) {
  const DWORD end = GetTickCount() + ms;
  for (DWORD now = GetTickCount(); now < end; now = GetTickCount()) {
    if (MsgWaitForMultipleObjects(1, &process, FALSE, end - now, QS_ALLINPUT) == WAIT_OBJECT_0) {
      return;
    }
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
}

bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: preview_host SAVER.scr SNAPSHOT\n");
    return 1;
  }
  WNDCLASSA c = {};
  c.lpfnWndProc = DefWindowProcA;
  c.hInstance = GetModuleHandleA(nullptr);
  c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  c.lpszClassName = "PreviewMonitor";
  RegisterClassA(&c);
  RECT frame = {0, 0, client_width, client_height};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowA("PreviewMonitor", "Vorschau", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr,
                              nullptr, c.hInstance, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "preview_host: no window\n");
    return 1;
  }
  pump(200, GetCurrentProcess());

  std::string line = std::string("\"") + argv[1] + "\" /p " +
                     std::to_string(reinterpret_cast<std::uintptr_t>(window));
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION saver = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &saver)) {
    std::fprintf(stderr, "preview_host: cannot start %s\n", line.c_str());
    return 1;
  }
  pump(3000, saver.hProcess);
  int failures = 0;
  if (WaitForSingleObject(saver.hProcess, 0) != WAIT_TIMEOUT) {
    std::fprintf(stderr, "preview_host: the saver ended while its window was there\n");
    ++failures;
  }
  HWND child = FindWindowExA(window, nullptr, "WindowsScreenSaverClass", nullptr);
  RECT inside = {};
  if (child != nullptr) GetClientRect(child, &inside);
  if (inside.right != client_width || inside.bottom != client_height) {
    std::fprintf(stderr, "preview_host: no saver window fills the preview (%ldx%ld)\n",
                 inside.right, inside.bottom);
    ++failures;
  }
  if (!exists(argv[2])) {
    std::fprintf(stderr, "preview_host: the saver wrote no snapshot\n");
    ++failures;
  }

  DestroyWindow(window);
  pump(5000, saver.hProcess);
  DWORD exit_code = STILL_ACTIVE;
  if (WaitForSingleObject(saver.hProcess, 0) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "preview_host: the saver did not end with its window\n");
    TerminateProcess(saver.hProcess, 1);
    ++failures;
  } else if (!GetExitCodeProcess(saver.hProcess, &exit_code) || exit_code != 0) {
    std::fprintf(stderr, "preview_host: the saver ended with %lu\n", exit_code);
    ++failures;
  }
  CloseHandle(saver.hThread);
  CloseHandle(saver.hProcess);
  return failures == 0 ? 0 : 1;
}
