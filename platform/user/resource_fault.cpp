#include "platform/user/resource_fault.h"

#include <cstdio>
#include <string>

namespace win::user {

namespace {
// A fault that persists would otherwise fill stderr at every timer tick.
std::string last_report;
unsigned long repeats = 0;
}  // namespace

void report_resource_fault(std::string_view what, const std::exception& failure) {
  std::string text = std::string(what) + " failed: " + failure.what();
  if (text == last_report) {
    ++repeats;
    return;
  }
  if (repeats > 0) {
    std::fprintf(stderr, "spiegelflug: (the fault before came %lu more times)\n", repeats);
  }
  repeats = 0;
  std::fprintf(stderr, "spiegelflug: %s; going on\n", text.c_str());
  last_report = std::move(text);
}

}  // namespace win::user
