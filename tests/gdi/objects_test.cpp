// Pens, brushes, stock objects, selection, deletion and the handle checks.
#include <gtest/gtest.h>

#include "tests/gdi/canvas.h"

namespace {

using namespace win;
using gdi_test::Canvas;
using LiveObjects = win::gdi::LiveObjects;

TEST(GdiObjects, StockObjectsHaveTheWindowsColours) {
  Canvas canvas({4, 4});
  gdi::Gdi& g = canvas.gdi();
  struct Case {
    std::int16_t index;
    // For a null object the pixel is not compared, as it never gets drawn.
    bool null;
    std::uint32_t pixel;
  };
  for (const Case c : {Case{WHITE_BRUSH, false, 0xFFFFFF}, Case{LTGRAY_BRUSH, false, 0xC0C0C0},
                       Case{GRAY_BRUSH, false, 0x808080}, Case{DKGRAY_BRUSH, false, 0x404040},
                       Case{BLACK_BRUSH, false, 0x000000}, Case{NULL_BRUSH, true, 0}}) {
    // GetStockObject returns the general handle type; the cast only claims a kind, and the lookup
    // gives null if the object is of another one.
    const gdi::Brush* brush = g.brush(HBRUSH(GetStockObject(c.index)));
    ASSERT_NE(brush, nullptr) << c.index;
    EXPECT_EQ(brush->null, c.null) << c.index;
    if (!c.null) {
      EXPECT_EQ(brush->pixel, c.pixel) << c.index;
    }
  }
  for (const Case c : {Case{WHITE_PEN, false, 0xFFFFFF}, Case{BLACK_PEN, false, 0},
                       Case{NULL_PEN, true, 0}}) {
    const gdi::Pen* pen = g.pen(HPEN(GetStockObject(c.index)));
    ASSERT_NE(pen, nullptr) << c.index;
    EXPECT_EQ(pen->null, c.null) << c.index;
    if (!c.null) {
      EXPECT_EQ(pen->pixel, c.pixel) << c.index;
    }
  }
  EXPECT_NE(g.font(HFONT(GetStockObject(SYSTEM_FONT))), nullptr);
  // Indexes without a stock object.
  for (std::int16_t index : {-1, 9, 12, 14, 200}) EXPECT_FALSE(GetStockObject(index)) << index;
  // Stock objects are not counted, however often they are fetched.
  EXPECT_EQ(g.live_objects(), LiveObjects{});
}

TEST(GdiObjects, StockObjectsCannotBeDeleted) {
  Canvas canvas({4, 4});
  const HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  EXPECT_EQ(DeleteObject(black), FALSE);
  EXPECT_EQ(DeleteObject(GetStockObject(NULL_PEN)), FALSE);
  // The refused deletion must leave the object usable and its handle the same.
  EXPECT_NE(canvas.gdi().brush(HBRUSH(black)), nullptr);
  EXPECT_EQ(GetStockObject(BLACK_BRUSH), black);
}

// A COLORREF has red in its low byte, a screen pixel has it in the high one. RGB(0x12, 0x34, 0x56)
// is the number 0x563412 and must be stored as 0x123456.
TEST(GdiObjects, ColoursBecomeScreenPixelsOnce) {
  Canvas canvas({4, 4});
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x12, 0x34, 0x56));
  const HBRUSH brush = CreateSolidBrush(RGB(0xAB, 0xCD, 0xEF));
  // The colour is there to be ignored: BS_NULL alone makes the brush hollow.
  const LOGBRUSH hollow{BS_NULL, RGB(1, 2, 3), 0};
  const HBRUSH null_brush = CreateBrushIndirect(&hollow);
  ASSERT_TRUE(pen && brush && null_brush);
  EXPECT_EQ(canvas.gdi().pen(pen)->pixel, 0x123456u);
  EXPECT_EQ(canvas.gdi().brush(brush)->pixel, 0xABCDEFu);
  EXPECT_TRUE(canvas.gdi().brush(null_brush)->null);
  // Width 0 is one pixel, as is 1; a null pen ignores its width's meaning too.
  EXPECT_TRUE(CreatePen(PS_SOLID, 0, 0));
  EXPECT_TRUE(CreatePen(PS_NULL, 1, 0));
  // Three pens and two brushes: null pens and hollow brushes made by the program count like the
  // others, unlike the stock ones.
  EXPECT_EQ(canvas.gdi().live_objects(), (LiveObjects{3, 2, 0, 0}));
}

