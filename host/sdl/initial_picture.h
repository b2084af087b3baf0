// The picture that the live screen starts with, chosen before any window of ours is
// shown.
//
// Implements: the choice (the --desktop file when given, as the user asked for it; else
// a grab of the display's area of the X root window; else the built-in desktop), and
// fitting a grab of another size to the screen.
// Does not implement: reading PNG files and drawing the built-in desktop (host/pictures/png_io,
// host/pictures/desktop_picture), the grab itself (x11_grab.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/x11_grab.h"
#include "platform/backend.h"

namespace host::sdl {

// screen.width * screen.height pixels, or nothing with `error` set when the --desktop
// file cannot be read. `grab`, if any, is of the display's area of the root window; it
// is waited for only when no --desktop file is given. A grab of the screen's size stays
// where the X server left it; any other comes in the program's own memory.
std::optional<ScreenPixels> initial_picture(const std::string& desktop_file,
                                            win::ScreenSize screen,
                                            std::unique_ptr<RootWindowGrab> grab,
                                            std::string& error);

// A picture of width x height scaled with nearest pixels so that it covers the screen,
// and cropped about its centre to the screen's aspect ratio.
std::vector<std::uint32_t> fitted(std::vector<std::uint32_t> pixels, int width, int height,
                                  win::ScreenSize screen);

}  // namespace host::sdl
