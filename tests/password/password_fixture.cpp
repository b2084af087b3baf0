/*
 * Writes the control.ini of a protected saver, runs the program in-process and records the dialogs
 * it shows. A test stores its settings through Protect or WriteProfile first; Run then parses a
 * script and hands the events to RunEvents, which clears the saver's state and starts a fresh
 * platform before entering the program. An observer on dispatched messages fills seen_,
 * mostDialogsAtOnce_ and ticks_, and then calls the test's own callback, which can look up the
 * shown dialog and queue more input. The records stay readable after the run, until the next one
 * clears them.
 */
#include "tests/password/password_fixture.h"

#include <algorithm>
#include <cstring>

#include "host/headless/input_script.h"
#include "platform/user/user.h"
#include "program/password/encoding.h"
#include "program/password/password_notice.h"
#include "program/password/password_prompt.h"
#include "program/resources/module.h"
#include "program/shell/wake.h"
#include "tests/saver/saver_state.h"

// At most 63 characters are copied into 64 zeroed bytes, so a terminator remains for the encoding
// in place and for the conversion to a string.
std::string Encoded(std::string_view password) {
  char buffer[64] = {};
  std::memcpy(buffer, password.data(), std::min<std::size_t>(password.size(), 63));
  EncodePassword(buffer);
  return buffer;
}

// The saver section must end with its own newline, since the next section header is appended
// directly. Without a stored value the whole [ScreenSaver] section is left out, which differs from
// a Password key with nothing after it.
void PasswordTest::WriteProfile(std::string_view saverSection,
                                std::optional<std::string_view> storedValue) {
  std::string text(noIntroProfile);
  text += "[Screen Saver.Zemlaro Spiegelflug]\n";
  text += saverSection;
  if (storedValue) {
    text += "[ScreenSaver]\nPassword=";
    text += *storedValue;
    text += "\n";
  }
  WriteControlIni(text);
}

void PasswordTest::Protect(std::string_view password, std::string_view pwProtected) {
  const std::string stored = Encoded(password);
  WriteProfile("PWProtected=" + std::string(pwProtected) + "\n", stored);
}

// Includes dialogs that exist but are still hidden; callers that want what is on the screen check
// visibility themselves.
std::vector<win::HWND> PasswordTest::Dialogs() {
  std::vector<win::HWND> found;
  for (const win::HWND w : platform().user().top_level_windows())
    if (w != saverWindow) found.push_back(w);
  return found;
}

namespace {

// The password field tells the two dialogs apart: a window that has it is the prompt, one without
// it the notice. Gives a null handle when no shown dialog matches.
win::HWND ShownDialog(const std::vector<win::HWND>& dialogs, bool prompt) {
  for (const win::HWND w : dialogs) {
    if (!win::IsWindowVisible(w)) continue;
    if (static_cast<bool>(win::GetDlgItem(w, idPromptPassword)) == prompt) return w;
  }
  return win::HWND();
}

}  // namespace

win::HWND PasswordTest::ShownPrompt() { return ShownDialog(Dialogs(), true); }
win::HWND PasswordTest::ShownNotice() { return ShownDialog(Dialogs(), false); }

// Both halves carry the same time, so they are queued in the order in which they must arrive.
void PasswordTest::PressKeyLater(win::WORD virtualKey, std::uint32_t afterMs) {
  win::InputEvent key;
  key.kind = win::InputEvent::Kind::key_down;
  key.virtual_key = virtualKey;
  const std::uint32_t at = backend().now_ms() + afterMs;
  backend().push_input({at, key});
  key.kind = win::InputEvent::Kind::key_up;
  backend().push_input({at, key});
}

void PasswordTest::ClickLater(win::POINT at, std::uint32_t afterMs) {
  win::InputEvent click;
  click.x = at.x;
  click.y = at.y;
  const std::uint32_t time = backend().now_ms() + afterMs;
  // The move goes first so that the pointer is already at the place when the button goes down.
  click.kind = win::InputEvent::Kind::mouse_move;
  backend().push_input({time, click});
  click.kind = win::InputEvent::Kind::button_down;
  backend().push_input({time, click});
  click.kind = win::InputEvent::Kind::button_up;
  backend().push_input({time, click});
}

win::RunResult PasswordTest::Run(std::string_view script, int tickLimit,
                                 std::function<void(const win::MSG&)> onDispatch) {
  const host::ParsedScript parsed = host::parse_input_script(script);
  // A script that does not parse fails the test here but does not stop it: the run goes on with no
  // events.
  EXPECT_TRUE(parsed.events) << parsed.error;
  return RunEvents(parsed.events.value_or(std::vector<host::TimedInput>{}), tickLimit,
                   std::move(onDispatch));
}

win::RunResult PasswordTest::RunEvents(std::vector<host::TimedInput> events, int tickLimit,
                                       std::function<void(const win::MSG&)> onDispatch) {
  // Each run starts the program afresh.
  ResetSaverStateForTests();
  seen_.clear();
  mostDialogsAtOnce_ = 0;
  ticks_ = 0;
  StartPlatform(640, 480, 1000, std::move(events));
  platform().user().set_dispatch_observer([this, tickLimit, onDispatch](const win::MSG& m) {
    const std::vector<win::HWND> dialogs = Dialogs();
    mostDialogsAtOnce_ = std::max(mostDialogsAtOnce_, dialogs.size());
    for (const win::HWND w : dialogs) {
      if (!win::IsWindowVisible(w)) continue;
      // Each window is recorded once, at the first dispatch that finds it visible; what changes in
      // it later is not recorded.
      const bool known = std::any_of(seen_.begin(), seen_.end(),
                                     [&](const DialogSeen& s) { return s.window == w; });
      if (known) continue;
      DialogSeen s;
      s.window = w;
      s.isPrompt = static_cast<bool>(win::GetDlgItem(w, idPromptPassword));
      char caption[80] = {};
      win::GetWindowText(w, caption, sizeof caption);
      s.caption = caption;
      win::GetWindowRect(w, &s.rect);
      s.icon = win::HICON(static_cast<win::WORD>(
          win::SendDlgItemMessage(w, 108, win::STM_GETICON, 0, 0)));
      seen_.push_back(s);
    }
    // The last condition matters while there is no saver window: both handles would then be null
    // and compare equal, and a timer message without a window would count as a tick.
    if (m.message == win::WM_TIMER && m.hwnd == saverWindow && saverWindow) {
      if (++ticks_ == tickLimit) backend().request_stop();
    }
    if (onDispatch) onDispatch(m);
  });
  return platform().run(spiegelflugModule, "/s");
}
