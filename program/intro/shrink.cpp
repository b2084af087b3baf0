// Shrinking picture (kind 11): the picture shrinks towards the centre by 32 pixels on
// every side per step, inside a growing solid black frame.
#include "program/intro/drawing_objects.h"
#include "program/intro/intro.h"
#include "program/intro/intro_math.h"

using namespace win;

namespace {
constexpr std::int16_t frameWidth = 32;  // pixels the picture shrinks by on each side
}

void IntroShrink(const RECT& client, HDC dc) {
  const std::int16_t W = client.right, H = client.bottom;
  IntroState.step = Wrap16(IntroState.step + frameWidth);
  const std::int16_t s = IntroState.step;
  if (!(s < Wrap16(W - s) && s < Wrap16(H - s))) {
    IntroState.running = 0;
    return;
  }
  const HPEN pen = CreateBlackPen();
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HBRUSH brush = CreateHollowBrush();
  const HGDIOBJ oldBrush = SelectObject(dc, brush);

  // From the picture inside the previous frame to the area 32 pixels further in, each
  // less its last column and row; the stretching mode is the DC's default.
  const std::int16_t inner = Wrap16(s - frameWidth);
  StretchBlt(dc, s, s, Wrap16(W - 2 * s - 1), Wrap16(H - 2 * s - 1), dc, inner, inner,
             Wrap16(W - 2 * s + 63), Wrap16(H - 2 * s + 63), SRCCOPY);
  // 32 nested outlines make the solid frame between the old edge and the new one.
  for (std::int16_t i = inner; i < s; i = Wrap16(i + 1)) {
    Rectangle(dc, i, i, Wrap16(W - i), Wrap16(H - i));
  }

  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}
