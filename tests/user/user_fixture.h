// A fresh platform over a small headless screen for each USER test, with window
// procedures that record every message they get.
//
// Recorded messages are compared with tables of {message, how}: `sent` when the
// platform or the program called the procedure directly, `posted` when the test's
// message loop dispatched it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/user/user.h"
#include "platform/win.h"
#include "tests/temporary_folder.h"

namespace user_test {

enum class How { sent, posted };

struct Seen {
  win::HWND hwnd;
  win::UINT message = 0;
  How how = How::sent;
  win::WPARAM wParam = 0;
  win::LPARAM lParam = 0;
};

// One line of an expected sequence; wParam is checked only when given.
struct Expected {
  win::UINT message;
  How how;
  std::optional<win::WPARAM> wParam = std::nullopt;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen);
std::ostream& operator<<(std::ostream& out, const Expected& expected);
bool operator==(const Seen& seen, const Expected& expected);

constexpr win::ScreenSize screen{200, 150};
constexpr std::uint32_t desktop_pixel = 0x336699;

// A window's answer to a message: a value, or nothing to hand it to DefWindowProc.
using Answer = std::function<std::optional<win::LRESULT>(win::HWND, win::UINT, win::WPARAM,
                                                          win::LPARAM)>;

class UserTest : public ::testing::Test {
 protected:
  explicit UserTest(std::vector<host::TimedInput> script = {});
  // Over this initial screen (screen's size), repainting the desktop where windows
  // uncover it when `repaint_desktop` (win::PlatformOptions).
  UserTest(std::vector<std::uint32_t> desktop, bool repaint_desktop);
  ~UserTest() override;

  win::user::User& user() { return platform_.user(); }
  win::Faults& faults() { return platform_.faults(); }
  host::HeadlessBackend& backend() { return backend_; }
  win::Platform& platform() { return platform_; }

  // Registers a recording class; `answer` may take over any message.
  void register_class(const char* name, win::UINT style = 0, win::HCURSOR cursor = {},
                      win::HBRUSH background = {});
  void set_answer(Answer answer) { answer_ = std::move(answer); }

  win::HWND create(const char* class_name, win::DWORD style, win::RECT rect,
                   win::HWND parent = {}, win::DWORD ex_style = 0, win::WORD id = 0);

  // Dispatches everything that is there now (posted, input, paint, due timers)
  // without letting the clock move.
  void pump();
  // Runs GetMessage/TranslateMessage/DispatchMessage until `done` holds after a
  // dispatch; the headless clock moves to each timer and scripted event.
  void run_until(const std::function<bool()>& done);

  // The messages of `hwnd` (all windows when null) recorded so far, then forgets them.
  std::vector<Seen> take_seen(win::HWND hwnd = {});
  // Only the messages of the given numbers.
  std::vector<Seen> take_seen_of(std::initializer_list<win::UINT> messages, win::HWND hwnd = {});
  void forget_seen() { seen_.clear(); }

  void input(std::uint32_t time_ms, win::InputEvent event) {
    backend_.push_input({time_ms, event});
  }

  static win::LRESULT record_procedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM);

 private:
  static UserTest* current_;
  TemporaryFolder windows_dir_;
  host::HeadlessBackend backend_;
  win::Platform platform_;
  Answer answer_;
  std::vector<Seen> seen_;
  std::optional<win::MSG> dispatching_;
};

void expect_sequence(const std::vector<Seen>& seen, const std::vector<Expected>& expected);

// Input events, as the host would give them.
win::InputEvent key_down(win::WORD vk, char character = 0,
                         win::KeyModifier modifiers = win::KeyModifier::none);
win::InputEvent key_up(win::WORD vk, win::KeyModifier modifiers = win::KeyModifier::none);
win::InputEvent mouse_move(int x, int y);
win::InputEvent button(bool down, int x, int y, win::MouseButton which = win::MouseButton::left);

}  // namespace user_test
