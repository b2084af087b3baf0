/*
 * Computes the screen an intro should leave after each tick. A choice turns introType into a kind,
 * and a transition then either rebuilds the screen from the untouched desktop and the step number,
 * or changes the previous screen with random squares, strips or a shrinking frame. The tick after
 * the last step fills the screen black. The random effects depend on the order and number of
 * draws, so a draw added, dropped or moved shifts everything after it.
 */
#include "reference_model.h"

#include <algorithm>

namespace intro_model {

// Clips to the image, and clears the unknown mark because a filled pixel has a definite colour
// again.
void Image::fill(int l, int t, int r, int b, std::uint32_t colour) {
  for (int y = std::max(t, 0); y < std::min(b, height); ++y)
    for (int x = std::max(l, 0); x < std::min(r, width); ++x) {
      at(x, y) = colour;
      unknown[static_cast<std::size_t>(y) * width + x] = 0;
    }
}

// An empty area must return here: with l equal to r, the left edge would still paint column l.
void Image::outline(int l, int t, int r, int b, std::uint32_t colour) {
  if (r <= l || b <= t) return;
  fill(l, t, r, t + 1, colour);
  fill(l, b - 1, r, b, colour);
  fill(l, t, l + 1, b, colour);
  fill(r - 1, t, r, b, colour);
}

void Image::blit(int dx, int dy, int w, int h, int sx, int sy, Op op) {
  if (w <= 0 || h <= 0) return;
  // The whole source is read before any destination pixel is written.
  std::vector<std::uint32_t> source(static_cast<std::size_t>(w) * h);
  std::vector<std::uint8_t> source_unknown(source.size(), 0);
  // Kept apart from the colour, since 0 is also valid black. Destination pixels whose source lies
  // off the image stay as they are.
  std::vector<std::uint8_t> source_inside(source.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inside(sx + x, sy + y)) continue;
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      source[i] = at(sx + x, sy + y);
      source_unknown[i] = unknown[static_cast<std::size_t>(sy + y) * width + sx + x];
      source_inside[i] = 1;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      if (!inside(dx + x, dy + y) || !source_inside[i]) continue;
      std::uint32_t& d = at(dx + x, dy + y);
      switch (op) {
        case Op::copy: d = source[i]; break;
        case Op::and_: d = source[i] & d; break;
        case Op::xor_: d = source[i] ^ d; break;
      }
      unknown[static_cast<std::size_t>(dy + y) * width + dx + x] = source_unknown[i];
    }
}

void Image::mark_unknown(int l, int t, int r, int b) {
  for (int y = std::max(t, 0); y < std::min(b, height); ++y)
    for (int x = std::max(l, 0); x < std::min(r, width); ++x)
      unknown[static_cast<std::size_t>(y) * width + x] = 1;
}

Choice choose(std::optional<int> intro_type, Generator& random) {
  const int v = intro_type.value_or(-1);
  if (v == -3) return {false, false, 0};
  if (v == -2) return {true, false, 13};
  if (v == -1) return {true, true, random.next() % 14};
  // -14 leaves 0 and so runs kind 0, while -4 stays -4 and becomes 13; 19 gives 5.
  int remainder = v % 14;  // truncated towards zero: the sign of v
  if (remainder < 0) remainder = 13;  // every negative remainder ends the intro at once
  return {true, false, remainder};
}

namespace {
// Rounds up for a partial last band: 350 rows in bands of 4 give 353 / 4 = 88.
int ceil_div(int a, int b) { return (a + b - 1) / b; }
}  // namespace

int expected_steps(int kind, int width, int height) {
  switch (kind) {
    case 0: return ceil_div(std::min(width, height), 2);
    case 1: return 32;
    case 2: return 128;
    case 3: case 4: return ceil_div(height, 4);
    case 5: case 6: return ceil_div(width, 8);
    case 7: case 8: case 9: case 10: return 127;
    // Counts the s = 32, 64, ... with 2 * s strictly below the shorter side: 480 gives 8 - 1 = 7,
    // and exactly 448 gives 7 - 1 = 6.
    case 11: return ceil_div(std::min(width, height), 64) - 1;
    case 12: return 384;
    default: return 0;
  }
}

// desktop_ is declared before screen_, so it is copied before the parameter is moved from.
Transition::Transition(int kind, Image desktop, Generator random)
    : kind_(kind), desktop_(desktop), screen_(std::move(desktop)), random_(random) {}

