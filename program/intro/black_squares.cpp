// Black squares (kind 2): 128 black squares of 64 to 128 pixels at random places.
#include "program/intro/drawing_objects.h"
#include "program/intro/intro.h"
#include "program/intro/intro_math.h"
#include "program/saver/random.h"

using namespace win;

namespace {
constexpr std::int16_t squareCount = 128;
}

void IntroBlackSquares(const RECT& client, HDC dc) {
  if (IntroState.step >= squareCount) {
    IntroState.running = 0;
    return;
  }
  // Both created before either is selected, and the brush selected first.
  const HPEN pen = CreateBlackPen();
  const HBRUSH brush = CreateBlackBrush();
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  const HGDIOBJ oldPen = SelectObject(dc, pen);

  std::int16_t size = Wrap16(NextRandom() % 65 + 64);
  // On a client area narrower or lower than the square, the position divisors below
  // would be zero or negative: the square is limited to the client area instead, after
  // its draw, so that the number and order of draws stay the same on every screen.
  size = Min16(size, Min16(client.right, client.bottom));
  const std::int16_t x = Wrap16(NextRandom() % (client.right - size + 1));
  const std::int16_t y = Wrap16(NextRandom() % (client.bottom - size + 1));
  Rectangle(dc, x, y, Wrap16(x + size), Wrap16(y + size));

  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  IntroState.step = Wrap16(IntroState.step + 1);
}
