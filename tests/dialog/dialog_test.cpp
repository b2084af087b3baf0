// The dialog manager driven by scripted keystrokes through the headless host: sizes,
// typing, masking, the keyboard interface, the system menu, hooks and nesting.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/user.h"
#include "tests/dialog/dialog_fixture.h"

using namespace win;
using dialog_test::DialogTest;

namespace {

constexpr KeyModifier alt = KeyModifier::alt;

// Ends the dialog with the id of any command, so that a test sees what was pressed.
BOOL end_with_command(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND &&
      (wParam == WPARAM(IDOK) || wParam == WPARAM(IDCANCEL) || wParam == 111)) {
    EndDialog(dialog, std::int16_t(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// EndDialog is called while WM_INITDIALOG is handled, so no input has to be scripted and 42 must
// come back through run.
TEST_F(DialogTest, PasswordPromptIs275PixelsWideAndEndDialogGivesTheResult) {
  RECT window{};
  const std::int16_t result = run(2001, [&](HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    GetWindowRect(dialog, &window);
    EndDialog(dialog, 42);
    return TRUE;
  });
  EXPECT_EQ(result, 42);
  // The width is odd, so the rounding counts: C++ cuts -275 / 2 to -137, which gives 183, while
  // rounding down to -138 would give 182.
  EXPECT_EQ(window.right - window.left, 275);
  // The saver's centring: 320 + (-275 / 2) = 183.
  EXPECT_EQ(320 + (window.left - window.right) / 2, 183);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  key(VK_RETURN);
  EXPECT_EQ(run(2001, end_with_command), IDOK);
  key(VK_ESCAPE);
  EXPECT_EQ(run(2001, end_with_command), IDCANCEL);
}

TEST_F(DialogTest, AFieldLimitedTo20KeepsTwentyAndThePasswordIsReadable) {
  type("abcdefghijklmnopqrstuvwxy");  // 25 characters
  key(VK_RETURN);
  std::string read;
  run(2001, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
      // The limit is posted and so travels through the message queue; it still has to take effect
      // before the 21st letter, for 'u' to 'y' to be refused.
      PostMessage(GetDlgItem(dialog, 107), EM_LIMITTEXT, 20, 0);
      return TRUE;
    }
    if (message == WM_COMMAND && wParam == WPARAM(IDOK)) {
      // Larger than the limit, so that the cut after 't' comes from the field and not from a short
      // buffer.
      char buffer[64] = {};
      GetDlgItemText(dialog, 107, buffer, sizeof buffer);
      read = buffer;
      EndDialog(dialog, 1);
      return TRUE;
    }
    return FALSE;
  });
  EXPECT_EQ(read, "abcdefghijklmnopqrst");
}

// Two different passwords of the same length must leave the same picture in the field:
// the field shows one '*' per character and nothing of the text.
TEST_F(DialogTest, APasswordFieldShowsOnlyStars) {
  // Types the text, runs a fresh prompt on it and returns the field's screen pixels, row by row.
  // The picture is taken when OK arrives: by then the text typed before Enter is in the field, and
  // its window still exists.
  const auto field_picture = [&](const std::string& typed) {
    type(typed);
    key(VK_RETURN);
    std::vector<std::uint32_t> picture;
    run(2001, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
      if (message == WM_INITDIALOG) return TRUE;
      if (message == WM_COMMAND && wParam == WPARAM(IDOK)) {
        const HWND field = GetDlgItem(dialog, 107);
        UpdateWindow(field);
        RECT r;
        GetWindowRect(field, &r);
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x) picture.push_back(platform().gdi().pixel(x, y));
        EndDialog(dialog, 1);
        return TRUE;
      }
      return FALSE;
    });
    return picture;
  };
  // Five letters each, the first text wide and the second narrow wherever letter widths differ, so
  // a field that drew or measured the real letters would give different pictures.
  const auto wide = field_picture("WMWMW");
  const auto narrow = field_picture("iliil");
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(wide, narrow);
  int ink = 0;
  // Counts pure black pixels, because two blank fields would match as well.
  for (std::uint32_t p : wide) ink += p == 0x000000 ? 1 : 0;
  EXPECT_GT(ink, 20) << "the stars (and the frame) are drawn";
}

