// The framebuffer in memory that the backend lends: the picture moves with it (or starts
// there, where the backend holds it already), drawing lands there with the lent row
// stride, and once it moves home the lent memory is left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "tests/gdi/canvas.h"
#include "tests/temporary_folder.h"

namespace {

using namespace win;
using gdi_test::at;
using gdi_test::numbered;

constexpr ScreenSize size{6, 4};
constexpr int lent_stride = 9;  // wider than the screen: the rows carry padding
// Fills the lent memory before the picture gets there, so that a write past column 5 of a row
// shows up as a changed value.
constexpr std::uint32_t padding = 0xDEADBEEFu;

// The headless backend, plus a record of the framebuffer it was handed.
class LendingBackend final : public Backend {
 public:
  LendingBackend() : headless_(size, numbered(size), 0, {}) {}

  ScreenSize screen_size() const override { return headless_.screen_size(); }
  std::vector<std::uint32_t> take_initial_screen() override {
    ++takes_;
    return headless_.take_initial_screen();
  }
  LentPixels initial_screen_in_place() override {
    return in_place_ != nullptr ? LentPixels{in_place_->data(), lent_stride} : LentPixels{};
  }
  void share_screen(ScreenStorage* storage) override {
    storage_ = storage;
    ++shares_;
  }
  std::uint32_t now_ms() override { return headless_.now_ms(); }
  std::int64_t calendar_seconds() override { return headless_.calendar_seconds(); }
  WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms, InputEvent& out) override {
    return headless_.wait_input(deadline_ms, out);
  }
  void present(const PixelView&, std::span<const PixelRect>,
               std::span<const SolidFill>) override {}
  void cursor_changed(const CursorState&) override {}
  void warp_cursor(int, int) override {}
  bool stop_requested() override { return headless_.stop_requested(); }

  ScreenStorage* storage() const { return storage_; }
  int shares() const { return shares_; }
  int takes() const { return takes_; }
  // Offers `memory` (lent_stride pixels a row) as holding the initial screen.
  void hold_initial_screen_in(std::vector<std::uint32_t>& memory) { in_place_ = &memory; }

 private:
  host::HeadlessBackend headless_;
  ScreenStorage* storage_ = nullptr;
  int shares_ = 0;
  int takes_ = 0;
  // Not owned. The vector must stay alive and keep its size while the framebuffer lives there,
  // since only its data pointer is handed out.
  std::vector<std::uint32_t>* in_place_ = nullptr;
};

struct Lent {
  TemporaryFolder windows_dir;
  LendingBackend backend;
  Platform platform{backend, {windows_dir.path()}};
  // 9 * 4 = 36 pixels, of which 24 take the picture and 12 stay padding.
  std::vector<std::uint32_t> memory =
      std::vector<std::uint32_t>(static_cast<std::size_t>(lent_stride) * size.height, padding);

  gdi::Gdi& gdi() { return platform.gdi(); }
  void move_in() { backend.storage()->move_to(memory.data(), lent_stride); }
  // The lent memory as a reader finds it: the pending fills are rasterised first.
  std::uint32_t lent(int x, int y) {
    gdi().screen_view();
    return memory[static_cast<std::size_t>(y) * lent_stride + x];
  }
  HDC screen_dc() { return gdi().open_dc(0, 0, gdi::Region(gdi().screen_rect())); }
};

// The backend outlives the platform here, so that it can still be asked what the platform's end
// told it.
TEST(LentMemory, TheFramebufferIsSharedWhileItLives) {
  TemporaryFolder windows_dir;
  LendingBackend backend;
  {
    Platform platform(backend, {windows_dir.path()});
    // The framebuffer is still at home, with rows of 6 pixels, so index 7 below is column 1 of row
    // 1.
    ASSERT_NE(backend.storage(), nullptr);
    // It holds the initial screen by then.
    EXPECT_EQ(backend.storage()->view().pixels[7], at(1, 1));
  }
  EXPECT_EQ(backend.storage(), nullptr);
  // One call with the storage, one with null.
  EXPECT_EQ(backend.shares(), 2);
}

TEST(LentMemory, MovingInCopiesThePictureAndTheViewFollows) {
  Lent s;
  s.move_in();
  const PixelView view = s.gdi().screen_view();
  // The same address, not just the same pixels: later drawing has to land in the lent memory
  // itself.
  EXPECT_EQ(view.pixels, s.memory.data());
  EXPECT_EQ(view.stride, lent_stride);
  EXPECT_EQ(view.width, size.width);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) EXPECT_EQ(s.lent(x, y), at(x, y));
    // The padding past each row is the backend's.
    for (int x = size.width; x < lent_stride; ++x) EXPECT_EQ(s.lent(x, y), padding);
  }
  // Reading must go by the lent stride: (5, 3) is index 3 * 9 + 5 = 32. With the old stride of 6
  // it would be index 23, which is (5, 2) in the lent rows.
  EXPECT_EQ(s.gdi().pixel(5, 3), at(5, 3));
}

