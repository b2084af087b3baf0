/*
 * Runs a platform over a headless screen and turns the messages its windows get into a list that a
 * test can compare with a table. pump and run_until take messages from the queue and note the one
 * they dispatch; record_procedure checks each call against that note to tell posted from sent,
 * then appends it to the list. A window procedure gets no fixture argument, so it finds the list
 * through a static pointer that the constructors set and the destructor clears, which allows one
 * live fixture at a time. Reading the list with take_seen or take_seen_of also removes what was
 * read.
 */
#include "tests/user/user_fixture.h"

#include <algorithm>

namespace user_test {

UserTest* UserTest::current_ = nullptr;

// std::dec at the end puts the stream back, so that numbers printed later in the same failure text
// are not in hex.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "{0x" << std::hex << seen.message << (seen.how == How::sent ? " sent" : " posted")
             << " wParam 0x" << seen.wParam << " lParam 0x" << seen.lParam << " hwnd 0x"
             << seen.hwnd.value() << std::dec << "}";
}

std::ostream& operator<<(std::ostream& out, const Expected& expected) {
  out << "{0x" << std::hex << expected.message << (expected.how == How::sent ? " sent" : " posted");
  if (expected.wParam) out << " wParam 0x" << *expected.wParam;
  return out << std::dec << "}";
}

// The window and lParam take no part. A test that cares which window got a message filters with
// take_seen(hwnd) first.
bool operator==(const Seen& seen, const Expected& expected) {
  return seen.message == expected.message && seen.how == expected.how &&
         (!expected.wParam || *expected.wParam == seen.wParam);
}

// Members are built in the order of their declaration: the folder, then the backend, then the
// platform that uses both. The screen starts as 200 * 150 = 30000 pixels of one colour.
UserTest::UserTest(std::vector<host::TimedInput> script)
    : backend_(screen,
               std::vector<std::uint32_t>(static_cast<std::size_t>(screen.width) * screen.height,
                                          desktop_pixel),
               0, std::move(script)),
      platform_(backend_, {windows_dir_.path()}) {
  current_ = this;
}

UserTest::UserTest(std::vector<std::uint32_t> desktop, bool repaint_desktop)
    : backend_(screen, std::move(desktop), 0, {}),
      platform_(backend_, {windows_dir_.path(), {}, repaint_desktop}) {
  current_ = this;
}

// This runs before the members go. A procedure called while platform_ is destroyed finds null and
// goes straight to DefWindowProc, because seen_ and answer_ are already gone by then.
UserTest::~UserTest() { current_ = nullptr; }

