// The wake-up password prompt and the wrong-password notice, driven through whole saver
// runs: what opens, what it looks like, which input ends it and how.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/user.h"
#include "program/password/password_notice.h"
#include "program/password/password_prompt.h"
#include "program/shell/wake.h"
#include "tests/password/password_fixture.h"

namespace {

using win::RunResult;

// The prompt and the notice both carry this caption.
constexpr char title[] = "ZEMLARO: SPIEGELFLUG";

// The saver ended through the wake gate: WinMain returned 0.
void ExpectRunEnded(const RunResult& result) {
  EXPECT_EQ(result.ending, RunResult::Ending::returned) << result.message;
  EXPECT_EQ(result.exit_code, 0);
}

// The saver was still running at the tick limit.
void ExpectSaverGoesOn(const RunResult& result) {
  // Stopped means that the tick limit cut the run short. The platform outlives the run, so the
  // window can still be asked for here.
  EXPECT_EQ(result.ending, RunResult::Ending::stopped) << result.message;
  EXPECT_TRUE(win::IsWindow(saverWindow));
}

// Counts windows, not moments: a prompt that stays up for many messages has one record, while one
// opened afresh under a new handle adds another.
int CountPrompts(const std::vector<DialogSeen>& seen) {
  int n = 0;
  for (const DialogSeen& s : seen) n += s.isPrompt ? 1 : 0;
  return n;
}

using PromptTest = PasswordTest;

// The limit of 100 ticks lies far behind the Return at 1100 ms, so only the accepted password can
// make this run return. The stored and the typed word differ in the case of several letters.
TEST_F(PromptTest, KeyOpensACentredPromptAndTheRightPasswordInAnyCaseEndsTheRun) {
  Protect("GeHeim7");
  const RunResult result = Run("500 key a\n1000 text gEhEIM7\n1100 key return\n", 100);
  ExpectRunEnded(result);
  ASSERT_EQ(seen_.size(), 1u);
  const DialogSeen& prompt = seen_[0];
  EXPECT_TRUE(prompt.isPrompt);
  EXPECT_EQ(prompt.caption, title);
  EXPECT_EQ(prompt.icon, win::LoadIcon(win::HINSTANCE(), win::IDI_EXCLAMATION));
  // 275 pixels wide on a 640-pixel screen: 320 + (-275 / 2) = 183, truncated toward zero.
  const int width = prompt.rect.right - prompt.rect.left;
  const int height = prompt.rect.bottom - prompt.rect.top;
  EXPECT_EQ(width, 275);
  EXPECT_EQ(prompt.rect.left, 183);
  // The height is halved as an integer before the subtraction: a prompt 125 pixels high would
  // start at 240 - 62 = 178.
  EXPECT_EQ(prompt.rect.top, 240 - height / 2);
  EXPECT_TRUE(Dialogs().empty());
  // After a completed run nothing is left, neither the prompt's procedure instance nor the help
  // hook's.
  EXPECT_EQ(platform().kernel().live_proc_instances(), 0u);
  // The run ended with the Return at 1100 ms; the tick of that moment may come first.
  EXPECT_GE(ticks_, 10);
  EXPECT_LE(ticks_, 11);
}

TEST_F(PromptTest, OpenPromptHasFocusActivationGreyedCloseAndALimitOfTwenty) {
  Protect("x");
  bool checked = false;
  const RunResult result = Run("500 key a\n", 20, [&](const win::MSG& m) {
    // At the first tick after the prompt's own messages have run.
    if (checked || m.message != win::WM_TIMER || m.time < 700) return;
    // Set before the assertions, because a failed ASSERT only leaves this callback. The check
    // would otherwise run and fail again at every later tick.
    checked = true;
    const win::HWND prompt = ShownPrompt();
    ASSERT_TRUE(prompt);
    const win::HWND field = win::GetDlgItem(prompt, idPromptPassword);
    EXPECT_EQ(win::GetFocus(), field);
    EXPECT_EQ(win::GetActiveWindow(), prompt);
    EXPECT_FALSE(win::IsWindowEnabled(saverWindow)) << "the owner of a modal dialog";
    win::user::DialogManager& manager = win::Platform::current().user().dialogs();
    ASSERT_NE(manager.edit(field), nullptr);
    EXPECT_EQ(manager.edit(field)->limit, 20);
    const win::HMENU menu = manager.system_menu_of(prompt);
    ASSERT_TRUE(menu) << "Close was greyed in the prompt's copy";
    // Menu handles count from 1 and the table from 0, hence the subtraction.
    for (const win::user::MenuItem& item : manager.menus[menu.value() - 1u]->items) {
      if (item.command == win::SC_CLOSE) {
        EXPECT_EQ(item.state, win::MF_GRAYED | win::MF_DISABLED);
      }
    }
    // Closes the prompt, so that the saver has to go on without it until the tick limit.
    PressKeyLater(win::VK_ESCAPE);
  });
  EXPECT_TRUE(checked);
  ExpectSaverGoesOn(result);
}

// The script types the 25 letters a to y. The field keeps a to t, which equals the first stored
// password and is one letter short of the second.
TEST_F(PromptTest, TheFieldTakesTwentyCharactersAndMatchesOnThose) {
  struct Case {
    const char* stored;  // typed as the password
    bool ends;
  };
  const Case cases[] = {
      {"abcdefghijklmnopqrst", true},    // the 25 typed keep their first 20
      {"abcdefghijklmnopqrstu", false},  // 21 stored: the cut field never matches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Protect(c.stored);
    // Stays at -1 if no prompt is seen from 1000 ms on, so the comparison with 20 also fails when
    // the prompt never opened. Otherwise it holds the last length read while the prompt was up.
    int typedLength = -1;
    const RunResult result =
        Run("500 key a\n1000 text abcdefghijklmnopqrstuvwxy\n1100 key return\n"
            "1500 key return\n",  // OK on the notice, if there is one
            30, [&](const win::MSG& m) {
              if (const win::HWND prompt = ShownPrompt(); prompt && m.time >= 1000)
                typedLength = win::GetWindowTextLength(win::GetDlgItem(prompt, idPromptPassword));
            });
    EXPECT_EQ(typedLength, 20);
    if (c.ends) ExpectRunEnded(result);
    else ExpectSaverGoesOn(result);
  }
}

TEST_F(PromptTest, StoredValueLongerThanTwentyIsComparedByItsFirstTwenty) {
  // Another program wrote 25 characters; the prompt reads 20 of them.
  const std::string stored = Encoded("KENNWORT-MIT-20-ZEIC") + "QQQQQ";
  // Written raw instead of through Protect, which would encode the five extra characters along
  // with the rest. Only the first 20 belong to the password, and the typed text matches them in
  // lower case.
  WriteProfile("PWProtected=1\n", stored);
  ExpectRunEnded(Run("500 key a\n1000 text kennwort-mit-20-zeic\n1100 key return\n", 30));
}

// One run through the whole cycle: prompt, wrong password, notice, idle saver, second prompt,
// right password. The callback looks only at timer messages, so each check happens at a tick,
// after the dialogs have handled the input before it.
TEST_F(PromptTest, WrongPasswordShowsTheNoticeThenTheSaverGoesOnAndTheNextKeyAsksAgain) {
  Protect("geheim");
  bool idleBetween = false;
  int noticeUpAtTicks = 0;
  const RunResult result = Run(
      "500 key a\n1000 text falsch\n1100 key return\n"
      "1500 key return\n"                              // OK on the notice
      "2500 key b\n3000 text GEHEIM\n3100 key return\n",
      100, [&](const win::MSG& m) {
        if (m.message != win::WM_TIMER) return;
        if (ShownNotice()) {
          ++noticeUpAtTicks;
          // While the notice is up, noticeShown is 1 and noticeEnded is 0; once it has been
          // answered, the two are the other way round. The dialog procedures read these flags to
          // decide on activation and system commands.
          EXPECT_EQ(noticeShown, 1);
          EXPECT_EQ(noticeEnded, 0);
          EXPECT_TRUE(ShownPrompt()) << "the prompt stays behind its notice";
        }
        // Lies between the OK at 1500 ms and the next key at 2500 ms. The flag can be set only at
        // this one tick, so a prompt or notice still open at that moment fails the test.
        if (m.time == 2000) {
          idleBetween = Dialogs().empty() && wakeInProgress == 0 &&
                        win::GetFocus() == saverWindow && win::IsWindowEnabled(saverWindow);
        }
      });
  ExpectRunEnded(result);
  // The notice is up from the Return at 1100 ms to the one at 1500 ms, which covers at least the
  // ticks at 1200, 1300 and 1400.
  EXPECT_GE(noticeUpAtTicks, 3);
  EXPECT_TRUE(idleBetween) << "between the prompts the saver runs alone, with the focus";
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_TRUE(seen_[0].isPrompt);
  EXPECT_FALSE(seen_[1].isPrompt);
  EXPECT_EQ(seen_[1].caption, title);
  EXPECT_EQ(seen_[1].icon, win::LoadIcon(win::HINSTANCE(), win::IDI_HAND));
  EXPECT_TRUE(seen_[2].isPrompt);
  EXPECT_NE(seen_[2].window, seen_[0].window) << "a fresh prompt";
  EXPECT_EQ(noticeShown, 0);
  // Still 1 from the first round, since the second prompt accepted its password and no notice
  // followed.
  EXPECT_EQ(noticeEnded, 1);
  EXPECT_EQ(platform().kernel().live_proc_instances(), 0u);
}

// The ways out without the right password, each tried in a run of its own. All must leave the same
// state behind: no dialog, no wake-up in progress, the focus back on the saver and one live
// procedure instance.
TEST_F(PromptTest, EscapeCancelAndEveryWayOutOfTheNoticeLetTheSaverGoOn) {
  struct Case {
    const char* what;
    // Ends what is up: the prompt, or the notice after a wrong password.
    std::function<void(PromptTest&, win::HWND)> answer;
    bool wrongPasswordFirst;
  };
  // Gives screen coordinates, which is what the scripted mouse events take. For a control from 300
  // to 360 across, the click lands at 330.
  const auto centreOf = [](win::HWND control) {
    win::RECT r;
    win::GetWindowRect(control, &r);
    return win::POINT{static_cast<std::int16_t>((r.left + r.right) / 2),
                      static_cast<std::int16_t>((r.top + r.bottom) / 2)};
  };
  const Case cases[] = {
      {"Escape", [](PromptTest& t, win::HWND) { t.PressKeyLater(win::VK_ESCAPE); }, false},
      {"click on Abbruch",
       [&](PromptTest& t, win::HWND d) {
         t.ClickLater(centreOf(win::GetDlgItem(d, win::IDCANCEL)));
       },
       false},
      {"Escape on the notice", [](PromptTest& t, win::HWND) { t.PressKeyLater(win::VK_ESCAPE); },
       true},
      {"click on the notice's OK",
       [&](PromptTest& t, win::HWND d) { t.ClickLater(centreOf(win::GetDlgItem(d, win::IDOK))); },
       true},
      {"Close on the notice",
       [](PromptTest&, win::HWND d) { win::PostMessage(d, win::WM_SYSCOMMAND, win::SC_CLOSE, 0); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Protect("richtig");
    win::HWND answered;
    // The notice is reached by a wrong password, so those cases type one first and leave the
    // notice open for the callback to answer.
    const std::string script =
        c.wrongPasswordFirst ? "500 key a\n800 text falsch\n900 key return\n" : "500 key a\n";
    const RunResult result = Run(script, 30, [&](const win::MSG&) {
      const win::HWND target = c.wrongPasswordFirst ? ShownNotice() : ShownPrompt();
      // The callback runs on every dispatched message, and the dialog stays up for some of them
      // after the answer is queued. Remembering the window makes sure that it is answered once.
      if (!target || target == answered) return;
      answered = target;
      c.answer(*this, target);
    });
    ExpectSaverGoesOn(result);
    // A handle here proves that the dialog did come up; without this check, a run in which it
    // never opened could pass for one that was answered.
    EXPECT_TRUE(answered);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(CountPrompts(seen_), 1);
    EXPECT_EQ(wakeInProgress, 0);
    EXPECT_EQ(win::GetFocus(), saverWindow);
    EXPECT_EQ(platform().kernel().live_proc_instances(), 1u) << "only the help hook's";
  }
}

TEST_F(PromptTest, CancelRevertsTheSystemMenuAndAcceptanceLeavesItAlone) {
  Protect("");
  struct Case {
    std::int16_t command;
    bool copyKept;
  };
  for (const Case c : {Case{win::IDCANCEL, false}, Case{win::IDOK, true}}) {
    SCOPED_TRACE(c.command);
    // Empty until the prompt has been answered, which also keeps the callback from answering
    // twice. An empty value equals neither true nor false, so the comparison after the run fails
    // if no prompt appeared.
    std::optional<bool> kept;
    Run("500 key a\n", 30, [&](const win::MSG&) {
      const win::HWND prompt = ShownPrompt();
      if (!prompt || kept) return;
      // Sent straight to the prompt: the dialog still exists when the answer is looked at.
      win::SendMessage(prompt, win::WM_COMMAND, static_cast<win::WPARAM>(c.command), 0);
      kept = bool(win::Platform::current().user().dialogs().system_menu_of(prompt));
    });
    EXPECT_EQ(kept, c.copyKept);
  }
}

// Keys, clicks, pointer moves and switching combinations all arrive between 600 and 720 ms, with
// the prompt open since 500 ms. Escape closes it at 1500 ms; the characters typed by then are
// never compared with the password, so no notice may appear.
TEST_F(PromptTest, WhileThePromptIsUpNoInputOpensASecondOneAndSwitchingIsRefused) {
  Protect("geheim");
  bool stillUp = false;
  const RunResult result = Run(
      "500 key a\n"
      "600 key b\n610 click 5 5\n620 click 630 470 right\n630 move 600 10\n640 move 10 400\n"
      "650 click 320 20 middle\n660 key alt+tab\n670 key alt+shift+tab\n680 key alt+escape\n"
      "690 key alt+f4\n700 key f1\n710 key shift+x\n720 key space\n"
      "1500 key escape\n",
      30, [&](const win::MSG& m) {
        // Looked at after all of that input and before the Escape, the one key in the script that
        // is meant to close the prompt.
        if (m.message == win::WM_TIMER && m.time == 1400) {
          stillUp = static_cast<bool>(ShownPrompt());
          // The commands that arrive without a key are refused just the same.
          for (const win::WPARAM command :
               {win::SC_CLOSE, win::SC_TASKLIST, win::SC_HOTKEY, win::SC_NEXTWINDOW,
                win::SC_PREVWINDOW})
            win::SendMessage(ShownPrompt(), win::WM_SYSCOMMAND, command, 0);
        }
      });
  EXPECT_TRUE(stillUp);
  ExpectSaverGoesOn(result);
  // This maximum counts hidden top-level windows as well, so it also catches a second dialog that
  // was created but never shown.
  EXPECT_EQ(mostDialogsAtOnce_, 1u);
  EXPECT_EQ(CountPrompts(seen_), 1);
  EXPECT_EQ(seen_.size(), 1u) << "no notice either";
}

TEST_F(PromptTest, ProtectionSwitchAndStoredPasswordDecideWhatAKeyDoes) {
  struct Case {
    const char* what;
    std::string saverSection;
    // Without a value the Password key is missing from the profile altogether.
    std::optional<std::string> stored;
    const char* script;
    bool prompts;
    bool ends;
  };
  const std::string someStored = Encoded("geheim");
  // With protection off, or its key missing, the key at 500 ms ends the run by itself. A value of
  // 2 switches protection on just as 1 does. Where the password is wrong, the extra Return at 1500
  // ms answers the notice, so that the saver is running alone again at the tick limit.
  const Case cases[] = {
      {"no PWProtected", "Speed=100\n", someStored, "500 key a\n", false, true},
      {"PWProtected=0", "PWProtected=0\n", someStored, "500 key a\n", false, true},
      {"PWProtected=2", "PWProtected=2\n", someStored,
       "500 key a\n1000 text geheim\n1100 key return\n", true, true},
      {"empty stored password, empty field", "PWProtected=1\n", std::string(),
       "500 key a\n1000 key return\n", true, true},
      {"no Password key, empty field", "PWProtected=1\n", std::nullopt,
       "500 key a\n1000 key return\n", true, true},
      {"empty stored password, one character", "PWProtected=1\n", std::string(),
       "500 key a\n1000 text x\n1100 key return\n1500 key return\n", true, false},
      {"a value of another encoding", "PWProtected=1\n", std::string("geheim"),
       "500 key a\n1000 text geheim\n1100 key return\n1500 key return\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProfile(c.saverSection, c.stored);
    const RunResult result = Run(c.script, 30);
    EXPECT_EQ(CountPrompts(seen_), c.prompts ? 1 : 0);
    if (c.ends) ExpectRunEnded(result);
    else ExpectSaverGoesOn(result);
  }
}

// Two one-shot faults hit two different wake-ups. The key at 500 ms fails at the procedure
// instance and never gets as far as the dialog, so the dialog fault is still waiting for the key
// at 600 ms. The key at 700 ms finds both used up and opens the prompt.
TEST_F(PromptTest, PromptThatCannotBeMadeRefusesAndTheNextKeyTriesAgain) {
  Protect("geheim");
  // The first wake-up finds no procedure instance, the second no dialog; the third asks.
  bool armed = false;
  ExpectRunEnded(Run("500 key a\n600 key b\n700 key c\n1000 text geheim\n1100 key return\n", 30,
                     [&](const win::MSG& m) {
                       if (armed || m.message != win::WM_TIMER) return;
                       // Armed at the first tick, not before Run, because each run starts a fresh
                       // platform and faults set on the one before it would not apply.
                       armed = true;
                       platform().faults().fail_next(win::Service::MakeProcInstance);
                       platform().faults().fail_next(win::Service::DialogBox);
                     }));
  EXPECT_EQ(CountPrompts(seen_), 1);
  // The second wake-up did obtain an instance before its dialog failed, so a count of zero shows
  // that this one was released too.
  EXPECT_EQ(platform().kernel().live_proc_instances(), 0u);
}

// A prompt whose font cannot be had (fontconfig knows none) used to end the run at the
// first key: the screen must stay covered, and the reason go to stderr.
TEST_F(PromptTest, PromptWhoseFontCannotBeHadLeavesTheSaverCoveringAndSaysWhy) {
  Protect("geheim");
  TemporaryFolder fonts;
  WriteFile(fonts.path() / "fonts.conf",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
            "<fontconfig></fontconfig>\n");
  const char* saved = std::getenv("FONTCONFIG_FILE");
  // Copied before the variable is changed, since setenv may invalidate the text that getenv
  // returned. The pointer itself is only compared with null afterwards, to tell an unset variable
  // from an empty one.
  const std::string restore = saved == nullptr ? "" : saved;
  ::setenv("FONTCONFIG_FILE", (fonts.path() / "fonts.conf").c_str(), 1);
  testing::internal::CaptureStderr();
  // The right password is typed although no prompt can open, and another key follows at 2000 ms.
  // None of this input may end the run; a refused wake-up is not an accepted one.
  const RunResult result = Run("500 key a\n900 text geheim\n1000 key return\n2000 key b\n", 40);
  const std::string said = testing::internal::GetCapturedStderr();
  // Put back before the checks, so that a failing one cannot leave later tests without fonts.
  if (saved == nullptr) {
    ::unsetenv("FONTCONFIG_FILE");
  } else {
    ::setenv("FONTCONFIG_FILE", restore.c_str(), 1);
  }
  ExpectSaverGoesOn(result);
  EXPECT_EQ(CountPrompts(seen_), 0);
  EXPECT_NE(said.find("making a dialog failed"), std::string::npos) << said;
  EXPECT_NE(said.find("Arial"), std::string::npos) << said;
}

// The procedures' own answers, for the messages they answer without touching the dialog.
TEST_F(PromptTest, DialogProceduresAnswerActivationAndSystemCommandsByTheirFlags) {
  struct Case {
    win::UINT message;
    win::WPARAM wParam;
    std::int16_t flag;  // noticeShown for the prompt, noticeEnded for the notice
    win::BOOL prompt, notice;
  };
  using namespace win;
  // The first two rows show the pattern: the prompt answers a loss of activation itself while
  // noticeShown is 0, but lets it pass at 1, when its own notice takes over. The row with SC_CLOSE
  // | 1 shows that commands are compared as whole values, without masking the low bits.
  const Case cases[] = {
      {WM_ACTIVATE, WA_INACTIVE, 0, TRUE, FALSE},   {WM_ACTIVATE, WA_INACTIVE, 1, FALSE, FALSE},
      {WM_ACTIVATE, WA_ACTIVE, 0, FALSE, FALSE},    {WM_ACTIVATEAPP, 0, 0, TRUE, FALSE},
      {WM_ACTIVATEAPP, 0, 1, FALSE, FALSE},         {WM_ACTIVATEAPP, 1, 0, FALSE, FALSE},
      {WM_NCACTIVATE, 0, 0, TRUE, TRUE},            {WM_NCACTIVATE, 0, 1, FALSE, FALSE},
      {WM_NCACTIVATE, 1, 0, FALSE, FALSE},          {WM_SYSCOMMAND, SC_NEXTWINDOW, 0, TRUE, TRUE},
      {WM_SYSCOMMAND, SC_PREVWINDOW, 0, TRUE, TRUE}, {WM_SYSCOMMAND, SC_NEXTWINDOW, 1, FALSE, TRUE},
      {WM_SYSCOMMAND, SC_PREVWINDOW, 1, FALSE, TRUE}, {WM_SYSCOMMAND, SC_CLOSE, 0, TRUE, FALSE},
      {WM_SYSCOMMAND, SC_CLOSE, 1, TRUE, FALSE},    {WM_SYSCOMMAND, SC_TASKLIST, 1, TRUE, TRUE},
      {WM_SYSCOMMAND, SC_HOTKEY, 1, TRUE, TRUE},    {WM_SYSCOMMAND, SC_MOVE, 0, FALSE, FALSE},
      {WM_SYSCOMMAND, SC_KEYMENU, 0, FALSE, FALSE}, {WM_SYSCOMMAND, SC_CLOSE | 1, 0, FALSE, FALSE},
      {WM_COMMAND, 107, 0, FALSE, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message " << c.message << ", wParam 0x" << std::hex
                                    << c.wParam << ", flag " << c.flag);
    noticeShown = c.flag;
    EXPECT_EQ(DLGGETPASSWORD(HWND(), c.message, c.wParam, 0), c.prompt);
    if (c.message == WM_COMMAND) continue;  // the notice ends a dialog on any command
    noticeEnded = c.flag;
    EXPECT_EQ(DLGINVALIDPASSWORD(HWND(), c.message, c.wParam, 0), c.notice);
  }
}

}  // namespace

namespace {

// Every prompt greys Close in its own copy of the system menu and drops the copy when it
// ends; a saver that runs all night must not run out of menu handles doing so.
TEST_F(PromptTest, SystemMenuCopiesOfEndlessPromptsNeverRunOutOfHandles) {
  // Needs only a platform and one plain window, as the copies are made and dropped directly. The
  // 70000 rounds exceed the 65536 values of a 16-bit word, so handles of that width would have to
  // be used again.
  StartPlatform();
  const win::HWND window = win::CreateWindow("static", "", win::WS_POPUP, 0, 0, 10, 10,
                                             win::HWND(), win::HMENU(), win::HINSTANCE(), 0);
  ASSERT_TRUE(window);
  for (int i = 0; i < 70000; ++i) {
    // With FALSE the window gets a menu copy of its own that can be changed; the call with TRUE at
    // the end of the round goes back to the default menu and gives the copy up.
    const win::HMENU menu = win::GetSystemMenu(window, win::FALSE);
    ASSERT_TRUE(menu) << "copy " << i;
    // EnableMenuItem returns the state from before the call. A copy left over from the round
    // before would report Close as already greyed, so MF_ENABLED proves that this one is new. The
    // assertions stop at the first bad round instead of reporting thousands.
    ASSERT_EQ(win::EnableMenuItem(menu, win::SC_CLOSE, win::MF_GRAYED | win::MF_DISABLED),
              win::BOOL(win::MF_ENABLED))
        << "copy " << i << " is not a fresh default menu";
    win::GetSystemMenu(window, win::TRUE);
  }
  win::DestroyWindow(window);
}

}  // namespace