TEST(LentMemory, DrawingLandsInTheLentRowsAndNotInThePadding) {
  Lent s;
  s.move_in();
  const HDC dc = s.screen_dc();
  // A whole-width copy one row down, then a white two-pixel column and a wide bar.
  BitBlt(dc, 0, 1, size.width, 3, dc, 0, 0, SRCCOPY);
  // Covers columns 2 and 3 in all four rows; the bar below is drawn later and so wins in row 3.
  RECT column{2, 0, 4, 4};
  FillRect(dc, &column, HBRUSH(GetStockObject(WHITE_BRUSH)));
  RECT bar{0, 3, 6, 4};
  FillRect(dc, &bar, HBRUSH(GetStockObject(BLACK_BRUSH)));
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // The copy's source and destination overlap: rows 0..2 go to rows 1..3. Row 2 must show the
      // old row 1, not row 0 again, as it would if rows were copied downwards from the top. Row 0
      // is not written.
      std::uint32_t expected = at(x, y == 0 ? 0 : y - 1);
      if (x >= 2 && x < 4) expected = gdi_test::white;
      // Checked after the column, in the order of drawing: (2, 3) is white first and black in the
      // end.
      if (y == 3) expected = gdi_test::black;
      EXPECT_EQ(s.lent(x, y), expected) << x << "," << y;
    }
    for (int x = size.width; x < lent_stride; ++x) EXPECT_EQ(s.lent(x, y), padding);
  }
}

TEST(LentMemory, MovingHomeKeepsThePictureAndLeavesTheLentMemoryAlone) {
  Lent s;
  s.move_in();
  const HDC dc = s.screen_dc();
  RECT corner{0, 0, 2, 2};
  FillRect(dc, &corner, HBRUSH(GetStockObject(WHITE_BRUSH)));
  s.backend.storage()->move_home();
  // Taken after the move, so it holds the white corner. The black fill further down must reach
  // only the home memory and leave this copy equal to the lent one.
  const std::vector<std::uint32_t> given_back = s.memory;
  EXPECT_EQ(s.gdi().screen_view().stride, size.width);
  // A pixel drawn while lent and one never touched: both have to come home.
  EXPECT_EQ(s.gdi().pixel(1, 1), gdi_test::white);
  EXPECT_EQ(s.gdi().pixel(4, 2), at(4, 2));
  RECT all{0, 0, 6, 4};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.gdi().pixel(4, 2), gdi_test::black);
  EXPECT_EQ(s.memory, given_back);
}

TEST(LentMemory, AnInitialScreenInPlaceIsNeitherTakenNorCopied) {
  TemporaryFolder windows_dir;
  LendingBackend backend;
  std::vector<std::uint32_t> memory(static_cast<std::size_t>(lent_stride) * size.height, padding);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) memory[static_cast<std::size_t>(y) * lent_stride + x] = at(x, y);
  }
  backend.hold_initial_screen_in(memory);
  Platform platform(backend, {windows_dir.path()});
  EXPECT_EQ(backend.takes(), 0);
  EXPECT_EQ(platform.gdi().screen_view().pixels, memory.data());
  EXPECT_EQ(platform.gdi().screen_view().stride, lent_stride);
  EXPECT_EQ(platform.gdi().pixel(5, 3), at(5, 3));

  const HDC dc = platform.gdi().open_dc(0, 0, gdi::Region(platform.gdi().screen_rect()));
  RECT corner{0, 0, 2, 2};
  FillRect(dc, &corner, HBRUSH(GetStockObject(WHITE_BRUSH)));
  platform.gdi().screen_view();
  EXPECT_EQ(memory[static_cast<std::size_t>(lent_stride) + 1], gdi_test::white);
  // Moving to where it lives already keeps everything as it is.
  const std::vector<std::uint32_t> before = memory;
  backend.storage()->move_to(memory.data(), lent_stride);
  EXPECT_EQ(memory, before);
  EXPECT_EQ(platform.gdi().screen_view().pixels, memory.data());

  backend.storage()->move_home();
  EXPECT_EQ(platform.gdi().screen_view().stride, size.width);
  EXPECT_EQ(platform.gdi().pixel(1, 1), gdi_test::white);
  EXPECT_EQ(platform.gdi().pixel(4, 2), at(4, 2));
  RECT all{0, 0, 6, 4};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(platform.gdi().pixel(4, 2), gdi_test::black);
  EXPECT_EQ(memory, before);
}

TEST(LentMemory, AMoveTakesThePendingFillsAlong) {
  // The backend may send its memory as it is right after the move: the fills drawn
  // before it are there, no read needed.
  Lent s;
  const HDC dc = s.screen_dc();
  RECT corner{0, 0, 2, 2};
  FillRect(dc, &corner, HBRUSH(GetStockObject(WHITE_BRUSH)));
  s.move_in();
  EXPECT_EQ(s.memory[static_cast<std::size_t>(lent_stride) + 1], gdi_test::white);
  EXPECT_EQ(s.memory[2], at(2, 0));
}

}  // namespace
