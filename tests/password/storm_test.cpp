// An input storm against a protected saver: random keys, characters, clicks and moves,
// in-process, with the invariants checked after every dispatched message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/user.h"
#include "program/password/password_prompt.h"
#include "program/shell/wake.h"
#include "tests/password/password_fixture.h"

namespace {

constexpr char stormPassword[] = "sturmfest123";  // 12 characters
constexpr int stormMinimumEvents = 100000;

// SPIEGELFLUG_STORM_EVENTS may make the storm larger; builds with sanitizers, which run
// many times slower, may also make it smaller.
int StormEvents() {
  int events = stormMinimumEvents;
  if (const char* value = std::getenv("SPIEGELFLUG_STORM_EVENTS")) events = std::atoi(value);
#if defined(__SANITIZE_ADDRESS__)
  return events > 0 ? events : stormMinimumEvents;
#else
  return events > stormMinimumEvents ? events : stormMinimumEvents;
#endif
}

win::InputEvent Key(win::InputEvent::Kind kind, win::WORD virtualKey, std::uint8_t character,
                    win::KeyModifier modifiers) {
  win::InputEvent e;
  e.kind = kind;
  e.virtual_key = virtualKey;
  e.character = character;
  e.modifiers = modifiers;
  return e;
}

// Keys that matter to the dialogs and the saver, and some that do not.
constexpr win::WORD stormKeys[] = {
    win::VK_RETURN, win::VK_ESCAPE, win::VK_TAB,  win::VK_SPACE, win::VK_BACK, win::VK_DELETE,
    win::VK_LEFT,   win::VK_RIGHT,  win::VK_HOME, win::VK_END,   win::VK_F1,   win::VK_F4,
    'A', 'K', 'O', 'S', 'X', '1', '7', win::VK_MENU, win::VK_SHIFT, win::VK_CONTROL,
};

std::vector<host::TimedInput> MakeStorm(int count, std::uint32_t& endMs) {
  std::mt19937 random(20240611);
  std::vector<host::TimedInput> script;
  script.reserve(static_cast<std::size_t>(count) * 2);
  std::uint32_t now = 200;
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  using Kind = win::InputEvent::Kind;
  for (int i = 0; i < count; ++i) {
    now += static_cast<std::uint32_t>(1 + pick(25));
    const int what = pick(10);
    if (what < 4) {  // a key with random modifiers
      const win::WORD vk = stormKeys[pick(std::size(stormKeys))];
      const int m = pick(8);
      win::KeyModifier modifiers = win::KeyModifier::none;
      // Modifiers now and then only, so that the dialogs mostly see plain keys.
      if (m == 1) modifiers = win::KeyModifier::shift;
      if (m == 2) modifiers = win::KeyModifier::alt;
      if (m == 3) modifiers = win::KeyModifier::ctrl;
      // What the key types without modifiers, as the host's keyboard would give it.
      std::uint8_t character = 0;
      if (modifiers == win::KeyModifier::none) {
        if (vk >= 'A' && vk <= 'Z') character = static_cast<std::uint8_t>(vk + 0x20);
        if ((vk >= '0' && vk <= '9') || vk == win::VK_SPACE)
          character = static_cast<std::uint8_t>(vk);
      }
      script.push_back({now, Key(Kind::key_down, vk, character, modifiers)});
      script.push_back({now, Key(Kind::key_up, vk, 0, modifiers)});
    } else if (what < 6) {  // a character that no key types, any byte
      const auto c = static_cast<std::uint8_t>(1 + pick(255));
      script.push_back({now, Key(Kind::key_down, 0, c, win::KeyModifier::none)});
    } else if (what < 8) {  // a click
      win::InputEvent click;
      click.x = pick(700) - 30;  // now and then off the screen
      click.y = pick(540) - 30;
      click.button = static_cast<win::MouseButton>(pick(3));
      click.kind = Kind::button_down;
      script.push_back({now, click});
      click.kind = Kind::button_up;
      script.push_back({now + static_cast<std::uint32_t>(pick(3)), click});
      now += 2;
    } else {  // a move, mostly a large one
      win::InputEvent move;
      move.kind = Kind::mouse_move;
      move.x = pick(640);
      move.y = pick(480);
      script.push_back({now, move});
    }
  }
  endMs = now;
  return script;
}

using StormTest = PasswordTest;

TEST_F(StormTest, RandomInputNeverEndsTheSaverLeaksNothingAndTheRightPasswordStillWorks) {
  Protect(stormPassword);
  std::uint32_t stormEnd = 0;
  std::vector<host::TimedInput> storm = MakeStorm(StormEvents(), stormEnd);
  ASSERT_GE(storm.size(), static_cast<std::size_t>(StormEvents()));

  std::optional<win::gdi::LiveObjects> quietObjects;
  std::size_t quietProcInstances = 0;
  int prompts = 0, quietChecks = 0, failures = 0;
  win::HWND lastPrompt;
  enum class Phase { storm, waking, typing, done } phase = Phase::storm;
  const auto fail = [&](const std::string& what) {
    // Stops at the first few, so that one fault does not flood the output.
    if (failures++ < 5) ADD_FAILURE() << what << " at " << backend().now_ms() << " ms";
  };

  std::uint32_t passwordGivenAt = 0;
  const win::RunResult result = RunEvents(std::move(storm), 1000000, [&](const win::MSG&) {
    if (!win::IsWindow(saverWindow)) {
      // Only the password closes the saver.
      if (phase != Phase::typing && phase != Phase::done) fail("the saver window went away");
      phase = Phase::done;
      return;
    }
    // Top-level windows besides the saver's: the prompt, its notice, and the popup of a
    // system menu opened on one of them.
    int promptsUp = 0, noticesUp = 0, othersUp = 0;
    const std::vector<win::HWND> dialogs = Dialogs();
    for (const win::HWND d : dialogs) {
      if (win::GetDlgItem(d, idPromptPassword)) {
        ++promptsUp;
        if (d != lastPrompt) {
          lastPrompt = d;
          ++prompts;
        }
      } else if (win::Platform::current().user().dialogs().dialog(d) != nullptr) {
        ++noticesUp;
      } else {
        ++othersUp;
      }
    }
    if (promptsUp > 1) fail("two prompts");
    if (noticesUp > promptsUp) fail("a notice without its prompt");
    if (othersUp > 0 && promptsUp == 0) fail("a window without a prompt");

    if (dialogs.empty()) {
      // Nothing of a prompt may outlive it: no window, GDI object or procedure instance.
      ++quietChecks;
      const win::gdi::LiveObjects objects = platform().gdi().live_objects();
      const std::size_t instances = platform().kernel().live_proc_instances();
      if (!quietObjects) {
        quietObjects = objects;
        quietProcInstances = instances;
      } else if (!(objects == *quietObjects)) {
        fail("GDI objects differ from the saver's own");
      } else if (instances != quietProcInstances) {
        fail("a procedure instance was not freed");
      }
      if (!platform().user().child_windows(saverWindow).empty()) fail("a child window");
    }

    // After the storm: close whatever is up, wake the saver and give it the password.
    if (backend().now_ms() <= stormEnd || backend().pending_input() != 0) return;
    if (phase == Phase::done) return;
    if (phase == Phase::typing) {
      // The saver closes through a posted WM_CLOSE after the Return. If it is still
      // there a while later, something else that was up (a menu) took the keys: again.
      if (backend().now_ms() < passwordGivenAt + 500) return;
      phase = Phase::storm;
    }
    const bool promptAlone = dialogs.size() == 1 && promptsUp == 1;
    if (phase == Phase::waking && promptAlone) {
      phase = Phase::typing;
      // The field may hold what the storm typed into it.
      win::SetDlgItemText(dialogs[0], idPromptPassword, "");
      std::uint32_t at = backend().now_ms() + 50;
      for (const char c : std::string(stormPassword)) {
        const auto vk = static_cast<win::WORD>(c >= 'a' ? c - 0x20 : c);
        backend().push_input({at, Key(win::InputEvent::Kind::key_down, vk,
                                      static_cast<std::uint8_t>(c), win::KeyModifier::none)});
        backend().push_input(
            {at, Key(win::InputEvent::Kind::key_up, vk, 0, win::KeyModifier::none)});
        at += 10;
      }
      PressKeyLater(win::VK_RETURN, at - backend().now_ms() + 10);
      passwordGivenAt = at + 10;
    } else if (!dialogs.empty()) {
      PressKeyLater(win::VK_ESCAPE, 50);
    } else {
      phase = Phase::waking;
      PressKeyLater('A', 50);
    }
  });

  EXPECT_EQ(failures, 0);
  EXPECT_GE(backend().now_ms(), stormEnd) << "the whole storm was played";
  EXPECT_EQ(result.ending, win::RunResult::Ending::returned) << result.message;
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(phase, Phase::done);
  EXPECT_GT(prompts, 100) << "the storm opened prompts again and again";
  EXPECT_GT(quietChecks, 1000);
  EXPECT_GT(ticks_, 1000) << "the animation went on";
  EXPECT_TRUE(platform().user().top_level_windows().empty());
  EXPECT_EQ(platform().gdi().live_objects(), win::gdi::LiveObjects{});
}

}  // namespace
