// Drips (kind 12): 384 random strips of columns slide down by 1 to 8 rows each, with
// black coming in from the top.
#include "program/intro/drawing_objects.h"
#include "program/intro/intro.h"
#include "program/intro/intro_math.h"
#include "program/saver/random.h"

using namespace win;

namespace {
constexpr std::int16_t dripCount = 384;
}

void IntroDrips(const RECT& client, HDC dc) {
  if (IntroState.step >= dripCount) {
    IntroState.running = 0;
    return;
  }
  IntroState.step = Wrap16(IntroState.step + 1);
  const HBRUSH brush = CreateBlackBrush();
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  const HPEN pen = CreateBlackPen();
  const HGDIOBJ oldPen = SelectObject(dc, pen);

  const std::int16_t W = client.right, H = client.bottom;
  const std::int16_t h = Wrap16(NextRandom() % 8 + 1);
  const std::int16_t a = Wrap16(NextRandom() % (W + 1));
  const std::int16_t b = Wrap16(NextRandom() % (W + 1));
  const std::int16_t x1 = Min16(a, b), x2 = Max16(a, b);
  // The strip's bottom h rows leave the screen; a strip with a = b is empty.
  BitBlt(dc, x1, h, Wrap16(x2 - x1), Wrap16(H - h), dc, x1, 0, SRCCOPY);
  Rectangle(dc, x1, 0, x2, h);

  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}
