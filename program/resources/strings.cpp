// The string table. Texts are Windows-1252; a literal is split after a hex escape so
// that the next character cannot be read as part of it.
#include "program/resources/strings.h"

using namespace win;

namespace {

constexpr StringResource stringTable[] = {
    {1000, "PWProtected"},
    {1001, "control.ini"},
    {1002, "ScreenSaver"},
    {1003, "Password"},
    {1004,
     "Das neue Kennwort und die Kontrolleingabe stimmen nicht \xFC"
     "berein.\n\nVersuchen Sie es erneut."},
    {1005, "\xC4"
           "ndere Kennwort..."},
    {1006,
     "Das alte Kennwort stimmt nicht.\n\nPr\xFC"
     "fen Sie die Eingabe und versuchen Sie es erneut."},
    {1007, "Screen Saver.Zemlaro Spiegelflug"},
};

}  // namespace

constinit const std::span<const StringResource> spiegelflugStrings(stringTable);
