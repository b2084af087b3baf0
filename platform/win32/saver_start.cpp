#include "platform/win32/saver_start.h"

#include "shell/entry.h"

namespace win32 {

int start_saver(win::HINSTANCE instance, char* commandLine, std::int16_t showCommand) {
  // Win32 runs every program on its own: there is never another instance.
  return WinMain(instance, win::HINSTANCE(), commandLine, showCommand);
}

}  // namespace win32
