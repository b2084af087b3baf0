// The module definition: the program as Windows and the Desktop control panel see it.
//
// Contract: the host hands spiegelflugModule to Platform::run. The control panel lists
// the saver under the text behind "SCRNSAVE :" in the description. Export names and
// ordinals are fixed (ordinal 3 stays free).
#pragma once

#include "platform/module_resource.h"

extern const win::ModuleResource spiegelflugModule;
