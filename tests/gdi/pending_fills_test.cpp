// Solid fills wait in the framebuffer until something needs the pixels: every reader
// sees them, they keep their order with every other write, a presenter that takes them
// apart from the damage rebuilds the picture exactly, covered fills are left out, and
// the list stays bounded when nothing reads the screen.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "tests/gdi/canvas.h"

namespace {

using namespace win;
using gdi_test::Canvas;
using gdi_test::Picture;

HBRUSH solid(std::uint32_t pixel) { return CreateSolidBrush(gdi_test::colorref(pixel)); }

void fill(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
  const RECT rect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                  static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
  FillRect(dc, &rect, brush);
}

TEST(PendingFills, EveryReaderSeesThem) {
  // A white square at 2..4 x 1..3 on black, then one read of (3, 2) through each path.
  const struct {
    const char* reader;
    std::function<std::uint32_t(Canvas&, HDC)> read;
    std::uint32_t expected;
  } cases[] = {
      {"one pixel", [](Canvas& c, HDC) { return c.pixel(3, 2); }, gdi_test::white},
      {"the screen's view (snapshot, recorder, presenter)",
       [](Canvas& c, HDC) {
         const PixelView view = c.gdi().screen_view();
         return view.pixels[2 * view.stride + 3];
       },
       gdi_test::white},
      {"a BitBlt source",
       [](Canvas& c, HDC dc) {
         BitBlt(dc, 0, 5, 1, 1, dc, 3, 2, SRCCOPY);
         return c.pixel(0, 5);
       },
       gdi_test::white},
      {"a BitBlt destination that is read (DSTINVERT)",
       [](Canvas& c, HDC dc) {
         BitBlt(dc, 3, 2, 1, 1, nullptr, 0, 0, DSTINVERT);
         return c.pixel(3, 2);
       },
       gdi_test::black},
      {"a StretchBlt source",
       [](Canvas& c, HDC dc) {
         StretchBlt(dc, 0, 5, 2, 1, dc, 3, 2, 1, 1, SRCCOPY);
         return c.pixel(1, 5);
       },
       gdi_test::white},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    Canvas canvas({8, 6});
    const HDC dc = canvas.screen_dc();
    fill(dc, 2, 1, 5, 4, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(c.read(canvas, dc), c.expected);
  }
}

TEST(PendingFills, KeepTheirOrderWithOverlapsAndOtherWrites) {
  Canvas canvas({8, 5});
  const HDC dc = canvas.screen_dc();
  fill(dc, 0, 0, 6, 3, solid(gdi_test::red));
  fill(dc, 2, 1, 8, 4, solid(gdi_test::green));
  // A copy of the top left 3x2 to the bottom left: it must read the fills and must not
  // be overwritten by them later.
  BitBlt(dc, 0, 3, 3, 2, dc, 0, 0, SRCCOPY);
  fill(dc, 1, 4, 7, 5, solid(gdi_test::blue));
  EXPECT_EQ(canvas.picture(), (Picture{
                                  "rrrrrr..",
                                  "rrgggggg",
                                  "rrgggggg",
                                  "rrrggggg",
                                  "rbbbbbb.",
                              }));
}

// A presenter that draws the fills itself: it keeps its own copy of the screen and
// brings it up to date from each update alone, as the X server does.
struct MirrorPresenter {
  std::vector<std::uint32_t> shown;
  int width;

  void apply(const gdi::Framebuffer::Update& update) {
    for (const SolidFill& f : update.fills) {
      for (const PixelRect& d : update.damage) {
        const bool overlap = f.rect.left < d.right && d.left < f.rect.right &&
                             f.rect.top < d.bottom && d.top < f.rect.bottom;
        ASSERT_FALSE(overlap) << "the damage must lie apart from the fills";
      }
      for (int y = f.rect.top; y < f.rect.bottom; ++y)
        for (int x = f.rect.left; x < f.rect.right; ++x) shown[y * width + x] = f.pixel;
    }
    for (const PixelRect& d : update.damage)
      for (int y = d.top; y < d.bottom; ++y)
        for (int x = d.left; x < d.right; ++x)
          shown[y * width + x] = update.screen.pixels[y * update.screen.stride + x];
  }
};

// One step of a random drawing on `dc`: mostly fills, also outlines, copies, inversions
// and stretches.
void random_step(HDC dc, ScreenSize size, const std::vector<HBRUSH>& brushes,
                 std::mt19937& random, int step) {
  const auto any = [&](int n) {
    return static_cast<std::int16_t>(random() % static_cast<unsigned>(n));
  };
  const std::int16_t l = any(size.width), t = any(size.height);
  const std::int16_t w = static_cast<std::int16_t>(1 + any(size.width - l));
  const std::int16_t h = static_cast<std::int16_t>(1 + any(size.height - t));
  switch (any(10)) {
    case 6:
      SelectObject(dc, brushes[(step + 1) % brushes.size()]);
      Rectangle(dc, l, t, static_cast<std::int16_t>(l + w), static_cast<std::int16_t>(t + h));
      break;
    case 7:
      BitBlt(dc, l, t, w, h, dc, any(size.width), any(size.height), SRCCOPY);
      break;
    case 8:
      BitBlt(dc, l, t, w, h, nullptr, 0, 0, DSTINVERT);
      break;
    case 9:
      StretchBlt(dc, l, t, w, h, dc, 0, 0, static_cast<std::int16_t>(size.width / 2),
                 static_cast<std::int16_t>(size.height / 2), SRCCOPY);
      break;
    default:
      fill(dc, l, t, l + w, t + h, brushes[step % brushes.size()]);
  }
}

TEST(PendingFills, APresenterOfFillsAndDamageShowsThePictureOfImmediateWrites) {
  // The same random drawing twice: once read back after every call (so every fill is
  // written at once), once presented with its fills apart every few calls.
  constexpr ScreenSize size{24, 16};
  constexpr int steps = 400, present_every = 7;
  const std::uint32_t colours[] = {gdi_test::red, gdi_test::green, gdi_test::blue,
                                   gdi_test::white};
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    std::vector<std::vector<std::uint32_t>> truth;
    {
      Canvas canvas(size);
      const HDC dc = canvas.screen_dc();
      std::vector<HBRUSH> brushes;
      for (const std::uint32_t c : colours) brushes.push_back(solid(c));
      std::mt19937 random(seed);
      for (int step = 0; step < steps; ++step) {
        random_step(dc, size, brushes, random, step);
        const PixelView view = canvas.gdi().screen_view();
        if (step % present_every == present_every - 1)
          truth.emplace_back(view.pixels, view.pixels + size.width * size.height);
      }
    }
    Canvas canvas(size);
    const HDC dc = canvas.screen_dc();
    std::vector<HBRUSH> brushes;
    for (const std::uint32_t c : colours) brushes.push_back(solid(c));
    std::mt19937 random(seed);
    MirrorPresenter mirror{std::vector<std::uint32_t>(size.width * size.height, gdi_test::black),
                           size.width};
    for (int step = 0; step < steps; ++step) {
      random_step(dc, size, brushes, random, step);
      if (step % present_every == present_every - 1) {
        mirror.apply(canvas.gdi().take_update(true));
        ASSERT_EQ(mirror.shown, truth[step / present_every]) << "after step " << step;
      }
    }
  }
}

TEST(PendingFills, FillsThatALaterOneCoversAreLeftOut) {
  const struct {
    const char* what;
    std::vector<PixelRect> drawn;  // in red, green, blue, white, ... by turn
    std::vector<int> kept;         // the indices handed to the presenter
  } cases[] = {
      {"the same rectangle again", {{1, 1, 4, 4}, {0, 0, 2, 2}, {1, 1, 4, 4}}, {1, 2}},
      {"a smaller one inside is kept: it is drawn over", {{0, 0, 300, 300}, {5, 5, 9, 9}}, {0, 1}},
      {"a wide one over small ones", {{5, 5, 9, 9}, {0, 0, 8, 1}, {0, 0, 300, 300}}, {2}},
      {"a wide one over a part only", {{290, 290, 310, 310}, {0, 0, 300, 300}}, {0, 1}},
  };
  const std::uint32_t colours[] = {gdi_test::red, gdi_test::green, gdi_test::blue,
                                   gdi_test::white};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas({320, 320});
    const HDC dc = canvas.screen_dc();
    for (std::size_t i = 0; i < c.drawn.size(); ++i) {
      const PixelRect& r = c.drawn[i];
      fill(dc, r.left, r.top, r.right, r.bottom, solid(colours[i % 4]));
    }
    std::vector<SolidFill> expected;
    for (const int i : c.kept) expected.push_back({c.drawn[i], colours[i % 4]});
    const gdi::Framebuffer::Update update = canvas.gdi().take_update(true);
    EXPECT_TRUE(update.damage.empty());
    EXPECT_EQ(std::vector<SolidFill>(update.fills.begin(), update.fills.end()), expected);
    // A fill handed over once is not handed over again.
    EXPECT_TRUE(canvas.gdi().take_update(true).fills.empty());
  }
}