TEST(GdiObjects, UnsupportedStylesFailLoudly) {
  Canvas canvas({4, 4});
  struct PenCase {
    std::int16_t style, width;
  };
  // Two styles that are not supported at width 1, then the supported solid style with widths that
  // are not.
  for (const PenCase c : {PenCase{1 /* PS_DASH */, 1}, PenCase{6 /* PS_INSIDEFRAME */, 1},
                          PenCase{PS_SOLID, 2}, PenCase{PS_SOLID, -1}}) {
    // Captured anew for each case, so that one case's message cannot stand in for another's.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CreatePen(c.style, c.width, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CreatePen"), std::string::npos);
  }
  const LOGBRUSH hatched{2 /* BS_HATCHED */, 0, 1};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CreateBrushIndirect(&hatched));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("brush"), std::string::npos);
  EXPECT_FALSE(CreateBrushIndirect(nullptr));
  // A refused creation must not leave a half-made object in the table.
  EXPECT_EQ(canvas.gdi().live_objects(), LiveObjects{});
}

TEST(GdiObjects, InjectedFaultsFailTheNextCreations) {
  Canvas canvas({4, 4});
  Faults& faults = Platform::current().faults();
  const LOGBRUSH solid{BS_SOLID, 0, 0};
  // Each service has its own count of failures to come: two for CreatePen, and one for each of the
  // others, where the count is left out.
  faults.fail_next(Service::CreatePen, 2);
  faults.fail_next(Service::CreateSolidBrush);
  faults.fail_next(Service::CreateBrushIndirect);
  EXPECT_FALSE(CreatePen(PS_SOLID, 1, 0));
  EXPECT_FALSE(CreatePen(PS_SOLID, 1, 0));
  EXPECT_FALSE(CreateSolidBrush(0));
  EXPECT_FALSE(CreateBrushIndirect(&solid));
  // An injected failure creates nothing; the counts are used up by now, so the same calls succeed
  // below.
  EXPECT_EQ(canvas.gdi().live_objects(), LiveObjects{});
  EXPECT_TRUE(CreatePen(PS_SOLID, 1, 0));
  EXPECT_TRUE(CreateSolidBrush(0));
  EXPECT_TRUE(CreateBrushIndirect(&solid));
}

TEST(GdiObjects, HandlesAreSixteenBitNeverZeroAndDistinct) {
  Canvas canvas({4, 4});
  // Nothing is deleted in this test, so all 153 handles (50 rounds of three, then three stock
  // objects) are live together and must differ even across kinds.
  std::vector<WORD> seen;
  for (int i = 0; i < 50; ++i) {
    seen.push_back(WORD(HGDIOBJ(CreatePen(PS_SOLID, 1, 0))));
    seen.push_back(WORD(HGDIOBJ(CreateSolidBrush(0))));
    seen.push_back(WORD(canvas.screen_dc()));
  }
  for (std::int16_t stock : {WHITE_BRUSH, BLACK_PEN, SYSTEM_FONT})
    seen.push_back(WORD(GetStockObject(stock)));
  // Sorting puts equal handles side by side for adjacent_find, and a zero, being the smallest
  // WORD, at the front.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  EXPECT_NE(seen.front(), 0);
}

TEST(GdiObjects, SelectReturnsTheObjectOfThatKindItReplaces) {
  Canvas canvas({4, 4});
  const HDC dc = canvas.screen_dc();
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  // A fresh DC holds the black pen, the white brush and the system font.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
  // A DC has one place for each kind: this returns the brush, although the font was the last thing
  // selected.
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), HGDIOBJ(brush));
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), HGDIOBJ(pen));
  const gdi::DeviceContext* record = canvas.gdi().device_context(dc);
  ASSERT_NE(record, nullptr);
  // The modes and colours a fresh DC starts with; the selections above do not touch them.
  EXPECT_EQ(record->stretch_mode, BLACKONWHITE);
  EXPECT_EQ(record->text_colour, RGB(0, 0, 0));
  EXPECT_EQ(record->background_colour, RGB(255, 255, 255));
  EXPECT_EQ(record->background_mode, OPAQUE);
}

