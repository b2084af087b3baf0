// Drawing speed of the screen's hot paths at three screen sizes: Rectangle (outline
// and filled), FillRect and a full-screen BitBlt, the last beside a plain memmove of
// the same bytes, which is what the blit should come close to.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"

namespace {

using namespace win;

// One platform over a headless screen of the benchmark's size (range 0 x range 1).
struct Screen {
  explicit Screen(const benchmark::State& state)
      : size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))},
        backend(size, std::vector<std::uint32_t>(pixels(), 0x336699), 0, {}),
        platform(backend, {std::filesystem::temp_directory_path() / "spiegelflug-gdi-bench"}),
        dc(GetDC(nullptr)) {
    // The framebuffer settles into huge pages, a piece per present; the figures are
    // those of the steady state after.
    for (int i = 0; i < 32; ++i) end_frame();
  }
  std::size_t pixels() const {
    return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  }
  std::int16_t w() const { return static_cast<std::int16_t>(size.width); }
  std::int16_t h() const { return static_cast<std::int16_t>(size.height); }
  // The presenter takes the damage once a frame; a benchmark must do the same.
  void end_frame() { benchmark::DoNotOptimize(platform.take_damage()); }

  ScreenSize size;
  host::HeadlessBackend backend;
  Platform platform;
  HDC dc;
};

void screen_sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160});
}

// The saver's rectangle: a one-pixel outline over most of the screen, hollow brush.
void BM_RectangleOutline(benchmark::State& state) {
  Screen screen(state);
  SelectObject(screen.dc, CreatePen(PS_SOLID, 1, RGB(64, 128, 192)));
  SelectObject(screen.dc, GetStockObject(NULL_BRUSH));
  for (auto _ : state) {
    Rectangle(screen.dc, 10, 10, std::int16_t(screen.w() - 10), std::int16_t(screen.h() - 10));
    screen.end_frame();
  }
}
BENCHMARK(BM_RectangleOutline)->Apply(screen_sizes);

// A filled rectangle over the whole screen (black pen, black brush).
void BM_RectangleFilled(benchmark::State& state) {
  Screen screen(state);
  SelectObject(screen.dc, GetStockObject(BLACK_BRUSH));
  for (auto _ : state) {
    Rectangle(screen.dc, 0, 0, screen.w(), screen.h());
    screen.end_frame();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(screen.pixels() * 4));
}
BENCHMARK(BM_RectangleFilled)->Apply(screen_sizes);

void BM_FillRect(benchmark::State& state) {
  Screen screen(state);
  const HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
  const RECT all{0, 0, screen.w(), screen.h()};
  for (auto _ : state) {
    FillRect(screen.dc, &all, black);
    screen.end_frame();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(screen.pixels() * 4));
}
BENCHMARK(BM_FillRect)->Apply(screen_sizes);

// The whole screen but one row, moved up by one row onto itself (SRCCOPY).
void BM_BitBltFullScreen(benchmark::State& state) {
  Screen screen(state);
  for (auto _ : state) {
    BitBlt(screen.dc, 0, 0, screen.w(), std::int16_t(screen.h() - 1), screen.dc, 0, 1, SRCCOPY);
    screen.end_frame();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>((screen.pixels() - screen.size.width) * 4));
}
BENCHMARK(BM_BitBltFullScreen)->Apply(screen_sizes);

// The same bytes with one memmove: the bound the blit is measured against.
void BM_MemmoveFullScreen(benchmark::State& state) {
  const std::size_t width = static_cast<std::size_t>(state.range(0));
  const std::size_t pixels = width * static_cast<std::size_t>(state.range(1));
  std::vector<std::uint32_t> buffer(pixels, 0x336699);
  for (auto _ : state) {
    std::memmove(buffer.data(), buffer.data() + width, (pixels - width) * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>((pixels - width) * 4));
}
BENCHMARK(BM_MemmoveFullScreen)->Apply(screen_sizes);

}  // namespace

BENCHMARK_MAIN();
