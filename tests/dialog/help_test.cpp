// The help engine: reading help files, finding them in the help folders, and WinHelp's
// window, which opens over a dialog, closes in every way without ending it, and
// scrolls a long text.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/help_file.h"
#include "platform/user/help_window.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "tests/dialog/dialog_fixture.h"
#include "tests/temporary_folder.h"

using namespace win;
using dialog_test::DialogTest;

namespace {

namespace fs = std::filesystem;

// A fresh folder for the help files of one test.
class HelpFolder : public TemporaryFolder {
 public:
  // Binary mode writes the bytes unchanged, so the line endings and the exact size a test asks for
  // reach the disk. The temporary stream closes at the end of the statement, so the file is
  // complete when this returns.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path() / name, std::ios::binary) << bytes;
  }
};

// Topics 7 and 8 exist and 9 does not; the WinHelp test uses 9 as its unknown topic. The title
// line has to stand before the first topic to count.
const std::string test_help =
    "; a comment\n"
    "[title] Testhilfe\n"
    "[7] Sieben\n"
    "Der Text von sieben.\n"
    "[8] Acht\n"
    "Der Text von acht.\n";

// The open help window, or null.
HWND help_window(Platform& platform) {
  // Searches by window class, not by caption, because the caption comes from the help file. The
  // first match is returned, so callers compare handles to tell whether the same window is still
  // in use.
  for (HWND top : platform.user().top_level_windows()) {
    const user::Window* w = platform.user().window(top);
    if (w != nullptr && w->window_class->name == user::help_window_class_name) return top;
  }
  return nullptr;
}

std::string text_of(HWND hwnd) {
  // The buffer starts zeroed, so a call that copies nothing yields an empty string. Text beyond
  // 511 characters would be cut.
  char buffer[512] = {};
  GetWindowText(hwnd, buffer, sizeof buffer);
  return buffer;
}

// The help window's title and text controls: the title is its one static with text,
// the text the static inside its pane.
HWND child_with_id(HWND parent, std::int16_t id) {
  // Looks at direct children only. A control inside the pane is therefore reached in two steps:
  // first the pane, then its child.
  for (HWND child : Platform::current().user().child_windows(parent))
    if (GetDlgCtrlID(child) == id) return child;
  return nullptr;
}
std::string shown_title(HWND help) { return text_of(child_with_id(help, 2)); }
HWND text_control(HWND help) { return child_with_id(child_with_id(help, 4), 5); }

}  // namespace

TEST(HelpFile, TopicsByNumberWithTheirTitlesAndTextLineForLine) {
  // The input mixes line endings: CR LF at first, bare LF from topic 4294967295 on, and none after
  // the last line. Literals such as "\xFC" "ckt" are split because the hex escape would otherwise
  // swallow the following c.
  const user::HelpFile file = user::parse_help_file(
      "; comment\r\n"
      "stray text before the first topic\r\n"
      "[title]   Zemlaro - Hilfe  \r\n"
      "[9000]  Kennwort \xE4ndern \r\n"
      "\r\n"
      "Erste Zeile.\r\n"
      "\r\n"
      "  Einger\xFC" "ckt.\r\n"
      "[12x] no number: text\r\n"
      "[99999999999] too large: text\r\n"
      "\r\n"
      "\r\n"
      "[4294967295] Gr\xF6\xDF" "te\n"
      "[9000] second 9000\n"
      "ignored\n"
      "[1]\n"
      "ohne Titel");
  EXPECT_EQ(file.title, "Zemlaro - Hilfe");
  // Three topics: 9000, 4294967295 and 1. [12x] is not a number and 99999999999 exceeds the 32-bit
  // maximum 4294967295, so both lines stay text of topic 9000.
  ASSERT_EQ(file.topics.size(), 3u);
  const user::HelpTopic& topic = file.topics.at(9000);
  EXPECT_EQ(topic.title, "Kennwort \xE4ndern") << "the first 9000 counts";
  // Blank lines next to the headings are dropped, while the one between text lines and the indent
  // of two spaces are kept.
  EXPECT_EQ(topic.text,
            "Erste Zeile.\n\n  Einger\xFC" "ckt.\n[12x] no number: text\n"
            "[99999999999] too large: text");
  EXPECT_EQ(file.topics.at(4294967295u).title, "Gr\xF6\xDF" "te");
  // The repeated [9000] heading still ends this topic, so "ignored" lands neither here nor in the
  // first 9000.
  EXPECT_EQ(file.topics.at(4294967295u).text, "");
  EXPECT_EQ(file.topics.at(1).title, "");
  EXPECT_EQ(file.topics.at(1).text, "ohne Titel");

  EXPECT_TRUE(user::parse_help_file("").topics.empty());
  // After the first topic heading, a [title] line is ordinary text.
  const user::HelpFile late = user::parse_help_file("[1] Eins\n[title] im Text\n");
  EXPECT_EQ(late.title, "");
  EXPECT_EQ(late.topics.at(1).text, "[title] im Text");
}

