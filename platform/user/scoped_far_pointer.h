// A far-pointer token for the length of one call, for user/'s own files.
#pragma once

#include "platform/win.h"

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
