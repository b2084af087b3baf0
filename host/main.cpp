// The executable: reads the host options and runs the program with them.
#include <cstdio>
#include <exception>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/exit_status.h"
#include "host/options.h"
#include "host/run.h"
#include "resources/module.h"

namespace {

int failed(const char* what) {
  std::fprintf(stderr, "spiegelflug: %s; the program ends\n", what);
  return host::exit_failed;
}

}  // namespace

int main(int argc, char** argv) {
  // What the run cannot go on from ends it with a message, never with an abort. The
  // platform goes on from a resource fault inside a run (the screen stays covered), so
  // these come from starting it, before anything was covered.
  try {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const host::ParsedOptions parsed = host::parse_options(arguments);
    if (!parsed.options) {
      std::fprintf(stderr, "spiegelflug: %s\n", parsed.error.c_str());
      return host::exit_usage;
    }
    if (parsed.options->help) {
      std::fputs(host::usage_text().c_str(), stdout);
      return 0;
    }
    return host::run_program(*parsed.options, spiegelflugModule);
  } catch (const std::bad_alloc&) {
    return failed("out of memory");
  } catch (const std::system_error& failure) {
    return failed(failure.what());
  } catch (const std::exception& failure) {
    return failed(failure.what());
  }
}
