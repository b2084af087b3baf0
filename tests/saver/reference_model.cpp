/*
 * Computes the expected screen in a plain pixel array. ModelRun moves two corner points per step
 * and keeps them in a ring; each new pair is drawn as an outline mirrored into four places, and
 * the oldest pair is painted over in black. Velocity factors and colours come from one generator
 * seeded by the clock, so the number and order of its calls are part of the result. PatternDesktop
 * supplies the picture the steps are drawn on.
 */
#include "tests/saver/reference_model.h"

#include <algorithm>

namespace {

struct Pt {
  int x = 0, y = 0;
};

// Outline of the pixels left..right-1 x top..bottom-1; empty when either side is empty.
void Outline(ModelImage& image, int left, int top, int right, int bottom, std::uint32_t colour) {
  if (left >= right || top >= bottom) return;
  auto plot = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < image.width && y < image.height) {
      image.pixels[static_cast<std::size_t>(y) * image.width + x] = colour;
    }
  };
  for (int x = left; x < right; ++x) {
    plot(x, top);
    plot(x, bottom - 1);
  }
  for (int y = top; y < bottom; ++y) {
    plot(left, y);
    plot(right - 1, y);
  }
}

// The corners may come in either order, hence min and max. As right and bottom are exclusive, a
// mirrored span runs from w - r to w - l: at width 320, 10 to 20 covers pixels 10..19 and its
// mirror 300..309, so x goes to 319 - x.
void FourFold(ModelImage& image, Pt a, Pt b, std::uint32_t colour) {
  const int l = std::min(a.x, b.x), r = std::max(a.x, b.x);
  const int t = std::min(a.y, b.y), btm = std::max(a.y, b.y);
  const int w = image.width, h = image.height;
  Outline(image, l, t, r, btm, colour);
  Outline(image, w - r, t, w - l, btm, colour);
  Outline(image, w - r, h - btm, w - l, h - t, colour);
  Outline(image, l, h - btm, r, h - t, colour);
}

// Reverses only a velocity that points outwards. A point beyond an edge but already heading back
// keeps its direction, and a zero velocity stays zero.
void Turn(int position, int limit, int& velocity) {
  if ((position >= limit && velocity > 0) || (position <= 0 && velocity < 0)) velocity = -velocity;
}

}  // namespace

ModelImage ModelRun(ModelImage image, const ModelSettings& settings, std::int64_t clockSeconds,
                    int steps) {
  // Only the low 16 bits seed the generator: 77880 gives 12344.
  std::uint32_t state = static_cast<std::uint32_t>(clockSeconds) & 0xFFFFu;
  auto next = [&state] {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  };
  const int used = std::clamp(settings.usedObjects, 1, 25);
  // One slot more than the visible rectangles, so the oldest is still known when the newest is
  // stored. With at least two slots, previous and current never coincide.
  const int slots = used + 1;
  std::vector<Pt> a(slots), b(slots);
  a[0] = b[0] = Pt{settings.xPosition, settings.yPosition};
  Pt va{settings.xVelocity, settings.yVelocity};
  Pt vb = va;
  // The second corner moves 2 to 4 times as fast as the first on each axis. The x factor must be
  // drawn before the y factor.
  vb.x *= next() % 3 + 2;
  vb.y *= next() % 3 + 2;
  int colour[3] = {64, 128, 192};
  int current = 0;
  int drawn = 0;
  const int w = image.width, h = image.height;
  for (int step = 0; step < steps; ++step) {
    ++drawn;
    const int previous = current;
    current = (current + 1) % slots;
    Pt& na = a[current];
    Pt& nb = b[current];
    na = Pt{a[previous].x + va.x, a[previous].y + va.y};
    nb = Pt{b[previous].x + vb.x, b[previous].y + vb.y};
    Turn(na.y, h, va.y);
    Turn(na.x, w, va.x);
    Turn(nb.y, h, vb.y);
    Turn(nb.x, w, vb.x);
    // The upper bound is w, not w - 1, because the right edge of an outline is exclusive.
    na.x = std::clamp(na.x, 0, w);
    na.y = std::clamp(na.y, 0, h);
    nb.x = std::clamp(nb.x, 0, w);
    nb.y = std::clamp(nb.y, 0, h);
    const int k = next() % 3;
    // Separate statements fix the order of the two draws, which a single expression would leave
    // open.
    const int s = next();
    const int t = next();
    // The divisor lies in 5..5 + k, so a step adds at most 4 + k to the chosen channel, which
    // wraps at 256.
    colour[k] = (colour[k] + s % (t % (k + 1) + 5)) % 256;
    const std::uint32_t pen = (static_cast<std::uint32_t>(colour[0]) << 16) |
                              (static_cast<std::uint32_t>(colour[1]) << 8) |
                              static_cast<std::uint32_t>(colour[2]);
    FourFold(image, na, nb, pen);
    // With used = 5 and six slots, step 5 erases slot 0, the start point, whose outline is empty;
    // step 6 erases the rectangle of step 1.
    if (drawn >= used) {
      const int oldest = (current + 1) % slots;
      // Black goes on after the new outline, so it also covers pixels shared with newer
      // rectangles, and the desktop does not come back.
      FourFold(image, a[oldest], b[oldest], 0);
      drawn = used;
    }
  }
  return image;
}

ModelImage PatternDesktop(int width, int height) {
  ModelImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Never black, so an erase always shows.
      const std::uint32_t r = static_cast<std::uint32_t>(x * 5 + 40) & 0xFF;
      const std::uint32_t g = static_cast<std::uint32_t>(y * 3 + 80) & 0xFF;
      // The set low bit keeps blue above 0 even where red wraps to 0, as at x = 248.
      const std::uint32_t bl = static_cast<std::uint32_t>((x ^ y) | 1) & 0xFF;
      image.pixels[static_cast<std::size_t>(y) * width + x] = (r << 16) | (g << 8) | bl;
    }
  }
  return image;
}
