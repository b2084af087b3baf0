/*
 * Gives each test a platform of its own on a headless 640x480 screen, feeds it time-stamped input
 * and runs dialogs from the program's templates. Tests queue keys and clicks first and then call
 * run, which blocks until the dialog has ended. The dialog manager calls test_procedure, which
 * passes the message to the one static handler. run puts the test's handler there and restores the
 * earlier one afterwards, so a handler may call run again for a nested dialog.
 */
#include "tests/dialog/dialog_fixture.h"

#include <filesystem>

#include "platform/kernel/kernel.h"
#include "program/resources/dialogs.h"

namespace dialog_test {

namespace {

std::int16_t no_main(win::HINSTANCE, win::HINSTANCE, win::LPSTR, std::int16_t) { return 0; }

const win::ModuleResource test_module = {
    "DIALOGTEST", "dialog test module", 0, 0, {}, {}, spiegelflugDialogs, {}, no_main};

win::BOOL test_procedure(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                         win::LPARAM lParam) {
  Handler& handler = DialogTest::current_handler();
  return handler ? handler(dialog, message, wParam, lParam) : win::FALSE;
}

}  // namespace

Handler& DialogTest::current_handler() {
  static Handler handler;
  return handler;
}

DialogTest::DialogTest()
    : backend_({640, 480}, std::vector<std::uint32_t>(640 * 480, 0x336699), 0, {}) {
  platform_ = std::make_unique<win::Platform>(backend_, win::PlatformOptions{windows_dir_.path()});
  instance_ = platform_->kernel().load_module(test_module).instance;
}

DialogTest::~DialogTest() {
  // Cleared before the platform goes, so a message sent during its shutdown gets FALSE and not a
  // call into a finished test's locals.
  current_handler() = nullptr;
  platform_.reset();
}

void DialogTest::key(win::WORD virtual_key, win::KeyModifier modifiers, std::uint8_t character) {
  win::InputEvent down;
  down.kind = win::InputEvent::Kind::key_down;
  down.virtual_key = virtual_key;
  down.character = character;
  down.modifiers = modifiers;
  backend_.push_input({next_ms_, down});
  next_ms_ += 10;
  win::InputEvent up = down;
  up.kind = win::InputEvent::Kind::key_up;
  // The release keeps key and modifiers but carries no character.
  up.character = 0;
  backend_.push_input({next_ms_, up});
  next_ms_ += 10;
}

void DialogTest::type(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool upper = c >= 'A' && c <= 'Z';
    // 'b' becomes key 'B' without Shift, 'B' the same key with Shift; digits are their own key
    // codes.
    const win::WORD vk = (c >= 'a' && c <= 'z') ? win::WORD(c - 'a' + 'A') : win::WORD(byte);
    key(vk, upper ? win::KeyModifier::shift : win::KeyModifier::none, byte);
  }
}

void DialogTest::click(int x, int y) {
  for (auto kind : {win::InputEvent::Kind::mouse_move, win::InputEvent::Kind::button_down,
                    win::InputEvent::Kind::button_up}) {
    win::InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    backend_.push_input({next_ms_, e});
    next_ms_ += 10;
  }
}

std::int16_t DialogTest::run(win::UINT id, Handler handler, win::HWND owner) {
  Handler saved = std::exchange(current_handler(), std::move(handler));
  const std::int16_t result =
      win::DialogBox(instance_, win::MAKEINTRESOURCE(win::WORD(id)), owner, test_procedure);
  current_handler() = std::move(saved);
  return result;
}

}  // namespace dialog_test
