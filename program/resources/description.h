// The module's name and description, kept apart from the module definition so that the
// native Windows build's resource script (platform/win32/resource_script.cpp) reads the
// same texts without linking the program.
//
// Contract: constants only. The Desktop control panel lists the saver under the text
// behind descriptionPrefix.
#pragma once

inline constexpr char spiegelflugModuleName[] = "ZEMLARO-SCRNSAVE";
inline constexpr char descriptionPrefix[] = "SCRNSAVE :";
inline constexpr char spiegelflugModuleDescription[] = "SCRNSAVE :Zemlaro Spiegelflug";
