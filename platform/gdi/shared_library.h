// A system library opened at run time, and its entry points.
//
// Contract: the library stays loaded for the rest of the process, so the entry points
// taken from it stay good. Opening or finding an entry point that is missing throws
// FontUnavailable, whose message names the library: the text code is its only user, and a
// dialog whose font cannot be made fails as it does for a missing font.
#pragma once

#include <string>

#include "platform/gdi/font.h"

namespace win::gdi {

class SharedLibrary {
 public:
  explicit SharedLibrary(const char* file);

  // The entry point `name`, as a pointer of the type of the function declared for it.
  template <typename Function>
  Function entry(const char* name) const {
    return reinterpret_cast<Function>(address(name));
  }

 private:
  void* address(const char* name) const;

  std::string file_;
  void* handle_ = nullptr;
};

}  // namespace win::gdi
