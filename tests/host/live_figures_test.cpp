/*
 * Captures what print_live_figures writes to stderr and compares it with literal text, so the
 * order, names and spacing of the figures are pinned as well as their values. Figures that a test
 * leaves unset show their defaults, -1 or 0, while the compositor's figures at the end of the line
 * drop out altogether.
 */
#include "host/live/live_figures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string printed(const host::LiveFigures& figures) {
  testing::internal::CaptureStderr();
  host::print_live_figures(figures);
  return testing::internal::GetCapturedStderr();
}

TEST(LiveFigures, OneLineOfNamedFiguresUnknownOnesAsMinusOne) {
  host::LiveFigures figures;
  figures.run_ms = 1500;
  figures.first_present_ms = 40;
  figures.presents = 3;
  figures.damaged_bytes = 1024;
  figures.screen = {640, 480};
  EXPECT_EQ(printed(figures),
            "spiegelflug: stats: run_ms 1500 window_open_ms -1 first_present_ms 40 presents 3 "
            "damaged_bytes 1024 changed_bytes -1 window_bytes 0 full_redraws 0 "
            "full_redraw_bytes 0 screen 640x480 first_present_epoch_us -1\n");
}

TEST(LiveFigures, ACompositorsFiguresFollowOnTheSameLineOnlyWhenKnown) {
  host::LiveFigures figures;
  figures.screen = {1280, 720};
  figures.commits = 7;
  figures.copied_bytes = 4096;
  figures.lent = false;
  const std::string line = printed(figures);
  EXPECT_NE(line.find("screen 1280x720 first_present_epoch_us -1 commits 7 copied_bytes 4096 lent 0\n"),
            std::string::npos)
      << line;
  // An emptied copied_bytes takes its name off the line too instead of printing -1, and the
  // figures around it close up.
  figures.copied_bytes.reset();
  figures.lent = true;
  EXPECT_NE(printed(figures).find("-1 commits 7 lent 1\n"), std::string::npos);
}

}  // namespace
