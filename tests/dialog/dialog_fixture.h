// A fresh platform over a 640x480 headless screen for each dialog test, with a module
// that carries the program's dialog templates, and helpers that script keystrokes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/win.h"
#include "tests/temporary_folder.h"

namespace dialog_test {

// What a test's dialog procedure does with a message; nothing: FALSE.
using Handler = std::function<win::BOOL(win::HWND, win::UINT, win::WPARAM, win::LPARAM)>;

class DialogTest : public ::testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;

  win::Platform& platform() { return *platform_; }
  host::HeadlessBackend& backend() { return backend_; }
  win::HINSTANCE instance() const { return instance_; }

  // Scripted input, each event 10 ms after the one before.
  void key(win::WORD virtual_key, win::KeyModifier modifiers = win::KeyModifier::none,
           std::uint8_t character = 0);
  void type(const std::string& text);
  void click(int x, int y);

  // Runs dialog `id` modally, owned by `owner`; `handler` is its dialog procedure's body.
  std::int16_t run(win::UINT id, Handler handler, win::HWND owner = {});

 public:
  // The procedure's body of the dialog that runs now (nested dialogs swap it).
  static Handler& current_handler();

 private:
  TemporaryFolder windows_dir_;
  host::HeadlessBackend backend_;
  std::unique_ptr<win::Platform> platform_;
  win::HINSTANCE instance_;
  std::uint32_t next_ms_ = 10;
};

}  // namespace dialog_test