TEST(GdiObjects, BadHandlesAreRefused) {
  Canvas canvas({4, 4});
  const HDC dc = canvas.screen_dc();
  const HPEN pen = CreatePen(PS_SOLID, 1, 0);
  // The pen is not selected anywhere, so deleting it frees its slot at once.
  ASSERT_TRUE(DeleteObject(pen));
  // Deleted: a stale generation of its slot.
  EXPECT_FALSE(SelectObject(dc, pen));
  EXPECT_EQ(DeleteObject(pen), FALSE);
  EXPECT_EQ(canvas.gdi().pen(pen), nullptr);
  // The slot is reused sooner or later; the old handle must not find the new object.
  std::vector<HPEN> later;
  // Keeps at most 100 pens alive while making 2000, so slots are freed and taken again many times
  // over. A handle that named only its slot would by now find somebody else's pen.
  for (int i = 0; i < 2000; ++i) {
    later.push_back(CreatePen(PS_SOLID, 1, 0));
    if (later.size() > 100) {
      DeleteObject(later.front());
      later.erase(later.begin());
    }
  }
  EXPECT_EQ(canvas.gdi().pen(pen), nullptr);
  EXPECT_FALSE(SelectObject(dc, pen));
  // Wrong kind: a brush handle is no pen, a DC handle is no object.
  const HBRUSH brush = CreateSolidBrush(0);
  EXPECT_EQ(canvas.gdi().pen(HPEN(HGDIOBJ(brush))), nullptr);
  // HDC and HGDIOBJ are different types, so the raw 16-bit value carries the handle from one to
  // the other.
  EXPECT_FALSE(SelectObject(dc, HGDIOBJ(WORD(dc))));
  EXPECT_EQ(DeleteObject(HGDIOBJ(WORD(dc))), FALSE);
  // A pen is no DC; null and made-up values are nothing.
  EXPECT_FALSE(SelectObject(HDC(HGDIOBJ(brush).value()), later.back()));
  EXPECT_FALSE(SelectObject(HDC(), brush));
  EXPECT_FALSE(SelectObject(dc, HGDIOBJ()));
  EXPECT_EQ(DeleteObject(HGDIOBJ()), FALSE);
  // Values that did not come from any creation call.
  for (WORD made_up : {1, 2, 0x3FF, 0xFFFF}) {
    EXPECT_FALSE(SelectObject(dc, HGDIOBJ(made_up))) << made_up;
    EXPECT_EQ(DeleteObject(HGDIOBJ(made_up)), FALSE) << made_up;
  }
  EXPECT_EQ(Rectangle(HDC(HGDIOBJ(brush).value()), 0, 0, 2, 2), FALSE);
  // A closed DC's handle goes stale just like a deleted object's.
  canvas.gdi().close_dc(dc);
  EXPECT_EQ(Rectangle(dc, 0, 0, 2, 2), FALSE);
  EXPECT_EQ(canvas.gdi().device_context(dc), nullptr);
}

TEST(GdiObjects, DeletingASelectedObjectWaitsForItsDeselection) {
  Canvas canvas({4, 4});
  gdi::Gdi& g = canvas.gdi();
  const HDC first = canvas.screen_dc();
  const HDC second = canvas.screen_dc();
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // Both are the stock black pen of a fresh DC, kept to push the red pen out again later.
  const HGDIOBJ old_first = SelectObject(first, pen);
  const HGDIOBJ old_second = SelectObject(second, pen);
  EXPECT_EQ(DeleteObject(pen), TRUE);
  // Still there and still drawing for the DCs that hold it, but gone for new uses.
  EXPECT_EQ(g.live_objects().pens, 1);
  // From the deletion on, looking up, selecting or deleting by this handle fails, while the object
  // itself lives on.
  EXPECT_EQ(g.pen(pen), nullptr);
  EXPECT_FALSE(SelectObject(canvas.screen_dc(), pen));
  EXPECT_EQ(DeleteObject(pen), FALSE);
  // Covers just pixel (0, 0), which belongs to the outline and so shows the pen's colour.
  Rectangle(first, 0, 0, 1, 1);
  EXPECT_EQ(canvas.pixel(0, 0), gdi_test::red);

  // The DC still reports the handle it held, although that handle is no longer good for anything
  // else.
  EXPECT_EQ(SelectObject(first, old_first), HGDIOBJ(pen));
  EXPECT_EQ(g.live_objects().pens, 1);  // the second DC still holds it
  EXPECT_EQ(SelectObject(second, old_second), HGDIOBJ(pen));
  // The last deselection frees the pen; no second DeleteObject is needed.
  EXPECT_EQ(g.live_objects().pens, 0);

  // Closing a DC deselects as well.
  const HBRUSH brush = CreateSolidBrush(0);
  SelectObject(first, brush);
  EXPECT_EQ(DeleteObject(brush), TRUE);
  EXPECT_EQ(g.live_objects().brushes, 1);
  // The brush was only waiting for this DC, so closing it frees the brush too.
  g.close_dc(first);
  EXPECT_EQ(g.live_objects().brushes, 0);
  // A stock object selected anywhere is unaffected by all this.
  EXPECT_NE(g.pen(HPEN(GetStockObject(BLACK_PEN))), nullptr);
}

