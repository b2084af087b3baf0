// How the win.h functions of user/ reach the USER state of the installed platform, and
// the diagnostic of what this layer does not support.
//
// Contract: for user/'s own .cpp files only (the dialog manager's included).
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "platform/user/user.h"

namespace win::user {

inline User& current_user() { return Platform::current().user(); }

// Fails loudly: throws std::logic_error with "spiegelflug: user: <what>", which ends the
// run with that text unless a test expects it.
[[noreturn]] void unsupported(std::string_view what);

}  // namespace win::user

namespace win::user {

// A far-pointer token for the length of one call, such as the CREATESTRUCT of
// WM_CREATE or the MSG of a hook call.
class ScopedFarPointer {
 public:
  explicit ScopedFarPointer(const void* pointer) : token_(MakeFarPointer(pointer)) {}
  ~ScopedFarPointer() { ReleaseFarPointer(token_); }
  ScopedFarPointer(const ScopedFarPointer&) = delete;
  ScopedFarPointer& operator=(const ScopedFarPointer&) = delete;
  LPARAM token() const { return token_; }

 private:
  LPARAM token_;
};

}  // namespace win::user
