// The executable: reads the host options and runs the program with them.
#include <cstdio>
#include <string_view>
#include <vector>

#include "host/options.h"
#include "host/run.h"
#include "resources/module.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const host::ParsedOptions parsed = host::parse_options(arguments);
  if (!parsed.options) {
    std::fprintf(stderr, "spiegelflug: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(host::usage_text().c_str(), stdout);
    return 0;
  }
  return host::run_program(*parsed.options, spiegelflugModule);
}