TEST_F(DialogTest, TabFollowsTheTemplateAndSkipsDisabledControls) {
  key(VK_TAB);
  key(VK_TAB);
  key(VK_TAB, KeyModifier::shift);
  key(VK_RETURN);
  std::vector<std::int16_t> focus;
  run(2003, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
      EnableWindow(GetDlgItem(dialog, 102), FALSE);
      return TRUE;
    }
    if (message == WM_COMMAND && wParam == WPARAM(IDOK)) {
      focus.push_back(GetDlgCtrlID(GetFocus()));
      EndDialog(dialog, 1);
      return TRUE;
    }
    return FALSE;
  });
  // 101, Tab to 103 (102 is disabled), Tab to 104, Shift+Tab back to 103.
  EXPECT_EQ(focus, std::vector<std::int16_t>{103});
  EXPECT_EQ(GetNextDlgTabItem(HWND(), HWND(), FALSE), HWND());
}

TEST_F(DialogTest, SetDefIdMovesWhatEnterPressesAndTheDefaultStyle) {
  key(VK_RETURN);
  DWORD ok_style = 0, info_style = 0;
  LONG defid = 0;
  const std::int16_t result = run(2003, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM l) {
    if (message == WM_INITDIALOG) {
      // Sent and not posted, so both button styles have changed by the next line. The mask 0x0F
      // keeps the bits that hold the button type and drops the rest of the style.
      SendMessage(dialog, DM_SETDEFID, 111, 0);
      ok_style = DWORD(GetWindowLong(GetDlgItem(dialog, IDOK), GWL_STYLE)) & 0x0F;
      info_style = DWORD(GetWindowLong(GetDlgItem(dialog, 111), GWL_STYLE)) & 0x0F;
      defid = SendMessage(dialog, DM_GETDEFID, 0, 0);
      return TRUE;
    }
    return end_with_command(dialog, message, wParam, l);
  });
  EXPECT_EQ(result, 111);
  EXPECT_EQ(ok_style, BS_PUSHBUTTON);
  EXPECT_EQ(info_style, BS_DEFPUSHBUTTON);
  EXPECT_EQ(defid, MAKELONG(111, DC_HASDEFID));
}

TEST_F(DialogTest, AClickedPushButtonIsTheDefaultWhenItsCommandArrives) {
  RECT info{};
  // This run opens the dialog just to learn where the Info button lies; the second run uses the
  // same template and so opens in the same place.
  run(2003, [&](HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    GetWindowRect(GetDlgItem(dialog, 111), &info);
    EndDialog(dialog, 0);
    return TRUE;
  });
  click((info.left + info.right) / 2, (info.top + info.bottom) / 2);
  DWORD ok_style = 0, info_style = 0;
  LONG defid = 0;
  const std::int16_t result = run(2003, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM l) {
    if (message == WM_COMMAND && wParam == 111) {
      ok_style = DWORD(GetWindowLong(GetDlgItem(dialog, IDOK), GWL_STYLE)) & 0x0F;
      info_style = DWORD(GetWindowLong(GetDlgItem(dialog, 111), GWL_STYLE)) & 0x0F;
      defid = SendMessage(dialog, DM_GETDEFID, 0, 0);
    }
    // WM_INITDIALOG gets TRUE here, which leaves setting the first focus to the dialog manager;
    // end_with_command would answer FALSE.
    return message == WM_INITDIALOG ? TRUE : end_with_command(dialog, message, wParam, l);
  });
  EXPECT_EQ(result, 111);
  EXPECT_EQ(info_style, BS_DEFPUSHBUTTON) << "the border went with the focus";
  EXPECT_EQ(ok_style, BS_PUSHBUTTON);
  EXPECT_EQ(defid, MAKELONG(IDOK, DC_HASDEFID)) << "the dialog's default stays OK";
}

