#include "platform/user/user.h"
namespace win::user {
User::User(Backend&, Faults&, kernel::Kernel&, gdi::Gdi&) {}
User::~User() = default;
}  // namespace win::user
