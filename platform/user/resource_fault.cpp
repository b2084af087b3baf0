/*
 * Writes caught failures to stderr, folding consecutive identical ones into a count.
 */
#include "platform/user/resource_fault.h"

#include <cstdio>

namespace win::user {

void ResourceFaultReporter::report(std::string_view what, const std::exception& failure) {
  std::string text = std::string(what) + " failed: " + failure.what();
  if (text == last_report_) {
    ++repeats_;
    return;
  }
  // Five equal failures in a row print one line, then "4 more times" just before the next
  // different one.
  if (repeats_ > 0) {
    std::fprintf(stderr, "spiegelflug: (the fault before came %lu more times)\n", repeats_);
  }
  repeats_ = 0;
  std::fprintf(stderr, "spiegelflug: %s; going on\n", text.c_str());
  last_report_ = std::move(text);
}

}  // namespace win::user
