// The dialog templates of the module, in dialog units. Texts are Windows-1252; a
// literal is split after a hex escape when the next character is a hex digit.
#include "program/resources/dialogs.h"

using namespace win;

namespace {

// Styles as the resource compiler writes them.
constexpr DWORD popupDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// Comes to 0x50000000, the same number that the configuration dialog writes out for its labels.
// Every control of 2000, 2001 and 2002 is built on it, so a bit added here reaches them all.
// Without WS_VISIBLE a control would stay hidden even while its dialog is shown.
constexpr DWORD child = WS_CHILD | WS_VISIBLE;
// With SS_ICON the control takes its size from the icon, so the 32 by 32 in the item rows does not
// scale the picture.
constexpr DWORD iconStatic = child | SS_ICON;
// A static control cannot take the focus, so its mnemonic moves on to the next control that can.
// Each label must therefore stay directly before its edit field: in 2001, Alt+K on label 103 lands
// in edit 107. WS_GROUP also ends the previous group for the arrow keys.
constexpr DWORD groupLabel = child | SS_LEFT | WS_GROUP;
// Comes to 0x50810020; the edit fields of 2003 have 0x50810000, and the difference is ES_PASSWORD.
// That bit masks only what is displayed: the dialog procedure still reads the typed characters as
// plain text.
constexpr DWORD passwordEdit = child | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_PASSWORD;
// Enter in an edit field presses this button, so a dialog should have just one; 2000, 2001 and
// 2002 each give it to IDOK.
constexpr DWORD defaultButton = child | WS_TABSTOP | BS_DEFPUSHBUTTON;
// BS_PUSHBUTTON is 0, which makes this 0x50010000, as on the Cancel button of 2003. Escape reaches
// a dialog as IDCANCEL, so the button and the key share one path.
constexpr DWORD pushButton = child | WS_TABSTOP | BS_PUSHBUTTON;

// 2001: the password prompt.
constexpr DialogItemResource passwordPromptItems[] = {
    {"static", 108, "", 4, 4, 32, 32, iconStatic},
    {"static", -1,
     "Der Bildschirmschoner, den Sie verwenden, verf\xFC" "gt \xFC" "ber einen "
     "Kennwortschutz.\n\nGeben Sie bitte das Kennwort ein.",
     38, 4, 140, 40, groupLabel},
    {"static", 103, "&Kennwort:", 14, 50, 50, 8, groupLabel},
    {"edit", 107, "", 68, 48, 80, 12, passwordEdit},
    {"button", IDOK, "&OK", 48, 66, 40, 14, defaultButton},
    {"button", IDCANCEL, "&Abbruch", 94, 66, 40, 14, pushButton},
};

// 2002: the wrong-password notice.
constexpr DialogItemResource wrongPasswordItems[] = {
    {"static", 108, "", 4, 4, 32, 32, iconStatic},
    {"static", -1,
     "Falsches Kennwort!\n\nPr\xFC" "fen Sie bitte das Kennwort und versuchen Sie es "
     "erneut.",
     38, 4, 140, 40, groupLabel},
    {"button", IDOK, "&OK", 67, 52, 40, 14, defaultButton},
};

// 2000: the change-password dialog.
constexpr DialogItemResource changePasswordItems[] = {
    {"static", 100, "Altes &Kennwort:", 4, 4, 80, 8, groupLabel},
    {"edit", 104, "", 88, 2, 82, 12, passwordEdit},
    {"static", 101, "&Neues Kennwort:", 4, 18, 80, 8, groupLabel},
    {"edit", 105, "", 88, 16, 82, 12, passwordEdit},
    {"static", 102, "Kontroll&eingabe:", 4, 32, 80, 8, groupLabel},
    {"edit", 106, "", 88, 30, 82, 12, passwordEdit},
    {"button", IDOK, "&OK", 44, 60, 40, 14, defaultButton},
    {"button", IDCANCEL, "&Abbruch", 90, 60, 40, 14, pushButton},
};

// 2003: the configuration dialog. Its styles are given as numbers, as it was written.
constexpr DialogItemResource configureItems[] = {
    {"static", -1, "&Zeitintervall:", 4, 6, 70, 8, 0x50000000},
    {"edit", 101, "", 76, 4, 16, 12, 0x50810000},
    {"static", -1, "ms", 94, 6, 14, 8, 0x50000000},
    {"static", -1, "Anfangs-&X-Position:", 4, 20, 70, 8, 0x50000000},
    {"edit", 102, "", 76, 18, 16, 12, 0x50810000},
    {"static", -1, "Anfangs-&Y-Position:", 4, 34, 70, 8, 0x50000000},
    {"edit", 103, "", 76, 32, 16, 12, 0x50810000},
    {"static", -1, "X-&Geschwindigkeit:", 4, 48, 70, 8, 0x50000000},
    {"edit", 104, "", 76, 46, 16, 12, 0x50810000},
    {"static", -1, "Y-Ge&schwindigkeit:", 4, 62, 70, 8, 0x50000000},
    {"edit", 105, "", 76, 60, 16, 12, 0x50810000},
    {"static", -1, "Anzahl &Rechtecke:", 4, 76, 70, 8, 0x50000000},
    {"edit", 112, "", 76, 74, 16, 12, 0x50810000},
    {"button", IDOK, "&OK", 132, 6, 48, 14, 0x50030001},
    {"button", IDCANCEL, "&Abbruch", 132, 24, 48, 14, 0x50010000},
    {"button", 111, "&Info ...", 132, 42, 48, 14, 0x50010000},
    {"button", -1, "Kennworteinstellungen", 4, 96, 176, 32, 0x50000007},
    {"button", 108, "&Kennwortschutz", 10, 110, 84, 10, 0x50010003},
    {"button", 109, "&Setze Kennwort...", 104, 108, 72, 14, 0x50010000},
};

// 150: the Info box.
constexpr DialogItemResource infoItems[] = {
    {"static", -1, "", 43, 3, 162, 16, 0x50000007},
    {"static", -1, "Z E M L A R O", 47, 7, 154, 8, 0x50020001},
    {"static", -1, "Copyright \xA9 Zemlaro\nAlle Rechte vorbehalten.", 8, 19, 232, 16,
     0x50020001},
    {"static", -1, "Spiegelflug - gespiegelte Rechtecke im Flug", 8, 35, 232, 8,
     0x50020001},
    {"static", -1, "", 6, 44, 236, 118, 0x50000008},
    {"static", -1,
     "Spiegelflug l\xE4sst Rechtecke \xFC" "ber den Bildschirm fliegen: ihre Ecken "
     "wandern unabh\xE4ngig voneinander und prallen an den R\xE4ndern ab, und jedes "
     "Rechteck erscheint viermal, an den Mittellinien gespiegelt.",
     8, 46, 232, 26, 0x50020000},
    {"static", -1,
     "Die Farbe wechselt langsam und zuf\xE4llig; die \xE4ltesten Rechtecke "
     "verschwinden, sobald neue hinzukommen.",
     8, 72, 232, 18, 0x50020000},
    {"static", -1,
     "Im Einstellungsdialog w\xE4hlen Sie Zeitintervall, Anfangsposition, "
     "Geschwindigkeiten und Anzahl der Rechtecke (1 bis 25).",
     8, 90, 232, 18, 0x50020000},
    {"static", -1,
     "Das Kennwort gilt f\xFC" "r alle Bildschirmschoner; mit \"Setze Kennwort...\" "
     "legen Sie es fest, \xE4ndern oder entfernen es.",
     8, 108, 232, 18, 0x50020000},
    {"static", -1, "Die Taste F1 im Einstellungsdialog zeigt diese Information.", 8, 126,
     232, 10, 0x50020000},
    {"static", -1,
     "Eine Taste, ein Mausklick oder eine Bewegung der Maus beendet den "
     "Bildschirmschoner; ist der Kennwortschutz eingeschaltet, fragt er zuvor nach "
     "dem Kennwort.",
     8, 136, 232, 24, 0x50020000},
    {"button", IDOK, "&OK", 104, 168, 40, 14, 0x50030001},
};

// Dialogs are picked by the number in the first column, which for the prompt must equal
// idPasswordPrompt. The rows are not sorted, as 150 comes last. Control ids need to be unique only
// within one dialog: 104 is a password field in 2000 and a velocity in 2003. Positions and sizes
// scale with the font, so another font or point size resizes the whole dialog. Items must fit the
// size given here: the password frame of 2003 ends at 4 + 176 = 180 of 184 across and at 96 + 32 =
// 128 of 130 down.
constexpr DialogResource dialogTable[] = {
    {2000, popupDialog, 8, 16, 174, 78, "\xC4" "ndere Kennwort...", "Arial", 8,
     changePasswordItems},
    {2001, popupDialog, 8, 16, 182, 84, "ZEMLARO-Bildschirmschoner", "Arial", 8,
     passwordPromptItems},
    {2002, popupDialog, 8, 16, 174, 70, "ZEMLARO-Bildschirmschoner", "Arial", 8,
     wrongPasswordItems},
    {2003, 0x90C800C0, 8, 16, 184, 130, "Zemlaro: Spiegelflug", "Arial", 8, configureItems},
    {150, 0x90C800C0, 8, 16, 248, 188, "ZEMLARO - Information", "Arial", 8, infoItems},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. The extern
// declaration in the header gives this const object external linkage, and constinit stops the
// build if its initialiser ever needs run-time code, which the module definition relies on when it
// copies the span.
constinit const std::span<const DialogResource> spiegelflugDialogs{dialogTable};
