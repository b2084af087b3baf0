// The module's dialog templates: 2000 (change password), 2001 (password prompt), 2002
// (wrong-password notice), 2003 (configuration) and 150 (Info box).
#pragma once

#include <span>

#include "platform/module_resource.h"

// Constant-initialised, so the module definition may refer to it from any file.
extern const std::span<const win::DialogResource> spiegelflugDialogs;
