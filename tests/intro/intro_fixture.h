// A fresh platform over a headless screen with a full-screen window for the intro tests.
//
// The desktop gives every pixel its own value, so that every moved, kept or lost pixel
// shows. The window is a topmost popup over the whole screen whose background erase
// paints nothing, like the saver window's first erase: it keeps showing the desktop
// until the intro draws on it. The intro's process-wide state and the generator are
// set back before each run, since a test process runs many intros.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "reference_model.h"

namespace intro_test {

// Every pixel distinct (a bijection of its index modulo 2^24), none black.
std::vector<std::uint32_t> hashed_desktop(int width, int height);

class IntroRun {
 public:
  // introType: the value written to control.ini, or none (the key is left out).
  // control_ini: the whole file, when a test needs more than the one key.
  IntroRun(int width, int height, std::optional<int> intro_type,
           std::uint16_t seed = 0x2468, std::optional<std::string> control_ini = {});
  ~IntroRun();

  win::Platform& platform() { return *platform_; }
  win::HWND window() const { return window_; }
  const std::filesystem::path& windows_dir() const { return dir_; }
  std::uint16_t seed() const { return seed_; }
  const std::vector<std::uint32_t>& desktop() const { return desktop_; }
  std::string control_ini() const;  // the file's bytes now; empty when there is none
  bool control_ini_exists() const;

  // The screen now, as a plain copy.
  std::vector<std::uint32_t> screen() const;
  // Counts the pixels that differ from the model (unknown pixels aside) and describes
  // the first one.
  ::testing::AssertionResult matches(const intro_model::Image& expected) const;

 private:
  int width_, height_;
  std::uint16_t seed_;
  std::filesystem::path dir_;
  std::vector<std::uint32_t> desktop_;
  std::unique_ptr<host::HeadlessBackend> backend_;
  std::unique_ptr<win::Platform> platform_;
  win::HWND window_;
};

}  // namespace intro_test
