// A fresh headless platform per test, with its own Windows folder and control.ini, and
// the saver's process-wide state reset before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/win.h"
#include "tests/temporary_folder.h"

// The profile every test starts from unless it writes its own: no intro, so the first
// tick is the first animation step.
inline constexpr std::string_view noIntroProfile = "[Screen Saver.Zemlaro]\nintroType=-3\n";

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

class SaverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void WriteControlIni(std::string_view text) { WriteFile(ControlIni(), text); }
  std::string ReadControlIni() const { return ReadFile(ControlIni()); }
  std::filesystem::path ControlIni() const { return folder_.path() / "control.ini"; }

  // Creates the platform (replacing one that exists) over a headless screen filled with
  // `desktop`.
  void StartPlatform(int width = 640, int height = 480, std::int64_t clock = 1000,
                     std::vector<host::TimedInput> script = {},
                     std::uint32_t desktop = 0x00336699);
  // Loads the module and does what WinMain does before it chooses the mode: sets
  // moduleInstance and loads saverSection.
  win::HINSTANCE LoadModule();
  // LoadModule, then CreateSaverWindow; expects it to succeed.
  win::HWND OpenSaverWindow();
  // Dispatches what is queued now (paint and erase included) without moving the clock,
  // up to a WM_QUIT, whose exit code quitCode() then gives.
  void PumpMessages();
  std::optional<int> quitCode() const { return quitCode_; }
  // True when a message of that number waits in the queue for `window`; it stays there.
  bool Queued(win::HWND window, win::UINT message);
  void Tick(int count = 1);

  win::Platform& platform() { return *platform_; }
  host::HeadlessBackend& backend() { return *backend_; }
  std::uint32_t Pixel(int x, int y);

 private:
  TemporaryFolder folder_;
  std::unique_ptr<host::HeadlessBackend> backend_;
  std::unique_ptr<win::Platform> platform_;
  std::optional<int> quitCode_;
};
