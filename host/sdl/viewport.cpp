#include "host/sdl/viewport.h"

#include <algorithm>
#include <cstdint>

namespace host::sdl {

namespace {

// ceil(a * b / c) for non-negative values, in 64 bits so that 4K sizes cannot overflow.
int scaled_up(int a, int b, int c) {
  const std::int64_t product = std::int64_t(a) * b;
  return static_cast<int>((product + c - 1) / c);
}

}  // namespace

Viewport::Viewport(win::ScreenSize screen, int window_width, int window_height)
    : screen_(screen) {
  if (screen.width <= 0 || screen.height <= 0 || window_width <= 0 || window_height <= 0) {
    return;
  }
  // The larger of the two fits: compare window_w / screen_w with window_h / screen_h
  // by cross-multiplying, so no rounding decides which side gets the bars.
  int width = window_width;
  int height = window_height;
  if (std::int64_t(window_width) * screen.height > std::int64_t(window_height) * screen.width) {
    width = static_cast<int>(std::int64_t(window_height) * screen.width / screen.height);
  } else {
    height = static_cast<int>(std::int64_t(window_width) * screen.height / screen.width);
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  const int left = (window_width - width) / 2;
  const int top = (window_height - height) / 2;
  area_ = {left, top, left + width, top + height};
}

bool Viewport::identity() const {
  return area_.left == 0 && area_.top == 0 && area_.right == screen_.width &&
         area_.bottom == screen_.height;
}

int Viewport::source_column(int x) const {
  const int width = area_.right - area_.left;
  return static_cast<int>(std::int64_t(x - area_.left) * screen_.width / width);
}

int Viewport::source_row(int y) const {
  const int height = area_.bottom - area_.top;
  return static_cast<int>(std::int64_t(y - area_.top) * screen_.height / height);
}

void Viewport::to_screen(int& x, int& y) const {
  if (screen_.width <= 0 || screen_.height <= 0) return;
  x = std::clamp(x, area_.left, area_.right - 1);
  y = std::clamp(y, area_.top, area_.bottom - 1);
  x = source_column(x);
  y = source_row(y);
}

void Viewport::to_window(int& x, int& y) const {
  if (screen_.width <= 0 || screen_.height <= 0) return;
  x = std::clamp(x, 0, screen_.width - 1);
  y = std::clamp(y, 0, screen_.height - 1);
  x = area_.left + scaled_up(x, area_.right - area_.left, screen_.width);
  y = area_.top + scaled_up(y, area_.bottom - area_.top, screen_.height);
}

win::PixelRect Viewport::to_window(const win::PixelRect& rect) const {
  if (screen_.width <= 0 || screen_.height <= 0) return {};
  const int width = area_.right - area_.left;
  const int height = area_.bottom - area_.top;
  // Window column x shows screen column floor(x * W / width); the first window column
  // that shows screen column c is therefore ceil(c * width / W).
  return {area_.left + scaled_up(std::clamp(rect.left, 0, screen_.width), width, screen_.width),
          area_.top + scaled_up(std::clamp(rect.top, 0, screen_.height), height, screen_.height),
          area_.left + scaled_up(std::clamp(rect.right, 0, screen_.width), width, screen_.width),
          area_.top +
              scaled_up(std::clamp(rect.bottom, 0, screen_.height), height, screen_.height)};
}

}  // namespace host::sdl
