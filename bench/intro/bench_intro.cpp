// One step of every intro effect on large screens, and the push effects beside the
// plain memmove that a shift of the whole screen costs at least.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "program/intro/intro.h"
#include "program/intro/intro_testing.h"
#include "program/saver/random.h"

namespace {

win::LRESULT KeepScreenProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                            win::LPARAM lParam) {
  if (message == win::WM_ERASEBKGND) return 1;
  return win::DefWindowProc(window, message, wParam, lParam);
}

// A platform with a full-screen window over a patterned desktop, and a DC for it.
class Screen {
 public:
  Screen(int width, int height) : dir_(std::filesystem::temp_directory_path() / ("bench_intro_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    std::vector<std::uint32_t> desktop(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < desktop.size(); ++i)
      desktop[i] = static_cast<std::uint32_t>(i * 0x9E3779u) & 0xFFFFFFu;
    backend_ = std::make_unique<host::HeadlessBackend>(win::ScreenSize{width, height},
                                                       std::move(desktop), 0,
                                                       std::vector<host::TimedInput>{});
    platform_ = std::make_unique<win::Platform>(*backend_, win::PlatformOptions{dir_});
    win::WNDCLASS wc;
    wc.lpfnWndProc = KeepScreenProc;
    wc.lpszClassName = "BenchIntroScreen";
    win::RegisterClass(&wc);
    window_ = win::CreateWindowEx(win::WS_EX_TOPMOST, "BenchIntroScreen", "",
                                  win::WS_POPUP | win::WS_VISIBLE, 0, 0,
                                  static_cast<std::int16_t>(width),
                                  static_cast<std::int16_t>(height), nullptr, nullptr,
                                  nullptr, 0);
    win::GetClientRect(window_, &client_);
    dc_ = win::GetDC(window_);
    ResetIntroStateForTests();
    IntroState.running = 1;
    // The framebuffer settles into huge pages, a piece per present; the figures are
    // those of the steady state after.
    for (int i = 0; i < 32; ++i) take_damage();
  }
  ~Screen() {
    win::ReleaseDC(window_, dc_);
    win::DestroyWindow(window_);
    platform_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  win::HDC dc() const { return dc_; }
  const win::RECT& client() const { return client_; }
  // A run hands the damage to the presenter before each wait; left alone it would grow
  // over the iterations, which no run ever sees, and weigh on every later step.
  void take_damage() { benchmark::DoNotOptimize(platform_->take_damage()); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<host::HeadlessBackend> backend_;
  std::unique_ptr<win::Platform> platform_;
  win::HWND window_;
  win::HDC dc_;
  win::RECT client_;
};

enum class Effect { closing, interleaved, squares, push_down, push_up, push_right, push_left,
                    block_copy, block_and, block_xor, block_merge, shrink, drips };

// Puts the effect's state where its heaviest ordinary step begins, so every iteration
// does one full drawing step and the effect never reaches its end.
void PrepareStep(Effect effect, const win::RECT& client) {
  IntroState.running = 1;
  IntroState.started = 1;
  switch (effect) {
    case Effect::push_up: IntroState.step = client.bottom; break;
    case Effect::push_left: IntroState.step = client.right; break;
    default: IntroState.step = 0; break;
  }
}

void RunStep(Effect effect, const win::RECT& client, win::HDC dc) {
  switch (effect) {
    case Effect::closing: IntroFrames(0, client, dc); break;
    case Effect::interleaved: IntroFrames(1, client, dc); break;
    case Effect::squares: IntroBlackSquares(client, dc); break;
    case Effect::push_down: IntroPush(0, client, dc); break;
    case Effect::push_up: IntroPush(1, client, dc); break;
    case Effect::push_right: IntroPush(2, client, dc); break;
    case Effect::push_left: IntroPush(3, client, dc); break;
    case Effect::block_copy: IntroBlockShuffle(0, client, dc); break;
    case Effect::block_and: IntroBlockShuffle(1, client, dc); break;
    case Effect::block_xor: IntroBlockShuffle(2, client, dc); break;
    case Effect::block_merge: IntroBlockShuffle(3, client, dc); break;
    case Effect::shrink: IntroShrink(client, dc); break;
    case Effect::drips: IntroDrips(client, dc); break;
  }
}

void BM_EffectStep(benchmark::State& state) {
  const auto effect = static_cast<Effect>(state.range(0));
  Screen screen(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  SeedRandom(1);
  for (auto _ : state) {
    PrepareStep(effect, screen.client());
    RunStep(effect, screen.client(), screen.dc());
    screen.take_damage();
  }
  state.SetItemsProcessed(state.iterations());
}

void EffectArguments(benchmark::internal::Benchmark* b) {
  for (int effect = 0; effect <= static_cast<int>(Effect::drips); ++effect) {
    b->Args({effect, 1920, 1080});
    b->Args({effect, 3840, 2160});
  }
  b->ArgNames({"effect", "width", "height"});
}
BENCHMARK(BM_EffectStep)->Apply(EffectArguments)->Unit(benchmark::kMicrosecond);

// The least a push step can cost: moving the screen's pixels by 4 rows (down, up) or 8
// columns (right, left) in a plain buffer.
void BM_MemmoveScreen(benchmark::State& state) {
  const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
  const bool rows = state.range(0) == 0;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0x123456u);
  for (auto _ : state) {
    if (rows) {
      std::memmove(pixels.data() + 4 * width, pixels.data(),
                   sizeof(std::uint32_t) * static_cast<std::size_t>(width) * (height - 4));
    } else {
      for (int y = 0; y < height; ++y) {
        std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        std::memmove(row + 8, row, sizeof(std::uint32_t) * (width - 8));
      }
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemmoveScreen)
    ->ArgNames({"columns", "width", "height"})
    ->Args({0, 1920, 1080})
    ->Args({1, 1920, 1080})
    ->Args({0, 3840, 2160})
    ->Args({1, 3840, 2160})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