TEST(GdiObjects, LiveObjectsCountWhatTheProgramMade) {
  Canvas canvas({4, 4});
  gdi::Gdi& g = canvas.gdi();
  const HDC dc = canvas.screen_dc();
  const HPEN pen = CreatePen(PS_SOLID, 1, 0);
  const HBRUSH brush = CreateSolidBrush(0);
  const HFONT font = g.create_font("Arial", 8);
  // In the order pens, brushes, fonts, DCs. The stock objects that the fresh DC holds do not
  // count.
  EXPECT_EQ(g.live_objects(), (LiveObjects{1, 1, 1, 1}));
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
  g.close_dc(dc);
  EXPECT_EQ(g.live_objects(), LiveObjects{});
  // The handle is stale by then, so the count of DCs must not drop below zero.
  g.close_dc(dc);  // twice: ignored
  EXPECT_EQ(g.live_objects(), LiveObjects{});
}

// Each setter returns the value it replaces, so every call also checks that the one before it took
// effect.
TEST(GdiObjects, DcModes) {
  Canvas canvas({4, 4});
  const HDC dc = canvas.screen_dc();
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, WHITEONBLACK), COLORONCOLOR);
  EXPECT_EQ(SetStretchBltMode(dc, 0), 0);  // unknown mode: refused, unchanged
  EXPECT_EQ(SetStretchBltMode(dc, 4), 0);
  EXPECT_EQ(GetStretchBltMode(dc), WHITEONBLACK);
  // For modes 0 means failure, as no valid mode has that value.
  EXPECT_EQ(GetStretchBltMode(HDC()), 0);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(dc, 0), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(dc, 0), RGB(255, 255, 255));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  // Colours need a failure value of their own, since 0 is black.
  EXPECT_EQ(SetTextColor(HDC(), 0), CLR_INVALID);
}

TEST(GdiObjects, AFullTableRefusesNewObjectsLoudlyAndRecovers) {
  Canvas canvas({4, 4});
  std::vector<HPEN> pens;
  testing::internal::CaptureStderr();
  // The 5000 is only a bound that ends the loop if creation never fails; the size check below
  // proves that it did fail earlier.
  for (int i = 0; i < 5000; ++i) {
    const HPEN pen = CreatePen(PS_SOLID, 1, 0);
    if (!pen) break;
    pens.push_back(pen);
  }
  const std::string diagnostic = testing::internal::GetCapturedStderr();
  EXPECT_NE(diagnostic.find("table is full"), std::string::npos);
  ASSERT_LT(pens.size(), 5000u);
  // DCs live in the same table as pens, so a table full of pens leaves no room for one.
  EXPECT_FALSE(canvas.screen_dc());
  // A single freed slot must be enough for the DC opened next.
  ASSERT_EQ(DeleteObject(pens.back()), TRUE);
  EXPECT_TRUE(canvas.screen_dc());
  // Stops before the last pen, which is already deleted.
  for (std::size_t i = 0; i + 1 < pens.size(); ++i) DeleteObject(pens[i]);
  // Only the DC opened after the recovery is left.
  EXPECT_EQ(canvas.gdi().live_objects(), (win::gdi::LiveObjects{0, 0, 0, 1}));
}

}  // namespace