TEST(HelpFile, FoundByItsBareNameInTheFirstFolderThatHoldsIt) {
  HelpFolder first, second;
  second.write("ZEMLARO.HLP", "second");
  second.write("other.hlp", "other");
  fs::create_directories(first.path() / "folder.hlp");
  // A folder that does not exist is passed over and the search goes on. The first existing folder
  // holds no matching file yet, so the answers come from the second.
  const std::vector<fs::path> folders{first.path() / "missing", first.path(), second.path()};

  EXPECT_EQ(user::find_help_file(folders, "ZEMLARO.HLP"), second.path() / "ZEMLARO.HLP");
  EXPECT_EQ(user::find_help_file(folders, "zemlaro.hlp"), second.path() / "ZEMLARO.HLP")
      << "names compare without letter case";
  // Now both folders hold a match. Folder order decides, even though the second folder's spelling
  // is the exact one.
  first.write("zemlaro.hlp", "first");
  EXPECT_EQ(user::find_help_file(folders, "ZEMLARO.HLP"), first.path() / "zemlaro.hlp");
  EXPECT_EQ(user::find_help_file(folders, "folder.hlp"), std::nullopt) << "not a file";
  for (const char* name : {"", ".", "..", "../other.hlp", "x/other.hlp", "x\\other.hlp"})
    EXPECT_EQ(user::find_help_file({second.path() / "sub", second.path()}, name), std::nullopt)
        << "'" << name << "' is no bare file name";
  EXPECT_EQ(user::find_help_file({}, "other.hlp"), std::nullopt);

  EXPECT_EQ(user::read_help_file(second.path() / "other.hlp"), "other");
  EXPECT_EQ(user::read_help_file(first.path() / "folder.hlp"), std::nullopt);
  // One byte over the limit: the file is refused whole, not read in part.
  second.write("big.hlp", std::string(user::max_help_file_bytes + 1, 'x'));
  EXPECT_EQ(user::read_help_file(second.path() / "big.hlp"), std::nullopt);
}