TEST(PendingFills, StayBoundedWithTheNewerHalfStillPending) {
  // One-pixel fills on a 128x128 screen, the i-th at pixel i (row after row), red and
  // green by turns of 128 * 128; `expected` is the picture they make.
  Canvas canvas({128, 128});
  const HDC dc = canvas.screen_dc();
  const std::uint32_t colours[] = {gdi_test::red, gdi_test::green, gdi_test::blue};
  const HBRUSH brushes[] = {solid(colours[0]), solid(colours[1]), solid(colours[2])};
  std::vector<std::uint32_t> expected(128 * 128, gdi_test::black);
  const auto draw = [&](std::size_t i, int colour) {
    const int x = static_cast<int>(i % 128), y = static_cast<int>(i / 128 % 128);
    fill(dc, x, y, x + 1, y + 1, brushes[colour]);
    expected[i % (128 * 128)] = colours[colour];
  };
  const std::size_t bound = gdi::PendingFills::bound;

  // Nothing presented: the older half goes into the pixels as damage, the newer waits.
  for (std::size_t i = 0; i < bound; ++i) draw(i, 0);
  EXPECT_EQ(canvas.gdi().pending_fills(), bound / 2);
  {
    const gdi::Framebuffer::Update update = canvas.gdi().take_update(true);
    EXPECT_EQ(std::vector<PixelRect>(update.damage.begin(), update.damage.end()),
              (std::vector<PixelRect>{{0, 0, 128, static_cast<int>(bound / 2 / 128)}}));
    EXPECT_EQ(update.fills.size(), bound / 2);
  }
  // Presented already, the older half is no damage once written; a fill drawn again
  // after the rasterising covers the one it repeats (found again where the list moved),
  // and nothing else.
  for (std::size_t i = bound; i < 3 * bound / 2; ++i) draw(i, 1);
  EXPECT_EQ(canvas.gdi().pending_fills(), bound / 2);
  {
    const gdi::Framebuffer::Update update = canvas.gdi().take_update(true);
    EXPECT_TRUE(update.damage.empty());
    EXPECT_EQ(update.fills.size(), bound / 2);
  }
  draw(3 * bound / 2 - 10, 2);
  EXPECT_EQ(canvas.gdi().take_update(true).fills.size(), 1u);
  // Long drawing with nobody reading: never more than the bound.
  std::size_t most = 0;
  for (std::size_t i = 0; i < 5 * bound; ++i) {
    draw(i * 7, static_cast<int>(i % 3));
    most = std::max(most, canvas.gdi().pending_fills());
  }
  EXPECT_LE(most, bound);
  const PixelView view = canvas.gdi().screen_view();
  EXPECT_EQ(std::vector<std::uint32_t>(view.pixels, view.pixels + 128 * 128), expected);
}

}  // namespace
