// Stands in for the settings page of today's Windows in the Wine tests, which starts a
// screen saver with a window of its own on the command line:
//
//   settings_page preview SAVER.scr SNAPSHOT
//     makes a window the size of the page's preview monitor, starts the saver in it with
//     "/p HWND", checks that the saver's window fills it and that the saver ticked there
//     (it writes its test snapshot, SPIEGELFLUG_TEST_SNAPSHOT, after N ticks), then
//     destroys the window and checks that the saver ends with exit code 0. The pixels
//     are not checked: Wine shows nothing that a process draws into a child window of
//     another process's window, nor reads it back.
//   settings_page orphan SAVER.scr SNAPSHOT
//     starts the saver in a window of its own with "/p HWND", waits until the saver
//     ticked there (its snapshot), then ends without destroying the window, as a
//     settings page does that is ended by force; the test then waits for the saver to end.
//   settings_page configure SAVER.scr
//     starts the saver with "/c:HWND", checks that its configuration dialog is owned by
//     that window, cancels it and checks that the saver ends with exit code 1.
//
// Exit status 0 when all holds; 1 with a message on stderr otherwise.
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

HWND make_window() {
  WNDCLASSA c = {};
  c.lpfnWndProc = DefWindowProcA;
  c.hInstance = GetModuleHandleA(nullptr);
  c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  c.lpszClassName = "SettingsPage";
  RegisterClassA(&c);
  RECT frame = {0, 0, client_width, client_height};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowA("SettingsPage", "Anzeige", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr,
                              nullptr, c.hInstance, nullptr);
  pump(200, GetCurrentProcess());
  return window;
}

bool start(const std::string& line, PROCESS_INFORMATION& process) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string text = line;
  if (CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process)) {
    return true;
  }
  std::fprintf(stderr, "settings_page: cannot start %s\n", line.c_str());
  return false;
}

// Waits up to 5 s for the process to end; false (and the process ended by force) when it
// does not, or ends with another exit code than `expected`.
bool ends_with(PROCESS_INFORMATION& process, DWORD expected, const char* what) {
  pump(5000, process.hProcess);
  bool ok = true;
  DWORD exit_code = STILL_ACTIVE;
  if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "settings_page: the saver did not end %s\n", what);
    TerminateProcess(process.hProcess, 1);
    ok = false;
  } else if (!GetExitCodeProcess(process.hProcess, &exit_code) || exit_code != expected) {
    std::fprintf(stderr, "settings_page: the saver ended %s with %lu\n", what, exit_code);
    ok = false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ok;
}

std::string window_number(HWND window) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

int preview(const char* saver_file, const char* snapshot) {
  HWND window = make_window();
  PROCESS_INFORMATION saver = {};
  if (window == nullptr ||
      !start(std::string("\"") + saver_file + "\" /p " + window_number(window), saver)) {
    return 1;
  }
  pump(3000, saver.hProcess);
  int failures = 0;
  if (WaitForSingleObject(saver.hProcess, 0) != WAIT_TIMEOUT) {
    std::fprintf(stderr, "settings_page: the saver ended while its window was there\n");
    ++failures;
  }
  HWND child = FindWindowExA(window, nullptr, "WindowsScreenSaverClass", nullptr);
  RECT inside = {};
  if (child != nullptr) GetClientRect(child, &inside);
  if (inside.right != client_width || inside.bottom != client_height) {
    std::fprintf(stderr, "settings_page: no saver window fills the preview (%ldx%ld)\n",
                 inside.right, inside.bottom);
    ++failures;
  }
  if (!exists(snapshot)) {
    std::fprintf(stderr, "settings_page: the saver wrote no snapshot\n");
    ++failures;
  }
  DestroyWindow(window);
  if (!ends_with(saver, 0, "with its window")) ++failures;
  return failures == 0 ? 0 : 1;
}

int orphan(const char* saver_file, const char* snapshot) {
  HWND window = make_window();
  PROCESS_INFORMATION saver = {};
  if (window == nullptr ||
      !start(std::string("\"") + saver_file + "\" /p " + window_number(window), saver)) {
    return 1;
  }
  for (int tries = 0; tries < 300 && !exists(snapshot); ++tries) pump(100, saver.hProcess);
  CloseHandle(saver.hThread);
  CloseHandle(saver.hProcess);
  if (!exists(snapshot)) {
    std::fprintf(stderr, "settings_page: the saver wrote no snapshot within 30 s\n");
    return 1;
  }
  // Ends here with its window still there.
  ExitProcess(0);
}

int configure(const char* saver_file) {
  HWND window = make_window();
  PROCESS_INFORMATION saver = {};
  if (window == nullptr ||
      !start(std::string("\"") + saver_file + "\" /c:" + window_number(window), saver)) {
    return 1;
  }
  HWND dialog = nullptr;
  for (int tries = 0; tries < 100 && dialog == nullptr; ++tries) {
    pump(100, saver.hProcess);
    dialog = FindWindowA("#32770", "Zemlaro: Spiegelflug");
  }
  int failures = 0;
  if (dialog == nullptr) {
    std::fprintf(stderr, "settings_page: no configuration dialog\n");
    ++failures;
  } else {
    if (GetWindow(dialog, GW_OWNER) != window) {
      std::fprintf(stderr, "settings_page: the dialog is not owned by the page's window\n");
      ++failures;
    }
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }
  // The configuration mode ends with 1, whether OK or Cancel closed it.
  if (!ends_with(saver, 1, "after Cancel")) ++failures;
  DestroyWindow(window);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "preview" && argc == 4) return preview(argv[2], argv[3]);
  if (mode == "orphan" && argc == 4) return orphan(argv[2], argv[3]);
  if (mode == "configure" && argc == 3) return configure(argv[2]);
  std::fprintf(stderr, "usage: settings_page preview SAVER.scr SNAPSHOT\n"
                       "       settings_page orphan SAVER.scr SNAPSHOT\n"
                       "       settings_page configure SAVER.scr\n");
  return 1;
}