TEST_F(DialogTest, WinHelpShowsATopicInOneWindowAndQuitClosesIt) {
  HelpFolder folder;
  folder.write("TEST.HLP", test_help);
  platform().set_help_dirs({folder.path()});
  struct Seen {
    // Each field starts at the opposite of what is expected below, so the checks fail if the
    // dialog procedure never gets to fill it.
    BOOL shown = FALSE, again = FALSE, no_topic = TRUE, missing = TRUE, with_folder = TRUE,
         empty = TRUE, quit = FALSE, quit_again = FALSE;
    std::string caption, title, text, second_title;
    bool active = false, one_window = false, closed = false;
  } seen;
  run(2001, [&](HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    // The name is in lower case while the file is TEST.HLP, so the lookup without letter case is
    // covered through WinHelp too.
    seen.shown = WinHelp(dialog, "test.hlp", HELP_CONTEXT, 7);
    const HWND help = help_window(platform());
    seen.caption = text_of(help);
    seen.title = shown_title(help);
    seen.text = text_of(text_control(help));
    seen.active = GetActiveWindow() == help;
    seen.again = WinHelp(dialog, "TEST.HLP", HELP_CONTEXT, 8);
    seen.one_window = help_window(platform()) == help;
    seen.second_title = shown_title(help);
    seen.no_topic = WinHelp(dialog, "TEST.HLP", HELP_CONTEXT, 9);
    seen.missing = WinHelp(dialog, "MISSING.HLP", HELP_CONTEXT, 7);
    // This path names a file that exists and holds topic 7, so the refusal comes from the folder
    // part of the name.
    seen.with_folder = WinHelp(dialog, (folder.path() / "TEST.HLP").string().c_str(),
                               HELP_CONTEXT, 7);
    seen.empty = WinHelp(dialog, "", HELP_CONTEXT, 7);
    seen.quit = WinHelp(dialog, "TEST.HLP", HELP_QUIT, 0);
    // Both checks count: a window that was merely hidden would still have a valid handle.
    seen.closed = !help_window(platform()) && !IsWindow(help);
    // Nothing is open any more, and quitting still reports success.
    seen.quit_again = WinHelp(dialog, "TEST.HLP", HELP_QUIT, 0);
    EndDialog(dialog, 1);
    return TRUE;
  });
  EXPECT_EQ(seen.shown, TRUE);
  EXPECT_EQ(seen.caption, "Testhilfe");
  EXPECT_EQ(seen.title, "Sieben");
  EXPECT_EQ(seen.text, "Der Text von sieben.");
  EXPECT_TRUE(seen.active) << "the help comes to the front";
  EXPECT_EQ(seen.again, TRUE);
  EXPECT_TRUE(seen.one_window) << "a second request uses the open window";
  EXPECT_EQ(seen.second_title, "Acht");
  EXPECT_EQ(seen.no_topic, FALSE);
  EXPECT_EQ(seen.missing, FALSE);
  EXPECT_EQ(seen.with_folder, FALSE) << "only bare names are looked up";
  EXPECT_EQ(seen.empty, FALSE);
  EXPECT_EQ(seen.quit, TRUE);
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(seen.quit_again, TRUE);
}

