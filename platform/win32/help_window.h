// The help of the native build: topics of the help files built into the module, shown in
// a window of their own.
//
// Contract: WinHelp (win_dialog.cpp) calls these on the saver's thread. Today's Windows
// has no help engine for the saver's help file, so the file travels in the module as an
// RCDATA resource named as the file ("ZEMLARO.HLP", written by resource_script.cpp) and
// is read with the platform's own parser (user/help_file.h). The window shows one topic
// in the manner of our platform's help window: the file's title as caption, a button
// "Schließen", the topic's title above a rule and its text below, wrapped to the window.
// It belongs to no other window, is placed at the right of the primary monitor's work
// area and is as high as its text (at most the work area); Escape, Alt+F4, Close in its
// system menu, its button and HELP_QUIT close it, and closing it never ends the program.
// Up, Down, Page Up, Page Down, Home, End, the scroll bar and the mouse wheel scroll a
// text that does not fit.
#pragma once

#include <string_view>

namespace win32 {

// Shows topic `context` of the built-in help file `file_name`, in the open help window or
// a new one, and brings it to the front. False when the module has no such file, the
// file no such topic, or the window cannot be made.
bool show_help(std::string_view file_name, unsigned long context);
// Closes the help window when one is open.
void close_help();

}  // namespace win32