TEST_F(DialogTest, AltF4CancelsUnlessTheProcedureHandlesClose) {
  struct Case {
    bool procedure_takes_close;
    std::int16_t expected;
  };
  // Left to the default handling, SC_CLOSE turns into the IDCANCEL command. If the procedure
  // returns TRUE, that handling is skipped and the dialog stays, so this case needs the extra
  // Enter to end it; OK is reported as 7 to tell the two ways apart.
  for (const Case c : {Case{false, IDCANCEL}, Case{true, 7}}) {
    key(VK_F4, alt);
    if (c.procedure_takes_close) key(VK_RETURN);
    const std::int16_t result = run(2001, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
      if (message == WM_SYSCOMMAND && wParam == SC_CLOSE && c.procedure_takes_close) return TRUE;
      if (message == WM_COMMAND && (wParam == WPARAM(IDOK) || wParam == WPARAM(IDCANCEL))) {
        EndDialog(dialog, wParam == WPARAM(IDCANCEL) ? IDCANCEL : 7);
        return TRUE;
      }
      return FALSE;
    });
    EXPECT_EQ(result, c.expected) << "procedure takes SC_CLOSE: " << c.procedure_takes_close;
  }
}

TEST_F(DialogTest, CtrlEscapeIsTheTaskListNotCancel) {
  key(VK_ESCAPE, KeyModifier::ctrl);
  key(VK_RETURN);
  bool task_list = false;
  const std::int16_t result = run(2001, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Noted but not answered: the procedure still returns FALSE, so the default handling runs too
    // and has to leave the dialog open.
    if (message == WM_SYSCOMMAND && wParam == SC_TASKLIST) task_list = true;
    if (message == WM_COMMAND && (wParam == WPARAM(IDOK) || wParam == WPARAM(IDCANCEL))) {
      EndDialog(dialog, std::int16_t(wParam));
      return TRUE;
    }
    return FALSE;
  });
  EXPECT_TRUE(task_list);
  EXPECT_EQ(result, IDOK) << "Ctrl+Esc did not cancel; the Enter after it ended the dialog";
}

TEST_F(DialogTest, AGreyedSystemMenuItemCannotBeChosen) {
  struct Case {
    bool grey;
    std::int16_t expected;  // IDCANCEL when Close was chosen, 5 when Escape ended it
  };
  // With Close greyed, Enter chooses nothing, Escape closes the menu and the last Enter presses
  // OK, giving 5. With Close allowed, the third key already ends the dialog with IDCANCEL; that
  // case stands last, so the two keys it has no use for cannot reach another run.
  for (const Case c : {Case{true, 5}, Case{false, IDCANCEL}}) {
    key(VK_SPACE, alt, ' ');  // opens the system menu on "Verschieben"
    key(VK_DOWN);             // "Schließen"
    key(VK_RETURN);
    key(VK_ESCAPE);           // closes the menu when Enter did nothing
    key(VK_RETURN);           // then OK
    std::vector<WPARAM> commands;
    const std::int16_t result = run(2001, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
      if (message == WM_INITDIALOG) {
        if (c.grey)
          EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
        return TRUE;
      }
      // The low four bits of an SC_ command belong to the system and are masked off before
      // comparing.
      if (message == WM_SYSCOMMAND) commands.push_back(wParam & 0xFFF0);
      if (message == WM_COMMAND && (wParam == WPARAM(IDOK) || wParam == WPARAM(IDCANCEL))) {
        EndDialog(dialog, wParam == WPARAM(IDCANCEL) ? IDCANCEL : 5);
        return TRUE;
      }
      return FALSE;
    });
    EXPECT_EQ(result, c.expected) << "greyed: " << c.grey;
    const bool closed = std::find(commands.begin(), commands.end(), SC_CLOSE) != commands.end();
    EXPECT_EQ(closed, !c.grey);
  }
}

