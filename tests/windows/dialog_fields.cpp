// Reads the edit fields of another program's dialog, for the Wine tests, which cannot see
// into a Win32 dialog from X:
//
//   dialog_fields TITLE
//     waits up to 20 s for a dialog of that caption and prints one line per edit field,
//     in the dialog's order: its id, its text in brackets, and "shown" when every
//     character of the text lies inside the field, or "cut" when one does not (scrolled
//     out to the left, or past the right edge); then one line "outside ID" for each
//     control of the dialog that does not lie wholly inside its client area.
//
// Exit status 0 when the dialog was found; 1 with a message on stderr otherwise.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Whether the field's characters all lie inside its client area, read through
// EM_POSFROMCHAR (the left edge of each character). The last character's width is taken
// as the mean of the others'.
bool all_shown(HWND field, int length) {
  if (length == 0) return true;
  RECT client;
  GetClientRect(field, &client);
  int first = 0, last = 0;
  for (int i = 0; i < length; ++i) {
    const LRESULT at = SendMessageA(field, EM_POSFROMCHAR, static_cast<WPARAM>(i), 0);
    const int x = static_cast<short>(LOWORD(at));
    if (at == -1 || x < 0 || x >= client.right) return false;
    if (i == 0) first = x;
    last = x;
  }
  const int width = length > 1 ? (last - first) / (length - 1) : 1;
  return last + width <= client.right;
}

BOOL CALLBACK print_field(HWND child, LPARAM) {
  char name[16] = {};
  GetClassNameA(child, name, sizeof name);
  if (lstrcmpiA(name, "Edit") != 0) return TRUE;
  char text[64] = {};
  // GetWindowText reads no control of another process: WM_GETTEXT does.
  const int length = static_cast<int>(
      SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)));
  std::printf("%d [%s] %s\n", GetDlgCtrlID(child), text,
              all_shown(child, length) ? "shown" : "cut");
  return TRUE;
}

BOOL CALLBACK print_outside(HWND child, LPARAM dialog_handle) {
  const auto dialog = reinterpret_cast<HWND>(dialog_handle);
  if (GetParent(child) != dialog) return TRUE;
  RECT client, control;
  GetClientRect(dialog, &client);
  GetWindowRect(child, &control);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&control), 2);
  if (control.left < 0 || control.top < 0 || control.right > client.right ||
      control.bottom > client.bottom) {
    std::printf("outside %d\n", GetDlgCtrlID(child));
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dialog_fields TITLE\n");
    return 1;
  }
  HWND dialog = nullptr;
  for (int tries = 0; tries < 200 && dialog == nullptr; ++tries) {
    dialog = FindWindowA("#32770", argv[1]);
    if (dialog == nullptr) Sleep(100);
  }
  if (dialog == nullptr) {
    std::fprintf(stderr, "dialog_fields: no dialog \"%s\"\n", argv[1]);
    return 1;
  }
  EnumChildWindows(dialog, print_field, 0);
  EnumChildWindows(dialog, print_outside, reinterpret_cast<LPARAM>(dialog));
  std::fflush(stdout);
  return 0;
}
