// The fixed sizes of the Windows 3.1 VGA display driver that GetSystemMetrics reports
// and that the frame geometry is built from, in pixels.
#pragma once

namespace win::user::metrics {

inline constexpr int caption_height = 20;  // includes the line below the caption bar
inline constexpr int border = 1;
inline constexpr int dialog_frame = 4;
inline constexpr int icon = 32;
inline constexpr int cursor = 32;
inline constexpr int size_box = 18;  // the boxes of the caption bar (system menu)
inline constexpr int double_click_box = 4;
inline constexpr unsigned double_click_ms = 500;

}  // namespace win::user::metrics
