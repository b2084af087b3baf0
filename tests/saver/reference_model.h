// An independent model of the saver's picture, for comparing whole screens: plain code
// that draws 1-pixel rectangle outlines into an image, written from the description of
// the animation rather than from the saver's code.
#pragma once

#include <cstdint>
#include <vector>

struct ModelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct ModelSettings {
  int xPosition = 0;
  int yPosition = 0;
  int xVelocity = 2;
  int yVelocity = 3;
  int usedObjects = 5;  // limited to 1..25 as the saver does
};

// The screen after `steps` animation steps over `desktop`, without intro, for a run whose
// calendar time at window creation is `clockSeconds`.
ModelImage ModelRun(ModelImage desktop, const ModelSettings& settings, std::int64_t clockSeconds,
                    int steps);

// A desktop picture with a different colour on every pixel of a small neighbourhood, so
// that a misplaced pixel shows.
ModelImage PatternDesktop(int width, int height);
