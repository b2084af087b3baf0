/*
 * Turns the program's arguments into an Options value or an error text, and builds the help text,
 * the version line and the two forms in which the saver's settings are passed on. parse_options
 * walks the arguments once: long_spelling brings single-dash forms to long ones, find_spec looks
 * the name up in option_specs, and apply checks the value and stores it. The first error ends the
 * walk and drops what was collected so far. setting_overrides and setting_arguments work on a
 * finished Options and share a second table, settings, which ties a field to its option and its
 * control.ini key.
 */
#include "host/options.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "host/frameworks/window_id.h"

namespace host {

namespace {

// Parsing and help both read this table: parse_options learns here whether a name exists and takes
// a value, and usage_text prints the rows in this order. A new row also needs its own branch in
// apply. Order matters to the wording too, since --delay says "the same" of the --speed row just
// before it.
constexpr OptionSpec option_specs[] = {
    {"--headless", Takes::nothing, "", "no display; the screen lives in memory"},
    {"--screen", Takes::value, "WxH",
     "screen size in pixels (headless: 640x480; live: the display's)"},
    {"--desktop", Takes::value, "FILE.png",
     "the initial screen image, centred (on black, or cropped)"},
    {"--windows-dir", Takes::value, "DIR",
     "the folder of control.ini ($XDG_CONFIG_HOME/spiegelflug)"},
    {"--help-dir", Takes::value, "DIR",
     "the folder of the help file (the installed data folder, then the program's)"},
    {"--clock", Takes::value, "SECONDS",
     "headless: calendar time at start (757382400 s after 1970)"},
    {"--ticks", Takes::value, "N", "headless: end after the saver window's Nth WM_TIMER"},
    {"--snapshot", Takes::value, "FILE.png", "write the screen (without cursor) at the end"},
    {"--record", Takes::value, "FILE.gif", "write an animated GIF of the run"},
    {"--input", Takes::value, "FILE",
     "headless: scripted input, one event a line:\n"
     "                       MS key [alt+][ctrl+][shift+]NAME, MS text STRING,\n"
     "                       MS move X Y, MS click X Y [left|right|middle]"},
    {"--window", Takes::nothing, "", "live: in a window instead of full screen"},
    {"--backend", Takes::value, "x11|wayland",
     "live: the display system (Wayland when WAYLAND_DISPLAY is set)"},
    {"--monitors", Takes::value, "each|span|primary",
     "live saver: every monitor its own saver (each, the default),\n"
     "                       one saver over all monitors (span), or the primary only"},
    {"--wayland-output", Takes::value, "NAME",
     "live saver: drawing only, on that Wayland output (one runs on each\n"
     "                       output besides the one that owns input)"},
    {"--root", Takes::nothing, "",
     "draw the saver into $XSCREENSAVER_WINDOW, or the root window"},
    {"--window-id", Takes::value, "ID", "draw the saver into the X window ID (decimal or 0x...)"},
    {"--preview", Takes::nothing, "", "the saver in a small window (320x240, or --screen)"},
    {"--speed", Takes::value, "MS", "the saver's timer interval for this run (Speed, 1..65535)"},
    {"--delay", Takes::value, "US", "the same in microseconds, as other savers take it"},
    {"--objects", Takes::value, "N", "rectangles on the screen for this run (usedObjects, 1..25)"},
    {"--x-velocity", Takes::value, "N", "x velocity for this run (xVelocity, 1..25)"},
    {"--y-velocity", Takes::value, "N", "y velocity for this run (yVelocity, 1..25)"},
    {"--intro", Takes::value, "KIND",
     "the intro for this run: none, black, random or 0..13 (introType);\n"
     "                       these five never change control.ini"},
    {"--fps", Takes::nothing, "", "print the run's figures at its end (frames, bytes sent)"},
    {"--add-to-xscreensaver", Takes::nothing, "",
     "add the saver to the programs: list of ~/.xscreensaver and exit"},
    {"--version", Takes::nothing, "", "print the version and exit"},
    {"--help", Takes::nothing, "", "print this text and exit (also -h)"},
};

// The frameworks' options that a framework may add to a command that holds them
// already; a second --window-id must name the same window.
bool may_repeat(std::string_view name) {
  // Called with the long spelling, so "-root" followed by "--root" counts as a repeat and passes.
  // --delay is not in this list, so a second one is refused.
  return name == "--root" || name == "--fps" || name == "--window-id";
}

// The single-dash spellings of the frameworks' savers, as the long options they stand for.
std::string long_spelling(std::string_view argument) {
  // The result is empty when the argument is none of these spellings; parse_options then goes on
  // with the argument as it was given.
  for (const std::string_view name : {"-root", "-window-id", "-delay", "-fps"}) {
    // The name must be the whole argument or be followed directly by "=". So "-delay=500" matches,
    // while "-delayed" does not and becomes the start of the program's command line.
    if (argument == name ||
        (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=')) {
      // One more dash in front is the whole conversion, and a value after "=" is carried along:
      // "-delay=500" becomes "--delay=500".
      return "-" + std::string(argument);
    }
  }
  if (argument == "-h") return "--help";
  return {};
}

// Compares whole names, so the caller must cut off "=value" first. The pointer leads into the
// constant table and stays valid for the whole run; null means that there is no such option.
const OptionSpec* find_spec(std::string_view name) {
  for (const OptionSpec& option : option_specs) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Decimal digits only, the whole text, within [low, high].
template <class Number>
std::optional<Number> parse_number(std::string_view text, Number low, Number high) {
  // std::from_chars takes a minus sign for signed types, so without this test "-0" would pass as 0
  // wherever 0 is in range.
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Two different failures end here: no digits or a number too large for the type (error is set),
  // and text left over after the digits, as in "12px" (end stops before the end of the text).
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<win::ScreenSize> parse_screen(std::string_view text) {
  // Splits at the first x of either case: "640x480" gives "640" and "480". With "640x480x2" the
  // second part is "480x2", which parse_number refuses because it is not all digits.
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  const auto width = parse_number<int>(text.substr(0, cross), 1, max_screen_side_pixels);
  const auto height = parse_number<int>(text.substr(cross + 1), 1, max_screen_side_pixels);
  if (!width || !height) return std::nullopt;
  return win::ScreenSize{*width, *height};
}

// Applies one option with its value; returns an error text, empty when it was good.
std::string apply(Options& options, std::string_view name, std::string_view value) {
  // Made up front because most of the error texts below quote the value as the user wrote it.
  const std::string quoted = "'" + std::string(value) + "'";
  if (name == "--headless")
    options.headless = true;
  else if (name == "--window")
    options.window = true;
  else if (name == "--help")
    options.help = true;
  else if (name == "--version")
    options.version = true;
  else if (name == "--add-to-xscreensaver")
    options.add_to_xscreensaver = true;
  else if (name == "--fps")
    options.fps = true;
  else if (name == "--root")
    options.root = true;
  else if (name == "--preview")
    options.preview = true;
  else if (name == "--window-id") {
    const std::optional<unsigned long> id = parse_window_id(value);
    if (!id) return "--window-id: " + quoted + " is not a window id (decimal, or hexadecimal after 0x)";
    // Compares the parsed numbers, not their spelling. This is what makes the repeat that
    // may_repeat allows harmless: the same window twice is accepted, two different ones are an
    // error.
    if (options.window_id && *options.window_id != *id) return "--window-id names two windows";
    options.window_id = id;
  } else if (name == "--monitors") {
    if (value == "each")
      options.monitors = MonitorMode::each;
    else if (value == "span")
      options.monitors = MonitorMode::span;
    else if (value == "primary")
      options.monitors = MonitorMode::primary;
    else
      return "--monitors: " + quoted + " is not each, span or primary";
  }
  else if (name == "--screen") {
    // A failed parse leaves the field empty, and that emptiness is then the test for the error.
    // The numeric options below work in the same way.
    options.screen = parse_screen(value);
    if (!options.screen) {
      return "--screen: " + quoted + " is not WIDTHxHEIGHT with each side 1.." +
             std::to_string(max_screen_side_pixels);
    }
  } else if (name == "--backend") {
    if (value == "x11") {
      options.backend = BackendChoice::x11;
    } else if (value == "wayland") {
      options.backend = BackendChoice::wayland;
    } else {
      return "--backend: " + quoted + " is neither x11 nor wayland";
    }
  } else if (name == "--speed" || name == "--delay") {
    // The check for repeated names in parse_options cannot see this clash, because the two names
    // differ while both fill speed_ms.
    if (options.speed_ms) return "--speed and --delay both set the speed; give one";
    if (name == "--speed") {
      options.speed_ms = parse_number<int>(value, 1, 65535);
      if (!options.speed_ms) return "--speed: " + quoted + " is not a number of milliseconds 1..65535";
    } else {
      // Microseconds, rounded to the timer's milliseconds; 0 (as fast as it goes) is 1 ms.
      const std::optional<int> micro = parse_number<int>(value, 0, 65535499);
      if (!micro) return "--delay: " + quoted + " is not a number of microseconds 0..65535499";
      // Adding 500 before the division rounds to the nearest millisecond: 1499 gives 1 and 1500
      // gives 2. Values below 500 come out as 0 and are raised to 1. The upper limit 65535499
      // still gives 65535, the largest value that --speed takes.
      options.speed_ms = std::max(1, (*micro + 500) / 1000);
    }
  } else if (name == "--objects" || name == "--x-velocity" || name == "--y-velocity") {
    // The limits of the configuration dialog: the saver has room for 25 rectangles.
    std::optional<int>& target = name == "--objects"      ? options.objects
                                 : name == "--x-velocity" ? options.x_velocity
                                                          : options.y_velocity;
    // The reference lets three options share one range check and one error text; the name put into
    // the message tells them apart.
    target = parse_number<int>(value, 1, 25);
    if (!target) return std::string(name) + ": " + quoted + " is not a whole number 1..25";
  } else if (name == "--intro") {
    if (value == "none")
      options.intro_type = -3;
    else if (value == "black")
      options.intro_type = -2;
    else if (value == "random")
      options.intro_type = -1;
    else if (value.starts_with('-')) {  // control.ini's own numbers for the three above
      // "-3" is cut to "3", parsed and negated again. "-4" and "--3" fail the parse, leave
      // intro_type empty and so reach the error below. The negative numbers have to be accepted,
      // because setting_arguments writes them, for example "--intro=-1" for random.
      if (const std::optional<int> below = parse_number<int>(value.substr(1), 1, 3)) {
        options.intro_type = -*below;
      }
    } else
      options.intro_type = parse_number<int>(value, 0, 13);
    if (!options.intro_type) return "--intro: " + quoted + " is not none, black, random or 0..13";
  } else if (name == "--clock") {
    // Up to the last second of the year 9999.
    options.clock_seconds = parse_number<std::int64_t>(value, 0, 253402300799);
    if (!options.clock_seconds) {
      return "--clock: " + quoted + " is not a number of seconds since 1970";
    }
  } else if (name == "--ticks") {
    // A count beyond 32 bits, such as 4294967296, is refused by parse_number and does not wrap
    // round to a small one.
    options.ticks =
        parse_number<std::uint32_t>(value, 1, std::numeric_limits<std::uint32_t>::max());
    if (!options.ticks) return "--ticks: " + quoted + " is not a whole number of at least 1";
  } else {
    // The options that store their text unchanged end up here. A name without a branch above falls
    // through to the last case and is stored as the input file, so a new option must be handled
    // before this point.
    if (value.empty()) return std::string(name) + ": the value is empty";
    std::string* target = name == "--desktop"          ? &options.desktop_file
                          : name == "--wayland-output" ? &options.wayland_output
                          : name == "--windows-dir" ? &options.windows_dir
                          : name == "--help-dir"    ? &options.help_dir
                          : name == "--snapshot"    ? &options.snapshot_file
                          : name == "--record"      ? &options.record_file
                                                    : &options.input_file;
    *target = std::string(value);
  }
  // The empty string tells parse_options that the value was accepted.
  return {};
}

}  // namespace

// Works in two stages that share `index`: the first loop consumes host options and stops at the
// first argument of the command line, the second joins everything from there on.
ParsedOptions parse_options(std::span<const std::string_view> arguments) {
  Options options;
  std::string seen;  // names given so far, to refuse a second one
  std::size_t index = 0;
  for (; index < arguments.size(); ++index) {
    std::string_view argument = arguments[index];
    // Must live until the end of this pass: `argument`, and through it `name` and `value`, may
    // point into this string. apply copies the text that it keeps, so nothing refers to it
    // afterwards.
    const std::string long_form = long_spelling(argument);
    if (!long_form.empty()) argument = long_form;
    if (argument == "--") {
      // Steps over the "--" itself, so that it does not become part of the command line.
      ++index;
      break;
    }
    // Anything else that does not look like a long option starts the command line, so
    // that "/s", "-s" and "s" reach the program as they are.
    if (!argument.starts_with("--")) break;

    // Only the first "=" separates, so "--desktop=a=b.png" has the value "a=b.png". Without one,
    // `equals` is npos and the name is the whole argument.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const OptionSpec* option = find_spec(name);
    if (option == nullptr) {
      return {std::nullopt, "unknown option '" + std::string(name) +
                                "' (spiegelflug --help lists them; put -- before a "
                                "command line that begins with --)"};
    }
    // The blanks on both sides make the search match whole names. Without them "--window" would be
    // found inside "--window-id" and refused as given twice.
    const std::string key = " " + std::string(name) + " ";
    if (seen.find(key) == std::string::npos) {
      seen += key;
    } else if (!may_repeat(name)) {
      return {std::nullopt, std::string(name) + " is given twice"};
    }

    std::string_view value;
    if (option->takes == Takes::nothing) {
      if (equals != std::string_view::npos) {
        return {std::nullopt, std::string(name) + " takes no value"};
      }
    } else if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (index + 1 < arguments.size()) {
      // The next argument is taken as it stands, even when it begins with dashes: "--desktop
      // --headless" names a file called "--headless". The increment keeps the loop from reading it
      // again as an option.
      value = arguments[++index];
    } else {
      return {std::nullopt, std::string(name) + " needs a value: " + std::string(option->value_name)};
    }
    if (std::string error = apply(options, name, value); !error.empty()) {
      return {std::nullopt, std::move(error)};
    }
  }
  for (; index < arguments.size(); ++index) {
    // The blank goes between arguments only. The borders between them are lost: "a b" as one
    // argument gives the same command line as "a" and "b".
    if (!options.command_line.empty()) options.command_line += ' ';
    options.command_line += arguments[index];
  }
  return {std::move(options), {}};
}

std::string usage_text() {
  std::string text =
      "Usage: spiegelflug [host options] [--] [command line]\n"
      "Runs the screen saver. The command line goes whole to the program: /s runs the\n"
      "saver, /c (or anything else) opens its configuration.\n\nHost options:\n";
  for (const OptionSpec& option : option_specs) {
    std::string left = "  " + std::string(option.name);
    if (!option.value_name.empty()) left += " " + std::string(option.value_name);
    // Pads the left column to 23 characters, or to one blank after the text when that is longer: "
    // --clock SECONDS" has 17 and is filled to 23, while the --monitors row has 30 and becomes 31.
    // Meanings of several lines carry their own indentation in the table, since nothing is wrapped
    // here.
    left.resize(std::max<std::size_t>(left.size() + 1, 23), ' ');
    text += left + std::string(option.meaning) + "\n";
  }
  text +=
      "\nA headless saver runs until --ticks, its --input or SIGINT/SIGTERM ends it; the\n"
      "snapshot and the recording are written in each case.\n"
      "\nExit status: the program's own result; 2 for a wrong command line or a failed\n"
      "run, 3 when a headless run could never receive another message.\n";
  return text;
}

namespace {

// One row of the table below. `field` is a pointer to a member, so a single loop can read the
// right optional out of whatever Options object it is given.
struct Setting {
  std::optional<int> Options::*field;
  const char* option;
  const char* section;
  const char* key;
};
// The saver's own section, and the one that the whole saver collection shares.
constexpr Setting settings[] = {
    {&Options::speed_ms, "--speed", "Screen Saver.Zemlaro Spiegelflug", "Speed"},
    {&Options::objects, "--objects", "Screen Saver.Zemlaro Spiegelflug", "usedObjects"},
    {&Options::x_velocity, "--x-velocity", "Screen Saver.Zemlaro Spiegelflug", "xVelocity"},
    {&Options::y_velocity, "--y-velocity", "Screen Saver.Zemlaro Spiegelflug", "yVelocity"},
    {&Options::intro_type, "--intro", "Screen Saver.Zemlaro", "introType"},
};

}  // namespace

std::vector<win::kernel::ProfileOverride> setting_overrides(const Options& options) {
  std::vector<win::kernel::ProfileOverride> overrides;
  for (const Setting& setting : settings) {
    // Tests whether a value is present, not whether it is nonzero, so an intro type of 0 is still
    // handed over.
    if (const std::optional<int>& value = options.*setting.field) {
      overrides.push_back({"control.ini", setting.section, setting.key, std::to_string(*value)});
    }
  }
  return overrides;
}

// Each setting becomes one word that parse_options accepts again. A speed given as "--delay 1500"
// leaves as "--speed=2", because only the rounded milliseconds are stored.
std::vector<std::string> setting_arguments(const Options& options) {
  std::vector<std::string> words;
  for (const Setting& setting : settings) {
    if (const std::optional<int>& value = options.*setting.field) {
      words.push_back(std::string(setting.option) + "=" + std::to_string(*value));
    }
  }
  return words;
}

// The span refers to the constant table itself, so a caller may keep it as long as it likes.
std::span<const OptionSpec> host_options() { return option_specs; }

// SPIEGELFLUG_VERSION has to be a macro for a string literal, since the three pieces are joined by
// the compiler.
std::string version_text() { return "spiegelflug " SPIEGELFLUG_VERSION "\n"; }

}  // namespace host
