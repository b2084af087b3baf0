// Host options: which arguments are host options, where the program's command line
// starts, and which values are refused with what message.
#include "host/frameworks/window_id.h"
#include "host/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Taking a vector lets each test pass a braced list. The arguments are views, so their text has to
// outlive the call, as string literals do.
host::ParsedOptions parse(std::vector<std::string_view> arguments) {
  return host::parse_options(arguments);
}

TEST(Options, CommandLineStartsAtTheFirstArgumentThatIsNoHostOption) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string command_line;
  };
  // The first word that is no host option starts the command line, and the words from there on are
  // joined with single spaces. A bare -- ends the host options without becoming part of the text,
  // so {"--", "--headless", "/s"} gives "--headless /s". The 5 in the last row belongs to --ticks
  // and does not start the command line.
  const Case cases[] = {
      {{}, ""},
      {{"/s"}, "/s"},
      {{"--headless", "/s"}, "/s"},
      {{"--headless", "-s"}, "-s"},
      {{"/s", "x"}, "/s x"},
      {{"/c:", "1234"}, "/c: 1234"},
      // Once the command line has begun, host option names are the program's words.
      {{"/s", "--headless"}, "/s --headless"},
      {{"--", "--headless", "/s"}, "--headless /s"},
      {{"--headless", "--"}, ""},
      {{"--ticks", "5", "s"}, "s"},
  };
  for (const Case& c : cases) {
    const host::ParsedOptions parsed = parse(c.arguments);
    // A refused parse has no options to look into, so the test stops here with the parser's
    // message instead of dereferencing an empty result.
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->command_line, c.command_line);
  }
}

