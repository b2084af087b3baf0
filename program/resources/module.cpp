#include "program/resources/module.h"

#include "program/resources/description.h"
#include "program/resources/dialogs.h"
#include "program/resources/icon.h"
#include "program/resources/strings.h"
#include "program/shell/entry.h"

using namespace win;

namespace {

constexpr ExportResource exportTable[] = {
    {"SCREENSAVERPROC", 1},
    {"SCREENSAVERCONFIGUREDIALOG", 2},
    {"DLGCHANGEPASSWORD", 4},
    {"DLGGETPASSWORD", 5},
    {"DLGINVALIDPASSWORD", 6},
    {"HELPMESSAGEFILTERHOOKFUNCTION", 7},
    {"ABOUTDLGPROC", 8},
};

}  // namespace

// The resource spans of the other files are constant-initialised, so reading them here
// is safe whatever the order in which files are initialised.
const ModuleResource spiegelflugModule = {
    spiegelflugModuleName,
    spiegelflugModuleDescription,
    4000,
    5000,
    std::span<const ExportResource>(exportTable),
    spiegelflugStrings,
    spiegelflugDialogs,
    spiegelflugIcons,
    WinMain,
};
