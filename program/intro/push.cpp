// Push (kinds 3 to 6): the picture slides away from one edge, 4 rows or 8 columns per
// step, and black grows in behind it.
#include "program/intro/drawing_objects.h"
#include "program/intro/intro.h"
#include "program/intro/intro_math.h"

using namespace win;

namespace {

constexpr std::int16_t rowsPerStep = 4;     // down and up
constexpr std::int16_t columnsPerStep = 8;  // right and left

enum PushDirection : std::int16_t { pushDown = 0, pushUp = 1, pushRight = 2, pushLeft = 3 };

std::int16_t StartingEdge(std::int16_t direction, const RECT& client) {
  switch (direction) {
    case pushUp: return client.bottom;
    case pushLeft: return client.right;
    default: return 0;
  }
}

// One step with p = step. Returns false when the picture has left the screen. A shift
// whose extent comes out zero or negative moves nothing; only the last step has one,
// and its band may reach past the edge, where it is clipped.
bool PushStep(std::int16_t direction, const RECT& client, HDC dc) {
  const std::int16_t W = client.right, H = client.bottom;
  const std::int16_t p = IntroState.step;
  switch (direction) {
    case pushDown:
      if (!(p < H)) return false;
      BitBlt(dc, 0, Wrap16(p + rowsPerStep), W, Wrap16(H - p - rowsPerStep), dc, 0, p,
             SRCCOPY);
      Rectangle(dc, 0, p, W, Wrap16(p + rowsPerStep));
      IntroState.step = Wrap16(p + rowsPerStep);
      return true;
    case pushUp:
      if (!(p > 0)) return false;
      BitBlt(dc, 0, 0, W, Wrap16(p - rowsPerStep), dc, 0, rowsPerStep, SRCCOPY);
      Rectangle(dc, 0, Wrap16(p - rowsPerStep), W, p);
      IntroState.step = Wrap16(p - rowsPerStep);
      return true;
    case pushRight:
      if (!(p < W)) return false;
      BitBlt(dc, Wrap16(p + columnsPerStep), 0, Wrap16(W - p - columnsPerStep), H, dc, p, 0,
             SRCCOPY);
      Rectangle(dc, p, 0, Wrap16(p + columnsPerStep), H);
      IntroState.step = Wrap16(p + columnsPerStep);
      return true;
    default:
      if (!(p > 0)) return false;
      BitBlt(dc, 0, 0, Wrap16(p - columnsPerStep), H, dc, columnsPerStep, 0, SRCCOPY);
      Rectangle(dc, Wrap16(p - columnsPerStep), 0, p, H);
      IntroState.step = Wrap16(p - columnsPerStep);
      return true;
  }
}

}  // namespace

void IntroPush(std::int16_t direction, const RECT& client, HDC dc) {
  // Created and selected also on the ending call: the end test comes after.
  const HBRUSH brush = CreateBlackBrush();
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  const HPEN pen = CreateBlackPen();
  const HGDIOBJ oldPen = SelectObject(dc, pen);

  // The starting edge comes from the client rectangle of the first call.
  if (IntroState.started == 0) {
    IntroState.started = 1;
    IntroState.step = StartingEdge(direction, client);
  }
  if (!PushStep(direction, client, dc)) IntroState.running = 0;

  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}
