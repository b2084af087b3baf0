// The GIF recorder: frames and their delays as giflib reads them back, and the picture
// that a viewer composes from the partial, transparent frames.
#include "host/pictures/gif_recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "test_files.h"

namespace {

// A small screen to draw on, filled with one colour at first. `size` must stay declared before
// `pixels`, whose initialiser uses it: Screen{{32, 16}} gets 512 pixels that way.
struct Screen {
  win::ScreenSize size{16, 8};
  std::vector<std::uint32_t> pixels =
      std::vector<std::uint32_t>(std::size_t(size.width) * size.height, 0x008080);
  // Points into `pixels` without copying, so a view is taken anew for each call and must not
  // outlive the screen.
  win::PixelView view() const { return {pixels.data(), size.width, size.height, size.width}; }
  void set(int x, int y, std::uint32_t colour) { pixels[std::size_t(y) * size.width + x] = colour; }
};

// One frame as it is stored, with its delay in hundredths of a second and the box it covers,
// together with what a viewer would show at that moment.
struct Frame {
  int delay_cs;
  int left, top, width, height;
  std::vector<std::uint32_t> composed;  // the whole picture after this frame
};

// Reads the file back as a viewer shows it: every frame drawn over the last, its
// transparent pixels leaving what was there.
std::vector<Frame> read_back(const std::string& path, win::ScreenSize size = Screen().size) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  EXPECT_NE(gif, nullptr) << GifErrorString(code);
  // EXPECT does not stop the function, so the null case returns here; the caller then sees no
  // frames.
  if (gif == nullptr) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  EXPECT_EQ(gif->SWidth, size.width);
  EXPECT_EQ(gif->SHeight, size.height);
  std::vector<Frame> frames;
  // The canvas starts in a colour that the tests do not draw, so a pixel left out by the first
  // frame shows up as a difference.
  std::vector<std::uint32_t> canvas(std::size_t(size.width) * size.height, 0xBADBAD);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    // Drawing each frame over the last is only right if the earlier picture is left in place,
    // which this disposal mode demands of a viewer.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    const GifImageDesc& d = image.ImageDesc;
    // A frame's own colour table takes precedence over the one for the whole file.
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    EXPECT_NE(map, nullptr);
    if (map == nullptr) break;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        // giflib gives -1 for a frame without a transparent colour. An index read from a raster
        // byte is never negative, so all pixels of such a frame are drawn.
        if (index == control.TransparentColor) continue;
        const GifColorType c = map->Colors[index];
        // Raster positions count from the frame's box, so its offset is added to reach the place
        // on the screen.
        canvas[std::size_t(d.Top + y) * size.width + d.Left + x] =
            std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
      }
    }
    // The canvas is copied into the frame, since the next round goes on drawing in it.
    frames.push_back({control.DelayTime, d.Left, d.Top, d.Width, d.Height, canvas});
  }
  DGifCloseFile(gif, &code);
  return frames;
}

// Creates a recorder for the default screen unless told otherwise. The size must match that of the
// views passed later and the one given to read_back.
std::unique_ptr<host::GifRecorder> make(const std::string& path,
                                        win::ScreenSize size = Screen().size) {
  std::string error;
  auto recorder = host::GifRecorder::create(path, size, error);
  EXPECT_TRUE(recorder) << error;
  return recorder;
}

// Closes the recording with the final picture and the time the run ended. It has to come before
// read_back, which expects a complete file.
void finish(host::GifRecorder& recorder, const Screen& screen, std::uint32_t time_ms) {
  std::string error;
  EXPECT_TRUE(recorder.finish(screen.view(), time_ms, error)) << error;
}

TEST(GifRecorder, FramesStoreOnlyWhatChangedAndComposeToTheScreen) {
  host_test::TempFolder folder;
  auto recorder = make(folder.file("run.gif"));
  Screen screen;
  screen.set(0, 0, 0xFF0000);
  recorder->add_frame(screen.view(), 0);
  // Copies of the screen are kept as it stood at each add_frame, because the same screen is
  // changed again afterwards.
  std::vector<std::vector<std::uint32_t>> expected{screen.pixels};

  screen.set(3, 2, 0x00FF00);
  screen.set(5, 4, 0x0000FF);
  recorder->add_frame(screen.view(), 100);
  expected.push_back(screen.pixels);

  screen.set(15, 7, 0x000000);
  recorder->add_frame(screen.view(), 200);
  expected.push_back(screen.pixels);
  // Same picture and same time as the last add_frame, so no fourth frame may appear.
  finish(*recorder, screen, 200);

  const std::vector<Frame> frames = read_back(folder.file("run.gif"));
  ASSERT_EQ(frames.size(), 3u);
  // The first frame is the whole screen, the others the boxes of their changes.
  EXPECT_EQ((std::vector<int>{frames[0].left, frames[0].top, frames[0].width, frames[0].height}),
            (std::vector<int>{0, 0, 16, 8}));
  // The changes at (3, 2) and (5, 4) span columns 3 to 5 and rows 2 to 4, a box of 3 by 3. Its
  // seven unchanged pixels must still compose to the old picture.
  EXPECT_EQ((std::vector<int>{frames[1].left, frames[1].top, frames[1].width, frames[1].height}),
            (std::vector<int>{3, 2, 3, 3}));
  EXPECT_EQ((std::vector<int>{frames[2].left, frames[2].top, frames[2].width, frames[2].height}),
            (std::vector<int>{15, 7, 1, 1}));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].composed, expected[i]) << "frame " << i;
  }
}

