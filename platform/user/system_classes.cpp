#include "platform/user/user.h"

namespace win::user {

// FIXME: the control classes are not registered yet.
void User::install_system_classes() {}

}  // namespace win::user
