// The animation step at common screen sizes, and a whole headless run of 10,000 ticks
// measured as a child process (CPU time and peak resident memory).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "program/resources/module.h"
#include "program/saver/animation.h"
#include "program/settings/settings.h"
#include "program/shell/create_saver_window.h"
#include "program/shell/wake.h"
#include "tests/saver/child_process.h"
#include "tests/saver/saver_state.h"

namespace {

std::filesystem::path MakeFolder() {
  std::string pattern = "/tmp/saver-bench-XXXXXX";
  return mkdtemp(pattern.data());
}

void BM_AnimationStep(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  // 0: the default settings; 1: the largest the dialog allows (25 rectangles, velocity
  // 25), which makes the biggest outlines.
  const bool largest = state.range(2) != 0;
  const std::filesystem::path folder = MakeFolder();
  {
    std::ofstream profile(folder / "control.ini");
    profile << "[Screen Saver.Zemlaro]\nintroType=-3\n";
    if (largest) {
      profile << "[Screen Saver.Zemlaro Spiegelflug]\nxVelocity=25\nyVelocity=25\n"
                 "usedObjects=25\n";
    }
  }
  ResetSaverStateForTests();
  host::HeadlessBackend backend(win::ScreenSize{width, height},
                                std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height,
                                                           0x00336699),
                                1000, {});
  {
    win::Platform platform(backend, win::PlatformOptions{folder});
    moduleInstance = platform.load_module(spiegelflugModule);
    win::LoadString(moduleInstance, idsSaverSection, SaverTexts.saverSection,
                    saverSectionCapacity);
    if (CreateSaverWindow(moduleInstance, win::HINSTANCE()) == 0) {
      state.SkipWithError("no saver window");
    } else {
      // A run hands the damage to the presenter before each wait; without that it would
      // pile up over the iterations, which no run ever sees. The figures are those of
      // the steady state: the ring of rectangles full, so that each step erases one, and
      // the framebuffer settled into huge pages, a piece per present.
      for (int i = 0; i < 64; ++i) {
        AnimationStep(saverWindow);
        platform.take_damage();
      }
      for (auto _ : state) {
        AnimationStep(saverWindow);
        benchmark::DoNotOptimize(platform.take_damage());
      }
    }
  }
  ResetSaverStateForTests();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnimationStep)
    ->ArgNames({"width", "height", "largest"})
    ->ArgsProduct({{640}, {480}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {0, 1}})
    ->ArgsProduct({{3840}, {2160}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One iteration is one whole run; the counters are the child's own figures.
void BM_HeadlessRun10000Ticks(benchmark::State& state) {
  if (ProgramBinary().empty()) {
    state.SkipWithError("SPIEGELFLUG_BINARY is not set");
    return;
  }
  const std::filesystem::path folder = MakeFolder();
  {
    std::ofstream(folder / "control.ini") << "[Screen Saver.Zemlaro]\nintroType=-3\n";
  }
  double cpu = 0;
  long peak = 0;
  for (auto _ : state) {
    const ChildRun run = RunProgram({"--headless", "--screen", "640x480", "--windows-dir",
                                     folder.string(), "--ticks", "10000", "/s"},
                                    120);
    if (!run.exited || run.exitStatus != 0) {
      state.SkipWithError(("run failed: " + run.errorOutput).c_str());
      break;
    }
    cpu = run.cpuSeconds;
    peak = run.peakKilobytes;
  }
  state.counters["child_cpu_s"] = cpu;
  state.counters["child_peak_MB"] = static_cast<double>(peak) / 1024.0;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_HeadlessRun10000Ticks)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
