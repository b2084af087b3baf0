#include "tests/saver/saver_fixture.h"

#include <fstream>
#include <sstream>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "program/resources/module.h"
#include "program/saver/saver_window.h"
#include "program/settings/settings.h"
#include "program/shell/create_saver_window.h"
#include "program/shell/wake.h"
#include "tests/saver/saver_state.h"

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SaverTest::SetUp() {
  ResetSaverStateForTests();
  WriteControlIni(noIntroProfile);
}

void SaverTest::TearDown() {
  // The platform was built on a reference to the backend, so it has to go first.
  platform_.reset();
  backend_.reset();
  ResetSaverStateForTests();
}

void SaverTest::StartPlatform(int width, int height, std::int64_t clock,
                              std::vector<host::TimedInput> script, std::uint32_t desktop) {
  // Taken down explicitly in this order, since assigning the new backend first would destroy the
  // old one under a living platform.
  platform_.reset();
  backend_.reset();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, desktop);
  backend_ = std::make_unique<host::HeadlessBackend>(win::ScreenSize{width, height},
                                                     std::move(pixels), clock,
                                                     std::move(script));
  platform_ = std::make_unique<win::Platform>(*backend_, win::PlatformOptions{folder_.path()});
}

win::HINSTANCE SaverTest::LoadModule() {
  if (!platform_) StartPlatform();
  const win::kernel::LoadedModule loaded = platform_->kernel().load_module(spiegelflugModule);
  moduleInstance = loaded.instance;
  win::LoadString(moduleInstance, idsSaverSection, SaverTexts.saverSection,
                  saverSectionCapacity);
  return loaded.instance;
}

win::HWND SaverTest::OpenSaverWindow() {
  const win::HINSTANCE instance = LoadModule();
  EXPECT_EQ(CreateSaverWindow(instance, win::HINSTANCE()), 1);
  // Delivers what creation left in the queue, so tests see a window that has settled.
  PumpMessages();
  return saverWindow;
}

void SaverTest::PumpMessages() {
  win::MSG message;
  // Bounded: a platform that kept making messages must fail the test, not hang it.
  for (int i = 0; i < 1000 && win::PeekMessage(&message, win::HWND(), 0, 0, win::PM_REMOVE);
       ++i) {
    // PeekMessage hands out WM_QUIT like any other message, so it is caught here; what is queued
    // behind it stays there.
    if (message.message == win::WM_QUIT) {
      quitCode_ = message.wParam;
      break;
    }
    win::TranslateMessage(&message);
    win::DispatchMessage(&message);
  }
}

bool SaverTest::Queued(win::HWND window, win::UINT message) {
  win::MSG found;
  // The same number as lower and upper bound limits the search to this one message.
  return win::PeekMessage(&found, window, message, message, win::PM_NOREMOVE) != 0;
}

void SaverTest::Tick(int count) {
  // Sent straight to the window procedure, so a tick needs neither the clock nor a running timer.
  for (int i = 0; i < count; ++i) win::SendMessage(saverWindow, win::WM_TIMER, saverTimerId, 0);
}

std::uint32_t SaverTest::Pixel(int x, int y) { return platform_->gdi().pixel(x, y); }
