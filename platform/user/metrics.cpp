// GetSystemMetrics: the screen size of the backend, Pen Windows from the kernel, and
// the Windows 3.1 VGA sizes.
#include "platform/user/geometry.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"
#include "platform/user/metrics.h"

namespace win::user {

// The screen size is asked of gdi on each call, while most other indexes answer constants that the
// frame geometry shares.
std::int16_t User::system_metric(std::int16_t index) const {
  switch (index) {
    case SM_CXSCREEN: return clamp16(gdi_.screen_size().width);
    case SM_CYSCREEN: return clamp16(gdi_.screen_size().height);
    case SM_CYCAPTION: return metrics::caption_height;
    case SM_CXBORDER:
    case SM_CYBORDER: return metrics::border;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return metrics::dialog_frame;
    case SM_CXICON:
    case SM_CYICON: return metrics::icon;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return metrics::cursor;
    case SM_CXSIZE:
    case SM_CYSIZE: return metrics::size_box;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return metrics::double_click_box;
    // The module handle's value is itself the answer, recast as a signed number, so a value such
    // as 0x8000 comes out negative.
    case SM_PENWINDOWS: return static_cast<std::int16_t>(kernel_.pen_windows_module().value());
    // unsupported is [[noreturn]], so no return follows the switch and an unlisted index throws.
    default:
      unsupported("GetSystemMetrics index " + std::to_string(index));
  }
}

}  // namespace win::user
