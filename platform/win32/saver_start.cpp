#include "platform/win32/saver_start.h"

#include "program/shell/entry.h"

namespace win32 {

int start_saver(win::HINSTANCE instance, bool previousInstance, char* commandLine,
                std::int16_t showCommand) {
  // Win32 gives every program its own instance; only the saver's meaning of the previous
  // one (another copy runs) is kept.
  return WinMain(instance, previousInstance ? instance : win::HINSTANCE(), commandLine,
                 showCommand);
}

}  // namespace win32
