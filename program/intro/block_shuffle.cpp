// Block shuffle (kinds 7 to 10): 127 square blocks copied from one random place to
// another with a raster operation; the picture is scrambled, not blackened.
#include "program/intro/intro.h"
#include "program/intro/intro_math.h"
#include "program/saver/random.h"

using namespace win;

// No brush is selected, so MERGECOPY combines with the white default brush of a fresh
// DC and its blocks come out as plain copies.
const DWORD RasterOps[4] = {SRCCOPY, SRCAND, SRCINVERT, MERGECOPY};

namespace {
constexpr std::int16_t blockLimit = 128;  // counted before the test: 127 blocks
}

void IntroBlockShuffle(std::int16_t op, const RECT& client, HDC dc) {
  IntroState.step = Wrap16(IntroState.step + 1);
  if (IntroState.step >= blockLimit) {
    IntroState.running = 0;
    return;
  }
  const std::int16_t W = client.right, H = client.bottom;
  std::int16_t size = Wrap16(NextRandom() % 65 + 64);
  // As with the black squares: limited to the client area after its draw, so that the
  // divisors stay positive and the draws keep their number and order.
  size = Min16(size, Min16(W, H));
  const std::int16_t sx = Wrap16(NextRandom() % (W - size + 1));
  const std::int16_t sy = Wrap16(NextRandom() % (H - size + 1));
  const std::int16_t dx = Wrap16(NextRandom() % (W - size + 1));
  const std::int16_t dy = Wrap16(NextRandom() % (H - size + 1));
  BitBlt(dc, dx, dy, size, size, dc, sx, sy, RasterOps[op & 3]);
}