TEST_F(DialogTest, TheHelpWindowClosesInEveryWayAndTheDialogGoesOn) {
  HelpFolder folder;
  folder.write("TEST.HLP", test_help);
  // Where the help window's button stands, from a first opening.
  platform().set_help_dirs({folder.path()});
  RECT button{};
  // This run only measures. The click below uses these screen coordinates in a later run, so it
  // relies on the help window opening at the same place again.
  run(2001, [&](HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    WinHelp(dialog, "TEST.HLP", HELP_CONTEXT, 7);
    GetWindowRect(child_with_id(help_window(platform()), 1), &button);
    WinHelp(dialog, "TEST.HLP", HELP_QUIT, 0);
    EndDialog(dialog, 1);
    return TRUE;
  });

  struct Way {
    const char* name;
    std::function<void()> input;
  };
  const Way ways[] = {
      {"Escape", [&] { key(VK_ESCAPE); }},
      {"Alt+F4", [&] { key(VK_F4, KeyModifier::alt); }},
      {"Alt+S", [&] { key('S', KeyModifier::alt, 's'); }},
      {"its button", [&] { click((button.left + button.right) / 2, (button.top + button.bottom) / 2); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // F12 is dispatched to whatever has the focus: the state is taken then.
    bool help_open_after = true;
    HWND active_after;
    HWND dialog_seen;
    // The observer sees F12 whichever window receives it, so the probe also works if the help
    // window is still open.
    platform().user().set_dispatch_observer([&](const MSG& m) {
      if (m.message == WM_KEYDOWN && m.wParam == VK_F12) {
        help_open_after = help_window(platform()) != HWND();
        active_after = GetActiveWindow();
      }
    });
    // The order matters: the first input closes the help, F12 records the state, and the last
    // Escape ends the dialog. In the Escape case, the first one must be used up by the help
    // window.
    way.input();
    key(VK_F12);
    key(VK_ESCAPE);  // now the dialog's: Cancel
    const std::int16_t result = run(2001, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
      // Help is asked for once the dialog shows, as F1 asks for it.
      if (message == WM_INITDIALOG) {
        dialog_seen = dialog;
        // The test relies on this posted message being handled before the waiting keys; otherwise
        // the first of them would reach the dialog instead of the help.
        PostMessage(dialog, WM_USER, 0, 0);
        return TRUE;
      }
      if (message == WM_USER) WinHelp(dialog, "TEST.HLP", HELP_CONTEXT, 7);
      if (message == WM_COMMAND && (wParam == WPARAM(IDOK) || wParam == WPARAM(IDCANCEL))) {
        // The command id becomes the dialog's result, so IDCANCEL shows that the last Escape
        // arrived at the dialog.
        EndDialog(dialog, std::int16_t(wParam));
        return TRUE;
      }
      return FALSE;
    });
    // The observer holds references to this iteration's locals, so it must be removed before they
    // go out of scope.
    platform().user().set_dispatch_observer(nullptr);
    EXPECT_FALSE(help_open_after);
    EXPECT_EQ(active_after, dialog_seen) << "the dialog is active again";
    EXPECT_EQ(result, IDCANCEL) << "the dialog went on: no WM_QUIT ended its loop";
  }
}

TEST_F(DialogTest, ALongTopicFitsTheScreenAndScrollsWithTheKeys) {
  HelpFolder folder;
  // 200 lines are far taller than the 480 pixels checked below, so the text has to scroll.
  std::string long_topic = "[5] Lang\n";
  for (int i = 1; i <= 200; ++i) long_topic += "Zeile " + std::to_string(i) + "\n";
  folder.write("LONG.HLP", long_topic);
  platform().set_help_dirs({folder.path()});
  RECT window{};
  std::vector<int> text_tops;  // relative to the pane, after each probe
  platform().user().set_dispatch_observer([&](const MSG& m) {
    if (m.message != WM_KEYDOWN || m.wParam != VK_F12) return;
    const HWND help = help_window(platform());
    RECT pane, text;
    GetWindowRect(child_with_id(help, 4), &pane);
    GetWindowRect(text_control(help), &text);
    // Scrolling moves the text control inside the pane, so this value falls as the text scrolls
    // down. With the pane at 50, a text top of 50 gives 0 and one of 37 gives -13.
    text_tops.push_back(text.top - pane.top);
    GetWindowRect(help, &window);
  });
  // An F12 follows each scroll key, giving the readings 0 start, 1 Down, 2 End, 3 Page Down, 4 Up,
  // 5 Home, 6 Up again.
  for (WORD k : {VK_F12, VK_DOWN, VK_F12, VK_END, VK_F12, VK_NEXT, VK_F12, VK_UP, VK_F12,
                 VK_HOME, VK_F12, VK_UP, VK_F12})
    key(k);
  // The first Escape closes the help window, the second cancels the dialog and lets run return.
  key(VK_ESCAPE);
  key(VK_ESCAPE);
  run(2001, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
      PostMessage(dialog, WM_USER, 0, 0);
      return TRUE;
    }
    if (message == WM_USER) WinHelp(dialog, "LONG.HLP", HELP_CONTEXT, 5);
    if (message == WM_COMMAND && wParam == WPARAM(IDCANCEL)) EndDialog(dialog, 0);
    return FALSE;
  });
  EXPECT_GE(window.top, 0);
  EXPECT_LE(window.bottom, 480) << "the window fits the screen";
  // This has to be an ASSERT, because the lines below index into the vector.
  ASSERT_EQ(text_tops.size(), 7u);
  const int start = text_tops[0];
  EXPECT_LT(text_tops[1], start) << "Down moves the text up";
  EXPECT_LT(text_tops[2], text_tops[1]) << "End shows the last line";
  EXPECT_EQ(text_tops[3], text_tops[2]) << "not beyond the end";
  EXPECT_GT(text_tops[4], text_tops[3]) << "Up";
  EXPECT_EQ(text_tops[5], start) << "Home";
  EXPECT_EQ(text_tops[6], start) << "not above the start";
}
