// The executable: reads the host options and runs the program with them.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/exit_status.h"
#include "host/frameworks/xscreensaver_list.h"
#include "host/monitors/saver_group.h"
#include "host/options.h"
#include "host/run.h"
#include "program/resources/module.h"

namespace {

int failed(const char* what) {
  std::fprintf(stderr, "spiegelflug: %s; the program ends\n", what);
  return host::exit_failed;
}

int run(const std::vector<std::string_view>& arguments) {
  const host::ParsedOptions parsed = host::parse_options(arguments);
  if (!parsed.options) {
    std::fprintf(stderr, "spiegelflug: %s\n", parsed.error.c_str());
    return host::exit_usage;
  }
  if (parsed.options->help) {
    std::fputs(host::usage_text().c_str(), stdout);
    return 0;
  }
  if (parsed.options->version) {
    std::fputs(host::version_text().c_str(), stdout);
    return 0;
  }
  if (parsed.options->add_to_xscreensaver) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      std::fputs("spiegelflug: HOME names no folder, so there is no ~/.xscreensaver\n", stderr);
      return host::exit_usage;
    }
    return host::frameworks::add_to_list(std::filesystem::path(home) / ".xscreensaver",
                                         "/etc/X11/app-defaults/XScreenSaver",
                                         host::monitors::SaverGroup::this_program());
  }
  // The live backends print their figures when this is set.
  if (parsed.options->fps) ::setenv("SPIEGELFLUG_STATS", "1", 1);
  return host::run_program(*parsed.options, spiegelflugModule);
}

}  // namespace

int main(int argc, char** argv) {
  // What the run cannot go on from ends it with a message, never with an abort. The
  // platform goes on from a resource fault inside a run (the screen stays covered), so
  // these come from starting it, before anything was covered.
  try {
    return run(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    return failed("out of memory");
  } catch (const std::system_error& failure) {
    return failed(failure.what());
  } catch (const std::exception& failure) {
    return failed(failure.what());
  }
}
