// The help engine's window: one top-level window that shows one topic of a help file
// in the Windows 3.1 manner (caption, a button bar, the topic's title above a rule and
// its text below), opened or brought to the front by WinHelp (user/win_help.cpp).
//
// Contract: the window belongs to no other window, as the help application's window
// does in Windows; it closes with Escape, Alt+F4, Close in its system menu, its button
// or HELP_QUIT, and closing it never ends the program (it posts no WM_QUIT). Its
// controls are the system's own static and button controls; the text font that it
// makes is deleted with it. Up, Down, Page Up, Page Down, Home and End scroll a text
// that does not fit on the screen.
#pragma once

#include <string_view>

#include "platform/user/help_file.h"
#include "platform/win.h"

namespace win::user {

inline constexpr const char* help_window_class_name = "HelpWindow";

class DialogManager;
class User;

// The class's procedure, with the dialog manager of the User that runs it; registered
// with the system classes (user/system_classes.cpp) through its bridge (controls.h).
LRESULT help_window_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam);

// Shows `topic` under `caption`, in the open help window or a new one, sized to its
// text (at most the screen), and activates it. False when the window cannot be made.
bool show_help_topic(User& user, std::string_view caption, const HelpTopic& topic);
// Closes the help window when one is open.
void close_help_window(User& user);

}  // namespace win::user
