// The host options of the command line: `spiegelflug [host options] [--] [command line]`.
//
// Contract: main() parses argv once with parse_options and acts on the result; nothing
// here touches the file system or the platform (setting_overrides only makes the values
// that run_program hands to it). Host options are long options before the
// program's command line; the first argument that does not begin with "--", or everything
// after a lone "--", is the program's command line, joined with single blanks; a lone
// "-h" is --help. The options of the screen-saver frameworks' own convention are also
// taken with one dash (`-root`, `-window-id ID`, `-delay US`, `-fps`), as the frameworks'
// other savers take them, and the flags among them may be given twice (a framework adds
// its own to the command a user wrote); every other option only once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/monitors/monitor_mode.h"
#include "platform/backend.h"
#include "platform/platform.h"

namespace host {

// Which live backend shows the screen: automatic is Wayland when WAYLAND_DISPLAY names a
// compositor, else X11 (through Xlib, or SDL2 where a run needs it).
enum class BackendChoice { automatic, x11, wayland };

struct Options {
  bool headless = false;
  BackendChoice backend = BackendChoice::automatic;
  bool window = false;
  // Drawing into a window that another program owns (a screen-saver framework's): --root
  // names the window in $XSCREENSAVER_WINDOW, else the root window; --window-id names
  // it. Both given: the id wins (a framework's preview adds it to the saver's command).
  bool root = false;
  std::optional<unsigned long> window_id;
  bool preview = false;  // the saver in a small window of its own
  std::optional<MonitorMode> monitors;
  // A drawing-only saver on this Wayland output: what a Wayland saver that owns input
  // starts on each of the other outputs.
  std::string wayland_output;
  bool help = false;
  bool version = false;
  bool add_to_xscreensaver = false;
  // The saver's settings for this run only, served in place of control.ini's and never
  // written: Speed in milliseconds (--speed, or --delay in microseconds), usedObjects,
  // xVelocity, yVelocity, and introType (-3 none, -2 black at once, -1 random, 0..13).
  std::optional<int> speed_ms;
  std::optional<int> objects;
  std::optional<int> x_velocity;
  std::optional<int> y_velocity;
  std::optional<int> intro_type;
  bool fps = false;  // print the run's figures at its end (frames shown, bytes sent)
  std::optional<win::ScreenSize> screen;
  std::string desktop_file;
  std::string windows_dir;
  std::string help_dir;
  std::optional<std::int64_t> clock_seconds;
  std::optional<std::uint32_t> ticks;
  std::string snapshot_file;
  std::string record_file;
  std::string input_file;
  std::string command_line;  // handed whole to WinMain
};

struct ParsedOptions {
  std::optional<Options> options;  // empty when the command line was wrong
  std::string error;               // then: what was wrong, naming the option
};

// `arguments` are argv without the program name.
ParsedOptions parse_options(std::span<const std::string_view> arguments);

// The text that --help prints.
std::string usage_text();
// The settings of --speed/--delay, --objects, --x-velocity, --y-velocity and --intro as
// the platform serves them in place of control.ini's; empty when none is given.
std::vector<win::kernel::ProfileOverride> setting_overrides(const Options& options);
// The same settings as host options, for the savers that a run starts on other monitors.
std::vector<std::string> setting_arguments(const Options& options);

// The line that --version prints.
std::string version_text();

// A host option as --help lists it: `value_name` is empty when it takes no value.
enum class Takes { nothing, value };
struct OptionSpec {
  std::string_view name;
  Takes takes;
  std::string_view value_name;
  std::string_view meaning;
};
// Every host option, in the order that --help lists them.
std::span<const OptionSpec> host_options();

// The screen of a window of its own (--window) when --screen asks for none: the saver
// gets the 640x480 screen of its time, the configuration on its own a screen just large
// enough for its dialogs (the largest, the Info box, with the margins of the first).
inline constexpr win::ScreenSize saver_window_screen{640, 480};
inline constexpr win::ScreenSize configuration_window_screen{400, 344};

// The largest screen side accepted; coordinates are signed 16-bit on the platform.
inline constexpr int max_screen_side_pixels = 32767;
// Calendar time of a headless run when --clock is not given (1994-01-01 00:00 UTC), so
// that headless runs are repeatable.
inline constexpr std::int64_t headless_start_seconds = 757382400;

}  // namespace host