namespace {
// What recording_hook has seen and whether it drops Escape. A hook is a plain function and cannot
// capture a test's locals, so this state is global and the test resets it first.
struct HookLog {
  std::vector<std::int16_t> key_codes;
  bool drop_escape = false;
};
HookLog hook_log;
HOOKPROC previous_hook = nullptr;
// Notes the code of each key press and then passes the message down the chain. A negative code
// goes straight to DefHookProc, and key releases are not noted, so one keystroke adds one entry.
LRESULT recording_hook(std::int16_t code, WPARAM wParam, LPARAM lParam) {
  const MSG* m = FarPointerTo<MSG>(lParam);
  if (code >= 0 && m != nullptr && m->message == WM_KEYDOWN) {
    hook_log.key_codes.push_back(code);
    // A nonzero answer makes the dialog manager discard the message. The code was noted above, so
    // a dropped key still counts.
    if (hook_log.drop_escape && m->wParam == VK_ESCAPE) return 1;
  }
  return DefHookProc(code, wParam, lParam, &previous_hook);
}
}  // namespace

TEST_F(DialogTest, TheHookSeesKeysOfDialogsAndMessageBoxesAndCanDropThem) {
  hook_log = {};
  hook_log.drop_escape = true;
  previous_hook = SetWindowsHook(WH_MSGFILTER, recording_hook);
  key(VK_ESCAPE);  // dropped by the hook
  key(VK_RETURN);
  EXPECT_EQ(run(2001, end_with_command), IDOK);
  EXPECT_EQ(hook_log.key_codes, (std::vector<std::int16_t>{MSGF_DIALOGBOX, MSGF_DIALOGBOX}));

  hook_log.key_codes.clear();
  key(VK_RETURN);
  // The literal is split after \xFC because the f and e that follow are hex digits and would be
  // read as part of the escape.
  EXPECT_EQ(MessageBox(nullptr, "Das alte Kennwort stimmt nicht.\n\nPr\xFC" "fen Sie die Eingabe.",
                       "\xC4" "ndere Kennwort...", MB_ICONHAND),
            IDOK);
  EXPECT_EQ(hook_log.key_codes, std::vector<std::int16_t>{MSGF_MESSAGEBOX});
  const auto& box = Platform::current().user().dialogs().last_message_box();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->caption, "\xC4" "ndere Kennwort...");
  EXPECT_EQ(box->text.substr(0, 7), "Das alt");
  UnhookWindowsHook(WH_MSGFILTER, recording_hook);
}

TEST_F(DialogTest, AMessageBoxIsAsWideAsItsCaptionNeedsAndNoWiderThanTheScreen) {
  // F12, which nothing answers, is dispatched: the box is measured then.
  RECT shown{};
  // The box's window is gone once MessageBox returns, so its size is taken from inside its message
  // loop. F12 is queued before Enter, and at its dispatch the box is the active window.
  platform().user().set_dispatch_observer([&](const MSG& message) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_F12)
      GetWindowRect(GetActiveWindow(), &shown);
  });
  gdi::Gdi& g = platform().gdi();
  gdi::FontFace& caption_font = g.fonts().face_for(*g.font(HFONT(g.stock_object(SYSTEM_FONT))));
  constexpr int system_menu_box = 18;
  constexpr int border = 1;

  // A short text under a long caption: the caption decides the width, with room for
  // the system-menu box and some on either side of the text.
  const std::string caption = "ZEMLARO: SPIEGELFLUG";
  key(VK_F12);
  key(VK_RETURN);
  EXPECT_EQ(MessageBox(nullptr, "", caption.c_str(), MB_OK), IDOK);
  EXPECT_GE(shown.right - shown.left,
            caption_font.text_width(caption) + system_menu_box + 8 + 2 * border);
  // In a centred box left + right is 640; an odd width such as 275 can lie at 182 to 457, which
  // sums to 639, hence the tolerance of 1.
  EXPECT_LE(std::abs(shown.left + shown.right - 640), 1) << "centred";

  // A caption longer than the screen is wide: the box stops at the screen's edges.
  const std::string endless(200, 'W');
  key(VK_F12);
  key(VK_RETURN);
  EXPECT_EQ(MessageBox(nullptr, "kurz", endless.c_str(), MB_ICONHAND), IDOK);
  EXPECT_EQ(shown.left, 0);
  EXPECT_EQ(shown.right, 640);
}

