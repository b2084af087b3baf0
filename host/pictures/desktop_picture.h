// The desktop: the picture that lies on the screen before the program runs.
//
// Contract: the host makes the initial screen image with these, once, before the backend
// is made. Both return screen.width * screen.height pixels of 0x00RRGGBB.
#pragma once

#include <cstdint>
#include <vector>

#include "host/pictures/png_io.h"
#include "platform/backend.h"

namespace host {

// A desktop drawn in the manner of the time: a teal desktop with a program manager
// window holding a group window and group icons, and a painting program's window beside
// it. Drawn by code, so it fits any screen size; colourful, so that an intro's work on
// it shows.
std::vector<std::uint32_t> builtin_desktop(win::ScreenSize screen);

// A picture from a file, centred on the screen: on black when it is smaller, cropped
// about its centre when it is larger. It is never scaled, so its pixels stay exact.
std::vector<std::uint32_t> centred_desktop(const Image& picture, win::ScreenSize screen);

}  // namespace host