TEST(GifRecorder, DelaysFollowTheVirtualClockAndCarryTheRoundingRemainder) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> tick_times_ms;  // the first one is the start
    std::uint32_t end_ms;
    std::vector<int> delays_cs;
  };
  // In "long end" the last frame stands from 100 to 3000 ms, which is 290 cs. In "merged" the
  // ticks at 0, 5 and 10 ms share one frame that lasts until 100 ms, so four ticks give two delays
  // of 10 cs.
  const Case cases[] = {
      // 55 ms ticks are 5.5 cs: 6, 5, 6, 5 keeps the GIF at the run's pace. The last
      // frame has no successor and keeps the last delay.
      {"uneven", {0, 55, 110, 165, 220}, 220, {6, 5, 6, 5, 5}},
      {"steady", {1000, 1100, 1200}, 1200, {10, 10, 10}},
      // A run that goes on after the last tick shows the last frame until its end.
      {"long end", {0, 100}, 3000, {10, 290}},
      // Ticks closer than 2 cs merge into the frame of the later one.
      {"merged", {0, 5, 10, 100}, 100, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_test::TempFolder folder;
    auto recorder = make(folder.file("run.gif"));
    Screen screen;
    for (std::size_t i = 0; i < c.tick_times_ms.size(); ++i) {
      // Every tick changes another pixel of the top row to a new grey, so no tick counts as
      // unchanged and a lost one leaves its pixel wrong at the end.
      screen.set(int(i % 16), 0, 0x010101 * std::uint32_t(i + 1));
      recorder->add_frame(screen.view(), c.tick_times_ms[i]);
    }
    finish(*recorder, screen, c.end_ms);
    std::vector<int> delays;
    std::vector<std::uint32_t> last;
    for (const Frame& frame : read_back(folder.file("run.gif"))) {
      delays.push_back(frame.delay_cs);
      last = frame.composed;
    }
    EXPECT_EQ(delays, c.delays_cs);
    // This matters most for merged ticks: pixels set by the earlier ones must be carried into the
    // frame that remains.
    EXPECT_EQ(last, screen.pixels) << "nothing of the last tick may be lost";
  }
}

TEST(GifRecorder, TicksThatChangeNothingLengthenThePreviousFrame) {
  host_test::TempFolder folder;
  auto recorder = make(folder.file("run.gif"));
  Screen screen;
  recorder->add_frame(screen.view(), 0);
  recorder->add_frame(screen.view(), 50);
  recorder->add_frame(screen.view(), 100);
  screen.set(1, 1, 0xFFFFFF);
  recorder->add_frame(screen.view(), 150);
  finish(*recorder, screen, 150);
  const std::vector<Frame> frames = read_back(folder.file("run.gif"));
  ASSERT_EQ(frames.size(), 2u);
  // The two unchanged ticks store nothing; the first frame lasts from 0 to 150 ms, hence 15 cs.
  EXPECT_EQ(frames[0].delay_cs, 15);
  EXPECT_EQ(frames[1].composed, screen.pixels);
}

TEST(GifRecorder, ThePictureThatTheRunLeavesIsTheLastFrame) {
  host_test::TempFolder folder;
  auto recorder = make(folder.file("run.gif"));
  Screen screen;
  recorder->add_frame(screen.view(), 0);
  screen.set(2, 2, 0xFFFF00);
  recorder->add_frame(screen.view(), 100);
  // After the last tick the program still drew: the saver window went away.
  screen.set(9, 3, 0x00FFFF);
  // The screen differs from the last tick, so finish has to store a frame of its own. The one
  // before it then stands from 100 to 400 ms, which is the 30 cs expected below.
  finish(*recorder, screen, 400);
  const std::vector<Frame> frames = read_back(folder.file("run.gif"));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1].delay_cs, 30);
  EXPECT_EQ(frames[2].composed, screen.pixels);
}

TEST(GifRecorder, MoreThan256ColoursAreQuantisedCloseToTheScreen) {
  host_test::TempFolder folder;
  Screen screen{{32, 16}};
  for (std::uint32_t i = 0; i < screen.pixels.size(); ++i) {
    // Pixels 2k and 2k + 1 share red and green, but their blue differs by 7 modulo 256, so all 512
    // colours are distinct and twice as many as a GIF colour table can hold.
    screen.pixels[i] = (i / 2) << 16 | (255 - i / 2) << 8 | (i * 7 % 256);  // 512 colours
  }
  auto recorder = make(folder.file("run.gif"), screen.size);
  recorder->add_frame(screen.view(), 0);
  finish(*recorder, screen, 0);
  const std::vector<Frame> frames = read_back(folder.file("run.gif"), screen.size);
  ASSERT_EQ(frames.size(), 1u);
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    for (int shift : {16, 8, 0}) {
      const int want = int(screen.pixels[i] >> shift & 0xFF);
      const int got = int(frames[0].composed[i] >> shift & 0xFF);
      // Each channel is compared on its own and may be off by at most 26 of 255. ASSERT stops at
      // the first bad pixel instead of reporting hundreds.
      ASSERT_LE(std::abs(want - got), 26) << "pixel " << i;
    }
  }
}

TEST(GifRecorder, AFileThatCannotBeCreatedIsReported) {
  host_test::TempFolder folder;
  std::string error;
  // The folders on the way to the file do not exist. Failure must come back as an empty pointer
  // with the reason in `error`.
  EXPECT_FALSE(host::GifRecorder::create(folder.file("no/such/dir/run.gif"), {4, 4}, error));
  EXPECT_NE(error.find("run.gif: cannot create the GIF file"), std::string::npos) << error;
}

}  // namespace