TEST_F(DialogTest, ANestedDialogDisablesItsOwnerAndGivesTheFocusBack) {
  key('I', alt, 'i');  // "&Info ..." opens the nested Info box; the focus stays in 101
  key(VK_RETURN);    // OK of the Info box
  key(VK_RETURN);    // OK of the configuration dialog
  bool owner_enabled_inside = true;
  HWND focus_after;
  std::int16_t focus_id_after = 0;
  run(2003, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && wParam == 111) {
      // Runs inside the outer dialog's command, with that dialog as owner. run swaps in the inner
      // handler and restores the outer one on return, so the last Enter reaches the outer handler
      // again.
      run(150, [&](HWND info, UINT m, WPARAM w, LPARAM) {
        if (m == WM_INITDIALOG) {
          // Asked at the nested WM_INITDIALOG: the owner has to be disabled by then, not just once
          // the box is shown.
          owner_enabled_inside = IsWindowEnabled(dialog) != 0;
          return TRUE;
        }
        if (m == WM_COMMAND && (w == WPARAM(IDOK) || w == WPARAM(IDCANCEL))) {
          EndDialog(info, 1);
          return TRUE;
        }
        return FALSE;
      }, dialog);
      focus_after = GetFocus();
      focus_id_after = GetDlgCtrlID(focus_after);
      return FALSE;
    }
    if (message == WM_COMMAND && wParam == WPARAM(IDOK)) {
      EndDialog(dialog, 1);
      return TRUE;
    }
    return FALSE;
  });
  EXPECT_FALSE(owner_enabled_inside);
  EXPECT_EQ(focus_id_after, 101);
}

TEST_F(DialogTest, GetDlgItemIntReadsByTheTranslatedRule) {
  struct Case {
    const char* text;
    bool is_signed;
    UINT value;
    BOOL translated;
  };
  // The result is a 16-bit pattern: -7 reads as 0xFFF9 (65529) and -32768 as 0x8000. Signed text
  // must lie in -32768 to 32767 and unsigned text in 0 to 65535, without a minus sign. Spaces
  // around the number are accepted, but a space inside it, a plus sign, a letter or an empty field
  // gives 0 and FALSE.
  const Case cases[] = {
      {"100", false, 100, TRUE},      {"  25  ", true, 25, TRUE},
      {"-7", true, UINT(-7 & 0xFFFF), TRUE}, {"-7", false, 0, FALSE},
      {"", true, 0, FALSE},           {"12a", true, 0, FALSE},
      {"32767", true, 32767, TRUE},   {"32768", true, 0, FALSE},
      {"-32768", true, 0x8000, TRUE}, {"65535", false, 65535, TRUE},
      {"65536", false, 0, FALSE},     {"+5", true, 0, FALSE},
      {"1 2", true, 0, FALSE},
  };
  run(2003, [&](HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    for (const Case& c : cases) {
      SetDlgItemText(dialog, 101, c.text);
      // Neither TRUE nor FALSE, so a flag that is never written is noticed.
      BOOL translated = 99;
      EXPECT_EQ(GetDlgItemInt(dialog, 101, &translated, c.is_signed), c.value) << c.text;
      EXPECT_EQ(translated, c.translated) << c.text;
    }
    // Written as signed, 0xFFFB must become "-5" to be read back signed; as 65531 it would be out
    // of range. The flag pointer may be null.
    SetDlgItemInt(dialog, 102, UINT(-5 & 0xFFFF), TRUE);
    EXPECT_EQ(GetDlgItemInt(dialog, 102, nullptr, TRUE), UINT(-5 & 0xFFFF));
    SetDlgItemInt(dialog, 102, 65535, FALSE);
    char text[16];
    GetDlgItemText(dialog, 102, text, sizeof text);
    EXPECT_STREQ(text, "65535");
    EndDialog(dialog, 0);
    return TRUE;
  });
}

