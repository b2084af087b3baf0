#include "platform/user/nonclient.h"

namespace win::user {

// FIXME: the system menu does not open yet.
void track_system_menu(HWND) {}

}  // namespace win::user
