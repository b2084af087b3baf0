/*
 * Runs intro tests on a headless platform with a known desktop, a fixed random seed and a private
 * folder for control.ini. The IntroRun constructor writes the settings file first, then builds
 * backend and platform, resets the saver's state and opens a full-screen window that leaves the
 * desktop visible. Tests can then read the screen back or have it compared with a model's image.
 * The destructor takes everything down in reverse and deletes the folder.
 */
#include "intro_fixture.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/gdi/gdi.h"
#include "program/saver/random.h"
#include "program/settings/settings.h"
#include "tests/saver/saver_state.h"

namespace intro_test {

namespace {

// Paints nothing on erase, as the saver window's first erase does.
win::LRESULT KeepScreenProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                            win::LPARAM lParam) {
  // A nonzero answer says that the erasing is done, so the message never reaches DefWindowProc and
  // the desktop's pixels stay on the screen.
  if (message == win::WM_ERASEBKGND) return 1;
  return win::DefWindowProc(window, message, wParam, lParam);
}

// The process id separates test programs running side by side, and the counter separates runs
// within one of them. An id can come round again, so leftovers under the same name are removed
// first.
std::filesystem::path fresh_dir() {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("intro_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

std::vector<std::uint32_t> hashed_desktop(int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Spreads the index over 24-bit colours: pixel 0 is 0x5A5A5B, pixel 1 is 0xF891D4 and pixel 2
    // wraps to 0x96C94D. The multiplier is odd, so values do not repeat within 2^24 pixels, and a
    // pixel moved to the wrong place shows up. Zero becomes white, which leaves black to what is
    // painted later.
    const std::uint32_t v = (static_cast<std::uint32_t>(i) * 0x9E3779u + 0x5A5A5Bu) & 0xFFFFFFu;
    pixels[i] = v == 0 ? 0xFFFFFFu : v;
  }
  return pixels;
}

IntroRun::IntroRun(int width, int height, std::optional<int> intro_type, std::uint16_t seed,
                   std::optional<std::string> control_ini)
    : width_(width), height_(height), seed_(seed), dir_(fresh_dir()),
      desktop_(hashed_desktop(width, height)) {
  // A full control_ini text wins over intro_type; with neither, no file exists at the start.
  // Binary mode keeps the \r\n line ends as written.
  if (control_ini) {
    std::ofstream(dir_ / "control.ini", std::ios::binary) << *control_ini;
  } else if (intro_type) {
    std::ofstream(dir_ / "control.ini", std::ios::binary)
        << "[Screen Saver.Zemlaro]\r\nintroType=" << *intro_type << "\r\n";
  }
  backend_ = std::make_unique<host::HeadlessBackend>(win::ScreenSize{width, height},
                                                     desktop_, 700000000, std::vector<host::TimedInput>{});
  platform_ = std::make_unique<win::Platform>(*backend_, win::PlatformOptions{dir_});

  // This state belongs to the process and outlasts a run, so it is reset before this run's seed
  // and file name are set.
  ResetSaverStateForTests();
  SeedRandom(seed);
  win::lstrcpy(SaverTexts.profileFile, "control.ini");

  win::WNDCLASS wc;
  wc.lpfnWndProc = KeepScreenProc;
  wc.lpszClassName = "IntroTestScreen";
  win::RegisterClass(&wc);
  window_ = win::CreateWindowEx(win::WS_EX_TOPMOST, "IntroTestScreen", "",
                                win::WS_POPUP | win::WS_VISIBLE, 0, 0,
                                static_cast<std::int16_t>(width),
                                static_cast<std::int16_t>(height), nullptr, nullptr,
                                nullptr, 0);
  // ASSERT macros return from the function and cannot be used in a constructor, so the failure is
  // only recorded and the destructor checks window_ again.
  if (!window_) ADD_FAILURE() << "no full-screen window";
}

IntroRun::~IntroRun() {
  // The window needs a living platform, and the platform was built on *backend_, hence this order.
  if (window_) win::DestroyWindow(window_);
  platform_.reset();
  backend_.reset();
  std::error_code ignored;
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::filesystem::remove_all(dir_, ignored);
}

// A missing file also gives an empty string; control_ini_exists tells the two apart.
std::string IntroRun::control_ini() const {
  std::ifstream in(dir_ / "control.ini", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IntroRun::control_ini_exists() const {
  return std::filesystem::exists(dir_ / "control.ini");
}

std::vector<std::uint32_t> IntroRun::screen() const {
  const win::PixelView view = platform_->gdi().screen_view();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(view.width) * view.height);
  // Rows in the view are stride pixels apart, which may be more than width; the copy closes the
  // gaps.
  for (int y = 0; y < view.height; ++y)
    std::copy_n(view.pixels + static_cast<std::size_t>(y) * view.stride, view.width,
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * view.width);
  return pixels;
}

::testing::AssertionResult IntroRun::matches(const intro_model::Image& expected) const {
  const win::PixelView view = platform_->gdi().screen_view();
  if (view.width != expected.width || view.height != expected.height)
    return ::testing::AssertionFailure() << "screen is " << view.width << "x" << view.height;
  long differing = 0;
  std::string first;
  for (int y = 0; y < view.height; ++y) {
    const std::uint32_t* row = view.pixels + static_cast<std::size_t>(y) * view.stride;
    const std::size_t base = static_cast<std::size_t>(y) * expected.width;
    // Whole rows compare at memcmp speed; only a differing row is looked at pixel by pixel.
    if (std::equal(row, row + view.width, expected.pixels.begin() + static_cast<std::ptrdiff_t>(base)))
      continue;
    for (int x = 0; x < view.width; ++x) {
      // Pixels the model marks as unknown match whatever the screen shows. They can make the row
      // comparison above fail, so the decision is made here.
      if (expected.unknown[base + x] || row[x] == expected.pixels[base + x]) continue;
      // Every difference is counted, but only the first is put into words, which keeps the message
      // short.
      if (differing++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "first at (%d, %d): %06X, expected %06X", x, y,
                      row[x], expected.pixels[base + x]);
        first = text;
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, " << first;
}

}  // namespace intro_test
