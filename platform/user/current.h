// How the win.h functions of user/ reach the USER state of the installed platform.
//
// Contract: for the bridges of user/ (win_*.cpp) only; every other file gets the User
// from its owner or from the window it serves.
#pragma once

#include "platform/platform.h"
#include "platform/user/scoped_far_pointer.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

inline User& current_user() { return Platform::current().user(); }

}  // namespace win::user
