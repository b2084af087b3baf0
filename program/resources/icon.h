// The module's icons: icon 100, the class icon of the saver window.
#pragma once

#include <span>

#include "platform/module_resource.h"

// Constant-initialised, so the module definition may refer to it from any file.
extern const std::span<const win::IconResource> spiegelflugIcons;
