// The module's string table, ids 1000 to 1007 (Windows-1252).
#pragma once

#include <span>

#include "platform/module_resource.h"

// Constant-initialised, so the module definition may refer to it from any file.
extern const std::span<const win::StringResource> spiegelflugStrings;
