#include "platform/user/nonclient.h"

namespace win::user {

// FIXME: frames and captions are not painted yet.
void paint_nonclient(HWND, bool) {}

}  // namespace win::user
