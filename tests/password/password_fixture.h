// Runs of the protected saver in-process: the program's WinMain with "/s" over a fresh
// headless platform, a scripted input, and a watch over the dialogs that come and go.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/win.h"
#include "tests/saver/saver_fixture.h"

// What a dialog looked like the first time it was seen shown.
struct DialogSeen {
  win::HWND window;
  bool isPrompt = false;  // has the password field; otherwise the notice
  std::string caption;
  win::RECT rect;       // screen pixels
  win::HICON icon;      // of control 108
};

class PasswordTest : public SaverTest {
 protected:
  // Protection on (the value of PWProtected as given) and `password` stored encoded.
  void Protect(std::string_view password, std::string_view pwProtected = "1");
  // The saver section and the system section as given, after the no-intro profile.
  void WriteProfile(std::string_view saverSection, std::optional<std::string_view> storedValue);

  // Runs the saver with the input script (host format) until WinMain returns or the
  // saver window has had `tickLimit` ticks. `onDispatch` is called after every dispatched
  // message, after the fixture's own bookkeeping.
  win::RunResult Run(std::string_view script, int tickLimit,
                     std::function<void(const win::MSG&)> onDispatch = {});
  // As Run, over input events made by the test.
  win::RunResult RunEvents(std::vector<host::TimedInput> events, int tickLimit,
                           std::function<void(const win::MSG&)> onDispatch = {});

  // Top-level windows other than the saver window, topmost first.
  std::vector<win::HWND> Dialogs();
  // The shown prompt or notice, if one is up.
  win::HWND ShownPrompt();
  win::HWND ShownNotice();

 public:
  // Adds a key press (down and up) to the script, `afterMs` from now.
  void PressKeyLater(win::WORD virtualKey, std::uint32_t afterMs = 1);
  void ClickLater(win::POINT at, std::uint32_t afterMs = 1);

 protected:
  std::vector<DialogSeen> seen_;
  std::size_t mostDialogsAtOnce_ = 0;
  int ticks_ = 0;
};

// The encoding of `password`, as the profile stores it.
std::string Encoded(std::string_view password);
