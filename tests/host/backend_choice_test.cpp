/*
 * Checks which live backend a command line and a set of display variables lead to. Each table row
 * is parsed by parse_options, and the resulting options go to choose_backend together with the
 * row's own environment, so the outcome is compared for a stated environment rather than the one
 * the test runs in. The choice is tested apart from the checks that refuse a combination, which is
 * why a row only has to parse.
 */
#include "host/live/backend_choice.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using host::live::choose_backend;
using host::live::DisplayEnvironment;
using host::live::LiveBackend;

TEST(BackendChoice, TheCommandLineAndTheEnvironmentChooseOneBackend) {
  const DisplayEnvironment none{};
  // The values are positional: wayland_display, display, the window number of XSCREENSAVER_WINDOW,
  // sdl_videodriver.
  const DisplayEnvironment x11{"", ":1", "", ""};
  const DisplayEnvironment wayland{"wayland-0", "", "", ""};
  const DisplayEnvironment both{"wayland-0", ":1", "", ""};
  const DisplayEnvironment framework{"", ":1", "0x400007", ""};
  const DisplayEnvironment sdl_driver{"", ":1", "", "kmsdrm"};
  const DisplayEnvironment sdl_x11_driver{"", ":1", "", "x11"};
  struct Case {
    std::vector<std::string_view> arguments;
    DisplayEnvironment environment;
    LiveBackend expected;
  };
  const Case cases[] = {
      {{"--headless"}, both, LiveBackend::headless},
      {{"--headless", "--root"}, framework, LiveBackend::headless},  // refused by the checks
      {{"--root"}, framework, LiveBackend::embedded},
      {{"--root"}, both, LiveBackend::embedded},
      {{"--window-id", "0x400007"}, x11, LiveBackend::embedded},
      {{"--preview"}, both, LiveBackend::embedded},
      // XSCREENSAVER_WINDOW alone names a window for --root, and chooses nothing.
      {{"/s"}, framework, LiveBackend::x11_screen},
      {{"/s"}, wayland, LiveBackend::wayland},
      {{"/s"}, both, LiveBackend::wayland},
      {{"--backend", "x11", "/s"}, both, LiveBackend::x11_screen},
      {{"--backend=wayland", "/s"}, x11, LiveBackend::wayland},
      {{"--backend=wayland", "/s"}, none, LiveBackend::wayland},
      {{"/s"}, x11, LiveBackend::x11_screen},
      {{"/s"}, sdl_x11_driver, LiveBackend::x11_screen},
      {{"/s"}, sdl_driver, LiveBackend::sdl},
      {{"/s"}, none, LiveBackend::sdl},
      {{"--window"}, x11, LiveBackend::sdl},
      {{"--screen", "640x480", "/s"}, x11, LiveBackend::sdl},
      {{"--backend", "x11", "--window"}, both, LiveBackend::sdl},
  };
  for (const Case& c : cases) {
    const host::ParsedOptions parsed = host::parse_options(c.arguments);
    // The options are dereferenced below, so a row that does not parse ends the whole test, later
    // rows included.
    ASSERT_TRUE(parsed.options) << parsed.error;
    // The arguments are joined only for the failure message; they tell which row went wrong.
    std::string words;
    for (const std::string_view word : c.arguments) words += std::string(word) + " ";
    EXPECT_EQ(choose_backend(*parsed.options, c.environment), c.expected)
        << words << "WAYLAND_DISPLAY=" << c.environment.wayland_display
        << " DISPLAY=" << c.environment.display
        << " SDL_VIDEODRIVER=" << c.environment.sdl_videodriver;
  }
}

}  // namespace
