// Closing frames (kind 0) and interleaved frames (kind 1): black 1-pixel outlines, one
// ring per step from the edge inwards, or every 32nd ring per step.
#include "program/intro/drawing_objects.h"
#include "program/intro/intro.h"
#include "program/intro/intro_math.h"

using namespace win;

namespace {

constexpr std::int16_t frameSpacing = 32;  // pixels between the rings of one step

// Closing frames' test is strict: a ring whose sides would meet is not drawn.
void ClosingFrame(const RECT& client, HDC dc) {
  const std::int16_t s = IntroState.step;
  const std::int16_t right = Wrap16(client.right - s);
  const std::int16_t bottom = Wrap16(client.bottom - s);
  if (s < right && s < bottom) {
    Rectangle(dc, s, s, right, bottom);
    IntroState.step = Wrap16(s + 1);
  } else {
    IntroState.running = 0;
  }
}

// Interleaved frames' loop test includes equality, so an outline of zero width or height
// is still handed to Rectangle.
void InterleavedFrames(const RECT& client, HDC dc) {
  const std::int16_t s = IntroState.step;
  if (s >= frameSpacing) {
    IntroState.running = 0;
    return;
  }
  std::int16_t l = s, t = s;
  std::int16_t r = Wrap16(client.right - s), b = Wrap16(client.bottom - s);
  while (r >= l && b >= t) {
    Rectangle(dc, l, t, r, b);
    l = Wrap16(l + frameSpacing);
    t = Wrap16(t + frameSpacing);
    r = Wrap16(r - frameSpacing);
    b = Wrap16(b - frameSpacing);
  }
  IntroState.step = Wrap16(s + 1);
}

}  // namespace

void IntroFrames(std::int16_t variant, const RECT& client, HDC dc) {
  // Created and selected also on the ending call: the end test comes after.
  const HPEN pen = CreateBlackPen();
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HBRUSH brush = CreateHollowBrush();
  const HGDIOBJ oldBrush = SelectObject(dc, brush);

  if (variant == 0) {
    ClosingFrame(client, dc);
  } else {
    InterleavedFrames(client, dc);
  }

  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}
