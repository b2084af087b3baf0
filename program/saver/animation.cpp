#include "program/saver/animation.h"

#include "program/saver/random.h"

using namespace win;

RectangleRingState RectangleRing;
PenColourState PenColour;

namespace {

// 16-bit signed arithmetic: computed in int, wrapped on the way back.
std::int16_t Add16(int a, int b) { return static_cast<std::int16_t>(a + b); }
std::int16_t Sub16(int a, int b) { return static_cast<std::int16_t>(a - b); }
std::int16_t Mul16(int a, int b) { return static_cast<std::int16_t>(a * b); }

std::int16_t Min16(std::int16_t a, std::int16_t b) { return a < b ? a : b; }
std::int16_t Max16(std::int16_t a, std::int16_t b) { return a > b ? a : b; }

// A velocity component turns round when its coordinate has reached the edge it moves
// towards; a component of 0 moves towards no edge and never turns.
void Bounce(std::int16_t coordinate, std::int16_t nearEdge, std::int16_t farEdge,
            std::int16_t& velocity) {
  if ((coordinate >= farEdge && velocity > 0) || (coordinate <= nearEdge && velocity < 0)) {
    velocity = Sub16(0, velocity);
  }
}

// Into nearEdge..farEdge, both included: a corner that overshot is drawn on the edge.
void Clamp(std::int16_t& coordinate, std::int16_t nearEdge, std::int16_t farEdge) {
  if (coordinate < nearEdge) coordinate = nearEdge;
  if (coordinate > farEdge) coordinate = farEdge;
}

WORD& PenComponent(int index) {
  switch (index) {
    case 0: return PenColour.red;
    case 1: return PenColour.green;
    default: return PenColour.blue;
  }
}

// Exactly three draws, also when the third cannot matter (k = 0), so that the sequence
// of random numbers does not depend on which component was picked.
void WalkColour() {
  const int k = NextRandom() % 3;
  const int s = NextRandom();
  const int t = NextRandom();
  WORD& component = PenComponent(k);
  component = static_cast<WORD>((component + s % ((t % (k + 1)) + 5)) % 256);
}

void DrawSlot(HDC dc, const RECT& client, int slot) {
  const POINT a = RectangleRing.cornerA[slot];
  const POINT b = RectangleRing.cornerB[slot];
  DrawMirrored(dc, client, Min16(a.x, b.x), Min16(a.y, b.y), Max16(a.x, b.x),
               Max16(a.y, b.y));
}

}  // namespace

std::int16_t RingBack(std::int16_t slot, std::int16_t n) {
  std::int16_t d = Sub16(slot, n);
  if (d < 0) d = Add16(d, RectangleRing.usedObjects + 1);
  return d;
}

void SeedAnimation(const SaverSettingsRecord& settings) {
  RectangleRingState& ring = RectangleRing;
  const POINT start{settings.xPosition, settings.yPosition};
  ring.cornerA[ring.current] = start;
  ring.cornerB[ring.current] = start;
  ring.velocityA = POINT{settings.xVelocity, settings.yVelocity};
  ring.velocityB = ring.velocityA;

  // The loader keeps a hand-edited value as it stands; outside 1..25 the ring's slots
  // 0..usedObjects would run past its 26 slots (or leave it without a rectangle).
  std::int16_t used = settings.usedObjects;
  if (used < minimumUsedObjects) used = minimumUsedObjects;
  if (used > maximumUsedObjects) used = maximumUsedObjects;
  ring.usedObjects = used;

  SeedRandom(static_cast<WORD>(win::time(nullptr) & 0xFFFF));
  // The x multiplier is drawn first; each is 2, 3 or 4.
  ring.velocityB.x = Mul16(ring.velocityB.x, NextRandom() % 3 + 2);
  ring.velocityB.y = Mul16(ring.velocityB.y, NextRandom() % 3 + 2);
}

void AnimationStep(HWND window) {
  RectangleRingState& ring = RectangleRing;
  RECT client;
  GetClientRect(window, &client);

  ring.drawn = Add16(ring.drawn, 1);
  ring.current = Add16(ring.current, 1);
  if (ring.current > ring.usedObjects) ring.current = 0;

  const std::int16_t previous = RingBack(ring.current, 1);
  POINT& a = ring.cornerA[ring.current];
  POINT& b = ring.cornerB[ring.current];
  a.x = Add16(ring.cornerA[previous].x, ring.velocityA.x);
  a.y = Add16(ring.cornerA[previous].y, ring.velocityA.y);
  b.x = Add16(ring.cornerB[previous].x, ring.velocityB.x);
  b.y = Add16(ring.cornerB[previous].y, ring.velocityB.y);

  // Bouncing looks at the coordinates before they are clamped.
  Bounce(a.y, client.top, client.bottom, ring.velocityA.y);
  Bounce(a.x, client.left, client.right, ring.velocityA.x);
  Bounce(b.y, client.top, client.bottom, ring.velocityB.y);
  Bounce(b.x, client.left, client.right, ring.velocityB.x);

  Clamp(a.x, client.left, client.right);
  Clamp(a.y, client.top, client.bottom);
  Clamp(b.x, client.left, client.right);
  Clamp(b.y, client.top, client.bottom);

  WalkColour();

  // No result is tested: without a DC, pen or brush the calls simply run through.
  const HDC dc = GetDC(window);
  const HPEN colourPen = CreatePen(
      PS_SOLID, 1,
      RGB(static_cast<BYTE>(PenColour.red), static_cast<BYTE>(PenColour.green),
          static_cast<BYTE>(PenColour.blue)));
  const HPEN blackPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  LOGBRUSH hollow;
  hollow.lbStyle = BS_NULL;
  hollow.lbColor = 0;
  const HBRUSH hollowBrush = CreateBrushIndirect(&hollow);
  const HGDIOBJ replacedBrush = SelectObject(dc, hollowBrush);
  const HGDIOBJ replacedPen = SelectObject(dc, colourPen);

  DrawSlot(dc, client, ring.current);

  // Greater or equal: the first erase comes on step usedObjects and takes the seed slot,
  // which was never drawn.
  if (ring.drawn >= ring.usedObjects) {
    const std::int16_t oldest = RingBack(ring.current, ring.usedObjects);
    SelectObject(dc, blackPen);
    DrawSlot(dc, client, oldest);
    ring.drawn = ring.usedObjects;
  }

  SelectObject(dc, replacedBrush);
  DeleteObject(hollowBrush);
  SelectObject(dc, replacedPen);
  DeleteObject(colourPen);
  DeleteObject(blackPen);
  ReleaseDC(window, dc);
}

void DrawMirrored(HDC dc, const RECT& client, std::int16_t left, std::int16_t top,
                  std::int16_t right, std::int16_t bottom) {
  // Only right and bottom enter: the client area starts at 0, 0, so the mirror lines are
  // its centre lines.
  const int w = client.right;
  const int h = client.bottom;
  Rectangle(dc, left, top, right, bottom);
  Rectangle(dc, Sub16(w, right), top, Sub16(w, left), bottom);
  Rectangle(dc, Sub16(w, right), Sub16(h, bottom), Sub16(w, left), Sub16(h, top));
  Rectangle(dc, left, Sub16(h, bottom), right, Sub16(h, top));
}
