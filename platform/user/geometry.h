// Rectangles and points of the window manager: 16-bit RECTs of the API against the
// int PixelRects of gdi regions.
//
// Contract: pure helpers for user/. Coordinates that leave the signed 16-bit range are
// clamped to it, never wrapped: a window can lie partly off the screen, but its
// rectangle never turns inside out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/backend.h"
#include "platform/win.h"

namespace win::user {

constexpr std::int16_t clamp16(int v) {
  return static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

constexpr PixelRect pixel_rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

constexpr RECT api_rect(const PixelRect& r) {
  return {clamp16(r.left), clamp16(r.top), clamp16(r.right), clamp16(r.bottom)};
}

constexpr RECT offset_rect(const RECT& r, int dx, int dy) {
  return {clamp16(r.left + dx), clamp16(r.top + dy), clamp16(r.right + dx),
          clamp16(r.bottom + dy)};
}

constexpr bool rect_contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The lParam of mouse messages: x in the low word, y in the high word, both signed.
constexpr LPARAM point_param(int x, int y) {
  return MAKELONG(static_cast<WORD>(clamp16(x)), static_cast<WORD>(clamp16(y)));
}
constexpr POINT param_point(LPARAM lParam) {
  const auto v = static_cast<DWORD>(lParam);
  return {static_cast<std::int16_t>(LOWORD(v)), static_cast<std::int16_t>(HIWORD(v))};
}

}  // namespace win::user
