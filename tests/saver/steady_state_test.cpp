// The steady state of a run allocates nothing: once the saver has drawn for a while,
// a thousand more ticks (GetDC, the pens and the brush made and deleted, the outlines
// drawn, the damage presented, the timer's messages) call no allocator at all.
//
// This executable replaces malloc and its kin, so that every allocation counts, the C++
// ones and those inside the libraries (pixman's regions) alike. AddressSanitizer owns
// the allocator itself; under it the test is skipped.
#include <gtest/gtest.h>

#include <execinfo.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "program/resources/module.h"
#include "tests/saver/saver_state.h"
#include "tests/temporary_folder.h"

#if defined(__SANITIZE_ADDRESS__)
#define STEADY_STATE_COUNTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STEADY_STATE_COUNTS 0
#endif
#endif
#ifndef STEADY_STATE_COUNTS
#define STEADY_STATE_COUNTS 1
#endif

namespace {

// While armed, every call of the allocator counts; the first one's call stack is kept
// for the failure message.
bool armed = false;
std::size_t allocations = 0;
constexpr int stack_depth = 32;
void* first_stack[stack_depth];
int first_stack_size = 0;

}  // namespace

#if STEADY_STATE_COUNTS
namespace {

void count_allocation() {
  if (!armed) return;
  if (allocations++ == 0) {
    armed = false;  // backtrace() must not count itself
    first_stack_size = backtrace(first_stack, stack_depth);
    armed = true;
  }
}

}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* memory);

void* malloc(std::size_t size) {
  count_allocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  count_allocation();
  return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) {
  count_allocation();
  return __libc_realloc(memory, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  count_allocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  count_allocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  count_allocation();
  void* memory = __libc_memalign(alignment, size);
  if (memory == nullptr) return 12;  // ENOMEM
  *out = memory;
  return 0;
}
void free(void* memory) {
  count_allocation();
  __libc_free(memory);
}
}
#endif

namespace {

struct SteadyCase {
  const char* what;
  const char* profile;
  int width;
  int height;
};

// Runs the saver headless and counts the allocations of the ticks after `warm_up`.
std::size_t AllocationsOfTicks(const SteadyCase& c, int warm_up, int counted) {
  TemporaryFolder folder;
  std::ofstream(folder.path() / "control.ini") << c.profile;
  ResetSaverStateForTests();
  host::HeadlessBackend backend(
      {c.width, c.height},
      std::vector<std::uint32_t>(static_cast<std::size_t>(c.width) * c.height, 0x00336699), 1000,
      {});
  allocations = 0;
  {
    win::Platform platform(backend, {folder.path()});
    int ticks = 0;
    platform.set_tick_observer([&] {
      ++ticks;
      if (ticks == warm_up) armed = true;
      if (ticks == warm_up + counted) {
        armed = false;
        backend.request_stop();
      }
    });
    const win::RunResult result = platform.run(spiegelflugModule, "/s");
    armed = false;
    EXPECT_EQ(result.ending, win::RunResult::Ending::stopped) << result.message;
    EXPECT_EQ(ticks, warm_up + counted);
  }
  ResetSaverStateForTests();
  return allocations;
}

TEST(SteadyState, TicksOfTheAnimationAllocateNothing) {
  if (!STEADY_STATE_COUNTS) GTEST_SKIP() << "the sanitizer owns the allocator";
  // The call stack of the first allocation is taken with backtrace(), which loads its
  // unwinder on first use: that happens here, before anything counts.
  void* warm[1];
  backtrace(warm, 1);
  const SteadyCase cases[] = {
      {"default settings", "[Screen Saver.Zemlaro]\nintroType=-3\n", 640, 480},
      {"the largest outlines, fastest",
       "[Screen Saver.Zemlaro]\nintroType=-3\n"
       "[Screen Saver.Zemlaro Spiegelflug]\nxVelocity=25\nyVelocity=25\nusedObjects=25\n"
       "Speed=1\n",
       1920, 1080},
  };
  for (const SteadyCase& c : cases) {
    // The ring of rectangles fills and erasing begins within the warm-up.
    const std::size_t counted = AllocationsOfTicks(c, 200, 1000);
    EXPECT_EQ(counted, 0u) << c.what << ": the first allocation came from";
    if (counted != 0) backtrace_symbols_fd(first_stack, first_stack_size, 2);
  }
}

}  // namespace
