// The picture that --desktop names, as the initial screen of a run.
//
// Contract: every backend that takes --desktop reads it with this, once, before anything
// of the run is covered; an error names the option, so the host reports it as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace host::live {

// The PNG at `path` centred on the screen (host/pictures/desktop_picture.h); nothing, with
// `error` set ("--desktop ..."), when it cannot be read.
std::optional<std::vector<std::uint32_t>> load_desktop_file(const std::string& path,
                                                            win::ScreenSize screen,
                                                            std::string& error);

}  // namespace host::live