win::LRESULT UserTest::record_procedure(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                          win::LPARAM lParam) {
  UserTest* self = current_;
  if (self != nullptr) {
    How how = How::sent;
    // The note serves for one call. If the handler sends its own window the same message again,
    // that inner call finds the note cleared and counts as sent.
    if (self->dispatching_ && self->dispatching_->hwnd == hwnd &&
        self->dispatching_->message == message) {
      how = How::posted;
      self->dispatching_.reset();
    }
    // Recorded before the answer runs, so messages that the answer itself causes stand after this
    // one in the list.
    self->seen_.push_back({hwnd, message, how, wParam, lParam});
    if (self->answer_) {
      if (const auto answer = self->answer_(hwnd, message, wParam, lParam)) return *answer;
    }
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void UserTest::register_class(const char* name, win::UINT style, win::HCURSOR cursor,
                              win::HBRUSH background) {
  win::WNDCLASS wc;
  wc.style = style;
  wc.lpfnWndProc = &UserTest::record_procedure;
  wc.cbWndExtra = 8;
  wc.hInstance = win::HINSTANCE(1);
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  ASSERT_NE(win::RegisterClass(&wc), 0);
}

// The rectangle gives edges, while CreateWindowEx takes a size: {10, 20, 110, 120} becomes 100 by
// 100 at (10, 20).
win::HWND UserTest::create(const char* class_name, win::DWORD style, win::RECT rect,
                           win::HWND parent, win::DWORD ex_style, win::WORD id) {
  return win::CreateWindowEx(ex_style, class_name, "", style, rect.left, rect.top,
                             static_cast<std::int16_t>(rect.right - rect.left),
                             static_cast<std::int16_t>(rect.bottom - rect.top), parent,
                             win::HMENU(id), win::HINSTANCE(1), 0);
}

void UserTest::pump() {
  win::MSG m;
  // A bound keeps a fault in the platform from hanging the test.
  for (int i = 0; i < 10000 && win::PeekMessage(&m, {}, 0, 0, win::PM_REMOVE); ++i) {
    win::TranslateMessage(&m);
    dispatching_ = m;
    win::DispatchMessage(&m);
    // Cleared even when no recording procedure took the message; a left-over note would make a
    // later sent message of the same number look posted.
    dispatching_.reset();
  }
}

void UserTest::run_until(const std::function<bool()>& done) {
  win::MSG m;
  for (int i = 0; i < 100000 && !done(); ++i) {
    // GetMessage gives false for WM_QUIT, and the run then ends without asking `done` again.
    if (!win::GetMessage(&m, {}, 0, 0)) return;
    win::TranslateMessage(&m);
    dispatching_ = m;
    win::DispatchMessage(&m);
    dispatching_.reset();
  }
  ASSERT_TRUE(done()) << "the condition never held";
}

std::vector<Seen> UserTest::take_seen(win::HWND hwnd) {
  std::vector<Seen> taken;
  std::vector<Seen> kept;
  for (const Seen& s : seen_) (!hwnd || s.hwnd == hwnd ? taken : kept).push_back(s);
  seen_ = std::move(kept);
  return taken;
}

// Messages of that window with other numbers are dropped too, since take_seen has already removed
// them from the list.
std::vector<Seen> UserTest::take_seen_of(std::initializer_list<win::UINT> messages,
                                         win::HWND hwnd) {
  std::vector<Seen> taken;
  for (const Seen& s : take_seen(hwnd)) {
    if (std::ranges::find(messages, s.message) != messages.end()) taken.push_back(s);
  }
  return taken;
}

// Compares by position up to the longer length, so one missing message also shows every later one
// as shifted. The failures do not stop the test.
void expect_sequence(const std::vector<Seen>& seen, const std::vector<Expected>& expected) {
  const std::size_t n = std::max(seen.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i >= seen.size()) {
      ADD_FAILURE() << "message " << i << ": expected " << expected[i] << ", nothing came";
    } else if (i >= expected.size()) {
      ADD_FAILURE() << "message " << i << ": unexpected " << seen[i];
    } else if (!(seen[i] == expected[i])) {
      ADD_FAILURE() << "message " << i << ": expected " << expected[i] << ", got " << seen[i];
    }
  }
}

win::InputEvent key_down(win::WORD vk, char character, win::KeyModifier modifiers) {
  win::InputEvent e;
  e.kind = win::InputEvent::Kind::key_down;
  e.virtual_key = vk;
  // Through an unsigned byte, so that a character above 0x7F does not turn negative.
  e.character = static_cast<std::uint8_t>(character);
  e.modifiers = modifiers;
  return e;
}

win::InputEvent key_up(win::WORD vk, win::KeyModifier modifiers) {
  win::InputEvent e;
  e.kind = win::InputEvent::Kind::key_up;
  e.virtual_key = vk;
  e.modifiers = modifiers;
  return e;
}

win::InputEvent mouse_move(int x, int y) {
  win::InputEvent e;
  e.kind = win::InputEvent::Kind::mouse_move;
  e.x = x;
  e.y = y;
  return e;
}

win::InputEvent button(bool down, int x, int y, win::MouseButton which) {
  win::InputEvent e;
  e.kind = down ? win::InputEvent::Kind::button_down : win::InputEvent::Kind::button_up;
  e.button = which;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace user_test
