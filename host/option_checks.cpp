/*
 * Finds the first conflict among a run's options and returns it as a message. check_combination()
 * looks at setting overrides first, hands the embedded modes over to check_embedded() entirely,
 * then treats --monitors and headless runs, and last the options that depend on the backend
 * choose_backend() picks. The order matters: later checks count on earlier returns having ruled a
 * mode out.
 */
#include "host/option_checks.h"

namespace host {

bool saver_command_line(const std::string& line) {
  if (line.size() > 2) return false;
  std::string folded;
  // Folds ASCII letters only, whatever the locale: 'S' is 83, plus 32 gives 115, 's'. So "/S"
  // matches, while "/s " is too long and an empty line matches nothing.
  for (const char c : line) folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return folded == "/s" || folded == "-s" || folded == "s";
}

namespace {

bool embedded(const Options& options) {
  return options.root || options.window_id || options.preview;
}

// The embedded modes draw the saver into a window and nothing else.
std::string check_embedded(const Options& options) {
  const std::string mode = options.preview ? "--preview" : options.window_id ? "--window-id" : "--root";
  if (options.preview && (options.root || options.window_id)) {
    return "--preview opens a window of its own; it cannot go with --root or --window-id";
  }
  // The first given entry in this order is the one named in the message. --screen is refused only
  // without --preview.
  const struct {
    bool given;
    const char* name;
  } refused[] = {{options.headless, "--headless"}, {options.window, "--window"},
                 {options.monitors.has_value(), "--monitors"},
                 {options.backend != BackendChoice::automatic, "--backend"},
                 {options.screen && !options.preview, "--screen"},
                 {!options.input_file.empty(), "--input"}, {options.ticks.has_value(), "--ticks"},
                 {options.clock_seconds.has_value(), "--clock"},
                 {!options.record_file.empty(), "--record"}};
  for (const auto& option : refused) {
    if (option.given) return mode + " draws the saver into a window; it cannot go with " + option.name;
  }
  // An empty line needs its own test, since saver_command_line() is false for it.
  if (!options.command_line.empty() && !saver_command_line(options.command_line)) {
    return mode + " runs the saver; the command line must be empty or /s";
  }
  return {};
}

}  // namespace

std::string check_combination(const Options& options, const live::DisplayEnvironment& environment) {
  // Embedded modes are exempt because they run the saver even with an empty command line.
  if (!setting_overrides(options).empty() && !embedded(options) &&
      !saver_command_line(options.command_line)) {
    return "--speed, --delay, --objects, --x-velocity, --y-velocity and --intro set the saver's "
           "settings for one run; the command line must be /s";
  }
  if (embedded(options)) return check_embedded(options);
  if (options.monitors && (options.headless || options.window)) {
    return std::string("--monitors chooses the monitors of a full-screen saver; it cannot go with ") +
           (options.headless ? "--headless" : "--window");
  }
  // Each path in this block returns, so the checks after it see live runs only.
  if (options.headless) {
    if (options.backend != BackendChoice::automatic) return "--backend cannot go with --headless";
    if (!options.wayland_output.empty()) return "--wayland-output cannot go with --headless";
    return options.window ? "--window shows a window on a display; it cannot go with --headless"
                          : "";
  }
  if (!options.input_file.empty()) return "--input works only with --headless";
  if (options.ticks) return "--ticks works only with --headless";
  if (options.clock_seconds) return "--clock works only with --headless";
  // With --backend left automatic the environment decides, so the same options can pass on one
  // display and be refused on another.
  if (live::choose_backend(options, environment) == live::LiveBackend::wayland) {
    // A Wayland output is covered whole, at its own size.
    if (options.window) return "--window works only with --backend x11";
    if (options.screen) return "--screen works only with --backend x11 or --headless";
  } else if (!options.wayland_output.empty()) {
    return "--wayland-output works only with the Wayland backend";
  }
  // An output named here implies the Wayland backend, as the branch above has returned for the
  // other.
  if (!options.wayland_output.empty()) {
    if (options.monitors) return "--wayland-output draws on one output; it cannot go with --monitors";
    if (!saver_command_line(options.command_line)) {
      return "--wayland-output runs the saver; the command line must be /s";
    }
  }
  return {};
}

}  // namespace host