TEST_F(DialogTest, AutomaticCheckBoxTogglesBeforeItNotifies) {
  key('K', alt, 'k');  // "&Kennwortschutz"
  key(VK_RETURN);
  UINT check_at_notice = 9;
  run(2003, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    // The state is read while the notice is handled: 1 means the mark was set first, 0 would mean
    // that the notice came before the toggle.
    if (message == WM_COMMAND && wParam == 108) check_at_notice = IsDlgButtonChecked(dialog, 108);
    if (message == WM_COMMAND && wParam == WPARAM(IDOK)) EndDialog(dialog, 1);
    return FALSE;
  });
  EXPECT_EQ(check_at_notice, 1u);
}

TEST_F(DialogTest, ATwoStateCheckBoxKeepsOnlyMarkOrNone) {
  struct Case {
    WPARAM set;
    UINT got;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {0xFFFF, 1}};
  std::vector<UINT> got;
  run(2003, [&](HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    for (const Case& c : cases) {
      SendDlgItemMessage(dialog, 108, BM_SETCHECK, c.set, 0);
      got.push_back(IsDlgButtonChecked(dialog, 108));
    }
    EndDialog(dialog, 1);
    return TRUE;
  });
  // Stops here if the handler did not run to its end, because the loop below goes by the size of
  // got and would check too little without failing.
  ASSERT_EQ(got.size(), std::size(cases));
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], cases[i].got) << "BM_SETCHECK " << cases[i].set;
}

TEST_F(DialogTest, AMissingTemplateOrAFaultGivesMinusOne) {
  EXPECT_EQ(run(4242, nullptr), -1);
  // 2001 exists, so it is the injected fault that makes this run fail; otherwise the dialog would
  // open and wait with no input queued.
  platform().faults().fail_next(Service::DialogBox);
  EXPECT_EQ(run(2001, nullptr), -1);
}

TEST_F(DialogTest, RegisterWindowMessageGivesTheSameNumberForTheSameName) {
  const UINT first = RegisterWindowMessage("Screen Saver.Zemlaro Spiegelflug");
  EXPECT_NE(first, 0);
  EXPECT_EQ(RegisterWindowMessage("Screen Saver.Zemlaro Spiegelflug"), first);
  EXPECT_NE(RegisterWindowMessage("another name"), first);
}

TEST_F(DialogTest, ASystemMenuCopyGoesWithItsWindow) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "plain";
  ASSERT_NE(RegisterClass(&wc), 0);
  const HWND window = CreateWindowEx(0, "plain", "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10,
                                     10, 100, 80, {}, {}, instance(), 0);
  ASSERT_TRUE(window);
  // Asking with FALSE gives the window its own copy of the system menu; TRUE would revert it,
  // which this test leaves out.
  ASSERT_TRUE(GetSystemMenu(window, FALSE));
  user::DialogManager& manager = platform().user().dialogs();
  EXPECT_EQ(bool(manager.system_menu_of(window)), true);
  DestroyWindow(window);
  EXPECT_EQ(bool(manager.system_menu_of(window)), false)
      << "a window that never reverted its copy still gives it up when it goes";
}

// A dialog that runs out of memory while it initialises fails as DialogBox fails (-1):
// no window of it is left and its owner takes input again, so the caller can go on.
TEST_F(DialogTest, ADialogThatRunsOutOfMemoryFailsAndLeavesNothingBehind) {
  user::User& u = platform().user();
  const HWND owner = CreateWindowEx(0, "static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                    HWND(), nullptr, instance(), 0);
  ASSERT_TRUE(owner);
  // Counted with the owner already there, so an equal count afterwards means that no top-level
  // window of the dialog is left.
  const std::size_t windows_before = u.top_level_windows().size();
  testing::internal::CaptureStderr();
  const std::int16_t result = run(
      2001,
      [](HWND, UINT message, WPARAM, LPARAM) -> BOOL {
        // Thrown when the dialog's window already exists, so DialogBox has to take back work it
        // has done and turn the exception into -1.
        if (message == WM_INITDIALOG) throw std::bad_alloc();
        return FALSE;
      },
      owner);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, -1);
  EXPECT_EQ(u.top_level_windows().size(), windows_before);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_NE(said.find("making a dialog failed"), std::string::npos) << said;
}
