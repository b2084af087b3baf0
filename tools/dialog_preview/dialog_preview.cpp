// dialog_preview: renders one of the program's dialog templates, a message box with the
// stop icon, or the help window with topic 9000 of the help file in program/resources/, headless
// into a PNG, so that its look can be checked by eye.
//
//   dialog_preview TEMPLATE|messagebox|help OUT.png
//
// The dialog gets the icons its procedure would set (exclamation for 2001, stop for
// 2002) and is captured once it has painted, before any input.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"
#include "host/pictures/png_io.h"
#include "platform/platform.h"
#include "program/resources/dialogs.h"

using namespace win;

namespace {

UINT template_id = 0;
bool help = false;
std::string output;
bool written = false;

void capture() {
  Platform& platform = Platform::current();
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  std::string error;
  written = host::write_png(output, platform.screen(), error);
  if (!written) std::fprintf(stderr, "dialog_preview: %s\n", error.c_str());
}

BOOL preview_procedure(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    if (template_id == 2001 || template_id == 2002)
      SendDlgItemMessage(dialog, 108, STM_SETICON,
                         LoadIcon(nullptr, template_id == 2001 ? IDI_EXCLAMATION : IDI_HAND).value(), 0);
    if (template_id == 2003) {
      const std::int16_t values[] = {100, 0, 0, 2, 3, 5};
      const std::int16_t ids[] = {101, 102, 103, 104, 105, 112};
      for (int i = 0; i < 6; ++i) SetDlgItemInt(dialog, ids[i], UINT(values[i]), TRUE);
      EnableWindow(GetDlgItem(dialog, 109), FALSE);
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    PostMessage(dialog, WM_USER + 100, 0, 0);
    return TRUE;
  }
  if (message == WM_USER + 100) {
    capture();
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

// The message box's loop is the system's; the capture runs from its filter hook when
// the scripted mouse move arrives, and a posted Enter then closes the box.
LRESULT capture_hook(std::int16_t code, WPARAM, LPARAM lParam) {
  const MSG* m = FarPointerTo<MSG>(lParam);
  if (code == MSGF_MESSAGEBOX && m != nullptr && m->message == WM_MOUSEMOVE && !written) {
    capture();
    PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    return 1;
  }
  return 0;
}

std::int16_t preview_main(HINSTANCE instance, HINSTANCE, LPSTR, std::int16_t) {
  if (help) {
    if (WinHelp(nullptr, "ZEMLARO.HLP", HELP_CONTEXT, 9000) == FALSE) return 1;
    capture();
    return 0;
  }
  if (template_id != 0)
    return DialogBox(instance, MAKEINTRESOURCE(WORD(template_id)), nullptr, preview_procedure);
  SetWindowsHook(WH_MSGFILTER, capture_hook);
  return MessageBox(nullptr,
                    "Das alte Kennwort stimmt nicht.\n\nPr\xFC" "fen Sie die Eingabe und "
                    "versuchen Sie es erneut.",
                    "\xC4" "ndere Kennwort...", MB_ICONHAND);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dialog_preview TEMPLATE|messagebox|help OUT.png\n");
    return 2;
  }
  const std::string which = argv[1];
  help = which == "help";
  if (which != "messagebox" && !help) template_id = UINT(std::atoi(which.c_str()));
  output = argv[2];
  const ModuleResource module = {"PREVIEW", "dialog preview", 0, 0, {}, {}, spiegelflugDialogs,
                                 {}, preview_main};
  std::vector<host::TimedInput> script;
  if (template_id == 0 && !help) {
    InputEvent move;
    move.x = 330;
    move.y = 250;
    script.push_back({100, move});
  }
  host::HeadlessBackend backend({640, 480}, std::vector<std::uint32_t>(640 * 480, 0x008080), 0,
                                std::move(script));
  // A Windows folder of its own: previews may run side by side.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "spiegelflug-dialog-preview-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "dialog_preview: cannot make a temporary folder\n");
    return 1;
  }
  const std::filesystem::path dir = pattern;
  {
    Platform platform(backend, PlatformOptions{dir});
    platform.set_help_dirs({SPIEGELFLUG_RESOURCES_DIR});
    const RunResult result = platform.run(module, "");
    if (!result.message.empty()) std::fprintf(stderr, "%s\n", result.message.c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return written ? 0 : 1;
}
