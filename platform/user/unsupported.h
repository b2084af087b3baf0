// The diagnostic of what the user layer does not support.
//
// Contract: for user/'s own files. What the platform does not support fails loudly,
// never draws or answers something else silently.
#pragma once

#include <string_view>

namespace win::user {

// Fails loudly: throws std::logic_error with "spiegelflug: user: <what>", which ends the
// run with that text unless a test expects it.
[[noreturn]] void unsupported(std::string_view what);

}  // namespace win::user