int Transition::tick() {
  if (over_) return 0;
  bool drew = false;
  switch (kind_) {
    case 0: case 1: case 3: case 4: case 5: case 6:
      drew = steps_done_ < expected_steps(kind_, screen_.width, screen_.height);
      if (drew) closed_form(steps_done_ + 1);
      break;
    case 2: case 7: case 8: case 9: case 10: case 12:
      drew = random_step();
      break;
    case 11:
      drew = shrink_step();
      break;
    default:
      break;
  }
  if (drew) {
    ++steps_done_;
  } else {
    // Also clears the marks left by the shrinking picture, so the whole black screen is compared.
    screen_.fill(0, 0, screen_.width, screen_.height, black);
    over_ = true;
  }
  return 1;
}

// The screen after n steps of a frame or push effect, from the desktop.
void Transition::closed_form(int n) {
  const int W = screen_.width, H = screen_.height;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Distance of the pixel from the nearest edge: the ring it lies on.
      const int ring = std::min({x, y, W - 1 - x, H - 1 - y});
      std::uint32_t v = desktop_.at(x, y);
      switch (kind_) {
        case 0: if (ring < n) v = black; break;
        // Rings 0, 32, 64 and so on turn black together at n = 1, and at n = 32 no ring is left.
        case 1: if (ring % 32 < n) v = black; break;
        case 3: v = y >= 4 * n ? desktop_.at(x, y - 4 * n) : black; break;
        case 4: v = y + 4 * n < H ? desktop_.at(x, y + 4 * n) : black; break;
        case 5: v = x >= 8 * n ? desktop_.at(x - 8 * n, y) : black; break;
        case 6: v = x + 8 * n < W ? desktop_.at(x + 8 * n, y) : black; break;
      }
      screen_.at(x, y) = v;
    }
}

bool Transition::random_step() {
  const int W = screen_.width, H = screen_.height;
  if (kind_ == 2) {
    // The limit is tested before any draw, so the ending tick uses no random numbers.
    if (steps_done_ >= 128) return false;
    // A square never larger than the screen (the program's rule for small screens).
    const int size = std::min({random_.next() % 65 + 64, W, H});
    // size is at most W, so the divisor is at least 1. When size equals W the result is 0, but the
    // draw is still used up.
    const int x = random_.next() % (W - size + 1);
    const int y = random_.next() % (H - size + 1);
    screen_.fill(x, y, x + size, y + size, black);
    return true;
  }
  if (kind_ == 12) {
    if (steps_done_ >= 384) return false;
    const int h = random_.next() % 8 + 1;
    // W itself is possible because the right edge is exclusive. Equal draws give an empty strip,
    // which changes nothing but counts as a step.
    const int a = random_.next() % (W + 1);
    const int b = random_.next() % (W + 1);
    const int x1 = std::min(a, b), x2 = std::max(a, b);
    // Moves the strip down by h over itself, which works because blit reads its source first. If h
    // is not below H, nothing is copied and the clipped fill blackens the strip.
    screen_.blit(x1, h, x2 - x1, H - h, x1, 0, Image::Op::copy);
    screen_.fill(x1, 0, x2, h, black);
    return true;
  }
  if (steps_done_ >= 127) return false;
  const int size = std::min({random_.next() % 65 + 64, W, H});
  const int sx = random_.next() % (W - size + 1);
  const int sy = random_.next() % (H - size + 1);
  const int dx = random_.next() % (W - size + 1);
  const int dy = random_.next() % (H - size + 1);
  // Merge copy ANDs with the white default brush: a plain copy.
  const Image::Op op = kind_ == 8 ? Image::Op::and_ : kind_ == 9 ? Image::Op::xor_
                                                                  : Image::Op::copy;
  screen_.blit(dx, dy, size, size, sx, sy, op);
  return true;
}

bool Transition::shrink_step() {
  const int W = screen_.width, H = screen_.height;
  const int s = 32 * (steps_done_ + 1);
  // On 640 x 480 the last step has s = 224, as 448 < 480; s = 256 fails.
  if (!(2 * s < W && 2 * s < H)) return false;
  // The stretched picture: columns s..W-s-2, rows s..H-s-2. How it is sampled is the
  // platform's; its position and the frame around it are not.
  screen_.mark_unknown(s, s, W - s - 1, H - s - 1);
  // These four bars blacken the 32-pixel ring around the picture and clear its marks from the step
  // before. Column W-s-1 and row H-s-1 are neither marked nor filled, so on the first step they
  // keep desktop pixels that are still compared.
  screen_.fill(s - 32, s - 32, W - s + 32, s, black);
  screen_.fill(s - 32, H - s, W - s + 32, H - s + 32, black);
  screen_.fill(s - 32, s - 32, s, H - s + 32, black);
  screen_.fill(W - s, s - 32, W - s + 32, H - s + 32, black);
  return true;
}

}  // namespace intro_model