TEST(Options, ValuesAreTakenFromTheNextArgumentOrAfterAnEqualsSign) {
  // Both ways of giving a value are mixed in one call, so a parser that skipped one argument too
  // many or too few after either form would misread the options behind it. The /s at the end shows
  // that the count still fits.
  const host::ParsedOptions parsed = parse(
      {"--headless", "--screen", "800x600", "--desktop=d.png", "--windows-dir", "w", "--clock", "0",
       "--ticks=300", "--snapshot", "s.png", "--record", "r.gif", "--input", "i.txt",
       "--help-dir=h", "/s"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const host::Options& o = *parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_FALSE(o.window);
  ASSERT_TRUE(o.screen);
  EXPECT_EQ(o.screen->width, 800);
  EXPECT_EQ(o.screen->height, 600);
  EXPECT_EQ(o.desktop_file, "d.png");
  EXPECT_EQ(o.windows_dir, "w");
  EXPECT_EQ(o.help_dir, "h");
  // Zero is a valid clock value, whereas --ticks refuses 0.
  EXPECT_EQ(o.clock_seconds, 0);
  EXPECT_EQ(o.ticks, 300u);
  EXPECT_EQ(o.snapshot_file, "s.png");
  EXPECT_EQ(o.record_file, "r.gif");
  EXPECT_EQ(o.input_file, "i.txt");
  EXPECT_EQ(o.command_line, "/s");
}

TEST(Options, ScreenSizesAtTheLimits) {
  // Both sides may run from 1 to 32767, the largest signed 16-bit number; the next test has 0 and
  // 32768 refused. The separator may be a small or a capital X.
  for (const auto& [text, width, height] : std::vector<std::tuple<std::string_view, int, int>>{
           {"1x1", 1, 1}, {"32767x32767", 32767, 32767}, {"640X480", 640, 480}}) {
    const host::ParsedOptions parsed = parse({"--screen", text});
    ASSERT_TRUE(parsed.options) << text << ": " << parsed.error;
    EXPECT_EQ(parsed.options->screen->width, width);
    EXPECT_EQ(parsed.options->screen->height, height);
  }
}

TEST(Options, BadArgumentsAreRefusedNamingTheOption) {
  struct Case {
    std::vector<std::string_view> arguments;
    // Only a part of the message, so a row can pin the exact wording or just the name of the
    // option that is blamed.
    std::string expected_in_error;
  };
  // The numeric rows sit just outside what is accepted: 4294967296 is one more than an unsigned
  // 32-bit number holds, and the 20-digit clock value is too large for 64 bits. Signs, leading
  // spaces and trailing letters are refused rather than skipped. Giving an option twice is an
  // error even when one use has the value behind an equals sign and the other in the next
  // argument.
  const Case cases[] = {
      {{"--fullscreen", "/s"}, "unknown option '--fullscreen'"},
      {{"--screen=1x1=2"}, "--screen"},
      {{"--screen", "640"}, "--screen: '640'"},
      {{"--screen", "0x480"}, "--screen"},
      {{"--screen", "32768x10"}, "--screen"},
      {{"--screen", "-5x10"}, "--screen"},
      {{"--screen", "640x480x2"}, "--screen"},
      {{"--screen", " 640x480"}, "--screen"},
      {{"--ticks", "0"}, "--ticks: '0'"},
      {{"--ticks", "-1"}, "--ticks"},
      {{"--ticks", "4294967296"}, "--ticks"},
      {{"--ticks", "12abc"}, "--ticks"},
      {{"--clock", "+5"}, "--clock"},
      {{"--clock", "99999999999999999999"}, "--clock"},
      {{"--screen"}, "--screen needs a value: WxH"},
      {{"--headless", "--record"}, "--record needs a value"},
      {{"--desktop="}, "--desktop: the value is empty"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--headless", "--headless"}, "--headless is given twice"},
      {{"--ticks", "1", "--ticks=2"}, "--ticks is given twice"},
      {{"--backend", "sdl"}, "--backend: 'sdl' is neither x11 nor wayland"},
  };
  for (const Case& c : cases) {
    const host::ParsedOptions parsed = parse(c.arguments);
    // EXPECT rather than ASSERT lets the message be checked even when the arguments were wrongly
    // accepted, and the remaining rows still run.
    EXPECT_FALSE(parsed.options) << c.expected_in_error;
    EXPECT_NE(parsed.error.find(c.expected_in_error), std::string::npos)
        << "error: " << parsed.error;
  }
}

// The screen-saver frameworks' conventions: --root, --window-id ID, also with one dash.
TEST(Options, FrameworkOptionsInBothSpellings) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool root;
    // Empty when no window was named, which keeps "not given" apart from a number.
    std::optional<unsigned long> window_id;
    std::string command_line;
  };
  // The number may be decimal or hexadecimal, with the prefix and the digits in either case:
  // 0x1a00007 and 0X1A00007 are the same window. One dash works with an equals sign as well.
  const Case cases[] = {
      {{"--root"}, true, std::nullopt, ""},
      {{"-root"}, true, std::nullopt, ""},
      {{"--window-id", "0x1a00007"}, false, 0x1a00007ul, ""},
      {{"-window-id", "0X1A00007"}, false, 0x1a00007ul, ""},
      {{"-window-id=12345"}, false, 12345ul, ""},
      {{"--root", "--window-id", "77", "/s"}, true, 77ul, "/s"},
      // Behind the command line's start, they are the program's words.
      {{"/s", "-root"}, false, std::nullopt, "/s -root"},
  };
  for (const Case& c : cases) {
    const host::ParsedOptions parsed = parse(c.arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->root, c.root);
    EXPECT_EQ(parsed.options->window_id, c.window_id);
    EXPECT_EQ(parsed.options->command_line, c.command_line);
  }
  const host::ParsedOptions monitors = parse({"--monitors", "span", "--preview"});
  ASSERT_TRUE(monitors.options);
  EXPECT_EQ(monitors.options->monitors, host::MonitorMode::span);
  EXPECT_TRUE(monitors.options->preview);
}

TEST(Options, WindowIdsAreDecimalOrHexadecimalAnd29Bits) {
  // The largest id is 0x1FFFFFFF, or 536870911, which is 29 one bits; 0x20000000 needs a thirtieth
  // and is refused. Zero is refused in both notations, and so are signs, a bare 0x and trailing
  // spaces. The 20-digit number must be refused too, not wrapped round into a valid id.
  const struct {
    std::string_view text;
    std::optional<unsigned long> id;
  } cases[] = {{"1", 1ul},           {"0x1", 1ul},          {"536870911", 0x1FFFFFFFul},
               {"0x1FFFFFFF", 0x1FFFFFFFul}, {"0", std::nullopt},  {"0x0", std::nullopt},
               {"0x20000000", std::nullopt}, {"", std::nullopt},   {"0x", std::nullopt},
               {"-5", std::nullopt},  {"+5", std::nullopt},   {"0x-5", std::nullopt},
               {"12 ", std::nullopt}, {"0xg", std::nullopt},  {"99999999999999999999", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(host::parse_window_id(c.text), c.id) << c.text;
  // The message uses the two-dash name although the argument had one dash, so both spellings lead
  // to the same text.
  const host::ParsedOptions bad = parse({"-window-id", "zzz"});
  EXPECT_FALSE(bad.options);
  EXPECT_NE(bad.error.find("--window-id: 'zzz'"), std::string::npos) << bad.error;
  const host::ParsedOptions mode = parse({"--monitors", "all"});
  EXPECT_NE(mode.error.find("--monitors: 'all'"), std::string::npos) << mode.error;
}

// A framework adds its own flags to the command a user wrote: given twice they are
// harmless. Options with values still count once.
TEST(Options, FrameworkFlagsMayComeTwice) {
  // The first element spells out its type because a range-for cannot deduce one from nested braces
  // alone. Each row contains a root flag, which is why a single check serves them all.
  for (const std::vector<std::string_view>& arguments :
       {std::vector<std::string_view>{"--root", "-root"}, {"-root", "--root", "--root", "/s"},
        {"--fps", "-fps", "--root"}}) {
    const host::ParsedOptions parsed = parse(arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->root);
  }
  // The two ids are compared as numbers and not as text: 5 and 0x5 name the same window and pass,
  // while 5 and 6 contradict each other and are refused.
  const host::ParsedOptions same = parse({"--window-id", "5", "-window-id", "0x5"});
  ASSERT_TRUE(same.options) << same.error;
  EXPECT_EQ(same.options->window_id, 5ul);
  EXPECT_NE(parse({"--window-id", "5", "-window-id", "6"}).error.find("--window-id names two windows"),
            std::string::npos);
  // Being allowed twice does not excuse a value: the second --root is still refused for its =1.
  EXPECT_NE(parse({"--root", "--root=1"}).error.find("--root takes no value"), std::string::npos);
}

TEST(Options, HelpAndVersionAreNoCommandLine) {
  const host::ParsedOptions help = parse({"-h"});
  ASSERT_TRUE(help.options);
  EXPECT_TRUE(help.options->help);
  EXPECT_EQ(help.options->command_line, "");
  const host::ParsedOptions version = parse({"--version"});
  ASSERT_TRUE(version.options);
  EXPECT_TRUE(version.options->version);
  // rfind with start position 0 can only match at the very beginning, so this checks that the
  // version text starts with the program's name and a space.
  EXPECT_EQ(host::version_text().rfind("spiegelflug ", 0), 0u);
  // Other single-dash words stay the program's command line, which opens the dialog.
  for (std::string_view word : {"-c", "-hh", "-help", "-H"}) {
    const host::ParsedOptions other = parse({word});
    ASSERT_TRUE(other.options);
    EXPECT_FALSE(other.options->help) << word;
    EXPECT_EQ(other.options->command_line, word);
  }
}

TEST(Options, SettingsForOneRun) {
  // Used for two tables: in cases, served holds the settings expected in order; in refused, the
  // first string of its only pair is a part of the error message and the second stays unused.
  struct Case {
    std::vector<std::string_view> arguments;
    std::vector<std::pair<std::string, std::string>> served;  // key, value
  };
  // --delay is divided by 1000 and rounded to the nearest whole number to give Speed: 20000
  // becomes 20 and 1499 becomes 1. A result of 0 is raised to 1. The upper limit follows from the
  // rounding: 65535499 still gives 65535, while 65535500 would give 65536 and is refused below.
  // The names none, black and random stand for -3, -2 and -1, and the numbers themselves are
  // accepted too.
  const Case cases[] = {
      {{"--speed", "250"}, {{"Speed", "250"}}},
      {{"--delay", "20000"}, {{"Speed", "20"}}},
      {{"-delay", "1499"}, {{"Speed", "1"}}},
      {{"--delay=0"}, {{"Speed", "1"}}},  // as fast as it goes: the timer's shortest
      {{"--delay", "65535499"}, {{"Speed", "65535"}}},
      {{"--objects", "25", "--x-velocity", "1", "--y-velocity=7"},
       {{"usedObjects", "25"}, {"xVelocity", "1"}, {"yVelocity", "7"}}},
      {{"--intro", "none"}, {{"introType", "-3"}}},
      {{"--intro", "black"}, {{"introType", "-2"}}},
      {{"--intro", "random"}, {{"introType", "-1"}}},
      {{"--intro", "-3"}, {{"introType", "-3"}}},
      {{"--intro", "13"}, {{"introType", "13"}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    const host::ParsedOptions parsed = parse(c.arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    const auto overrides = host::setting_overrides(*parsed.options);
    // The sizes must agree before the loop below uses one index for both lists.
    ASSERT_EQ(overrides.size(), c.served.size()) << c.arguments.front();
    for (std::size_t i = 0; i < overrides.size(); ++i) {
      EXPECT_EQ(overrides[i].file, "control.ini");
      // introType lives in a section of its own; the other settings share the longer section name.
      EXPECT_EQ(overrides[i].section, overrides[i].key == "introType"
                                          ? "Screen Saver.Zemlaro"
                                          : "Screen Saver.Zemlaro Spiegelflug");
      EXPECT_EQ(overrides[i].key, c.served[i].first);
      EXPECT_EQ(overrides[i].value, c.served[i].second);
    }
    // The savers of the other monitors get the same settings from their arguments.
    const std::vector<std::string> words = host::setting_arguments(*parsed.options);
    // These views point into the strings of words, so words has to stay alive and unchanged until
    // parse has run.
    const std::vector<std::string_view> again(words.begin(), words.end());
    // A round trip: settings turned into arguments and parsed again must give the same overrides.
    // This holds for the converted values too, so a delay of 1499 still has to arrive as Speed 1
    // and must not be rounded into something else.
    const host::ParsedOptions handed = parse(again);
    ASSERT_TRUE(handed.options) << handed.error;
    const auto served_again = host::setting_overrides(*handed.options);
    ASSERT_EQ(served_again.size(), overrides.size());
    for (std::size_t i = 0; i < overrides.size(); ++i) {
      EXPECT_EQ(served_again[i].value, overrides[i].value);
    }
  }
  // Values just beyond each range, among them 0 and 26 for --objects, whose range is 1 to 25.
  // --speed 10 with --delay 10000 is refused although both come to a Speed of 10: giving the two
  // together is the error, not a disagreement between them. Names for --intro are case-sensitive,
  // so Random fails.
  const Case refused[] = {
      {{"--speed", "0"}, {{"--speed: '0'", ""}}},
      {{"--speed", "65536"}, {{"--speed", ""}}},
      {{"--delay", "-1"}, {{"--delay: '-1'", ""}}},
      {{"--delay", "65535500"}, {{"--delay", ""}}},
      {{"--speed", "10", "--delay", "10000"}, {{"both set the speed", ""}}},
      {{"--objects", "0"}, {{"--objects: '0' is not a whole number 1..25", ""}}},
      {{"--objects", "26"}, {{"--objects", ""}}},
      {{"--x-velocity", "-2"}, {{"--x-velocity", ""}}},
      {{"--y-velocity", ""}, {{"--y-velocity", ""}}},
      {{"--intro", "14"}, {{"--intro: '14'", ""}}},
      {{"--intro", "-4"}, {{"--intro", ""}}},
      {{"--intro", "Random"}, {{"--intro", ""}}},
  };
  for (const Case& c : refused) {
    const host::ParsedOptions parsed = parse(c.arguments);
    EXPECT_FALSE(parsed.options) << c.served[0].first;
    EXPECT_NE(parsed.error.find(c.served[0].first), std::string::npos) << parsed.error;
  }
}

TEST(Options, UsageListsEveryOptionOfTheTableWithItsValueAndMeaning) {
  const std::string usage = host::usage_text();
  std::size_t option_lines = 0;
  // An entry starts on a new line with two spaces and two dashes. The search resumes one character
  // further on, so no entry is counted twice.
  for (std::size_t at = usage.find("\n  --"); at != std::string::npos;
       at = usage.find("\n  --", at + 1))
    ++option_lines;
  // The count catches extra and repeated entries, and the loop below catches absent ones; together
  // they tie the text to the table one for one.
  EXPECT_EQ(option_lines, host::host_options().size()) << "--help lists an option twice or "
                                                          "one that is not in the table";
  for (const host::OptionSpec& option : host::host_options()) {
    // An option that takes a value names it, so that --help and "needs a value" say what.
    EXPECT_EQ(option.takes == host::Takes::value, !option.value_name.empty()) << option.name;
    std::string entry = "\n  " + std::string(option.name);
    if (!option.value_name.empty()) entry += " " + std::string(option.value_name);
    // The space after the entry keeps a name from matching a longer one that starts with it, as
    // --help would match --help-dir.
    const std::size_t at = usage.find(entry + " ");
    ASSERT_NE(at, std::string::npos) << option.name;
    // Skips the padding, so the width of the column can change without breaking the test.
    const std::size_t meaning = usage.find_first_not_of(' ', at + entry.size());
    // Including the newline in the comparison makes sure that the meaning is complete and that
    // nothing follows it on its line.
    EXPECT_EQ(usage.substr(meaning, option.meaning.size() + 1), std::string(option.meaning) + "\n")
        << option.name;
  }
}

}  // namespace
