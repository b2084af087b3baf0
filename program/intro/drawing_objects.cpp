/*
 * Builds GDI pens and brushes, keeping no handle itself.
 */
#include "program/intro/drawing_objects.h"

using namespace win;

HPEN CreateBlackPen() { return CreatePen(PS_SOLID, 1, RGB(0, 0, 0)); }

HBRUSH CreateBlackBrush() { return CreateSolidBrush(RGB(0, 0, 0)); }

HBRUSH CreateHollowBrush() {
  LOGBRUSH hollow;
  hollow.lbStyle = BS_NULL;
  // With BS_NULL, GDI ignores both the colour and the hatch.
  hollow.lbColor = RGB(0, 0, 0);
  hollow.lbHatch = 0;
  return CreateBrushIndirect(&hollow);
}
