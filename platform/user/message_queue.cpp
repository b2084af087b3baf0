// The task's message queue: posting, sending, dispatching, WM_QUIT, registered
// message numbers and the translation of keys into characters.
#include <new>
#include <stdexcept>
#include <string>

#include "platform/kernel/ansi.h"
#include "platform/user/resource_fault.h"
#include "platform/user/user.h"

namespace win::user {

bool MessageFilter::accepts(const MSG& message) const {
  if (first == 0 && last == 0) return true;
  return message.message >= first && message.message <= last;
}

bool MessageFilter::accepts_window(HWND hwnd, const User& user) const {
  // A window filter takes the messages of the window and of its children, and none
  // of those posted to the task without a window.
  return !window || user.is_within(hwnd, window);
}

LRESULT User::send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Window* w = window(hwnd);
  if (w == nullptr) return 0;
  return w->procedure(hwnd, message, wParam, lParam);
}

BOOL User::post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && window(hwnd) == nullptr) return FALSE;
  posted_.push_back(make_message(hwnd, message, wParam, lParam));
  return TRUE;
}

void User::post_quit(std::int16_t exit_code) { quit_code_ = exit_code; }

UINT User::register_window_message(LPCSTR name) {
  if (faults_.should_fail(Service::RegisterWindowMessage)) return 0;
  if (name == nullptr || *name == '\0') return 0;
  std::string key(name);
  for (char& c : key) c = ansi::to_upper(c);
  if (const auto found = registered_messages_.find(key); found != registered_messages_.end()) {
    return found->second;
  }
  // Registered numbers share 0xC000..0xFFFF, as the atoms they are in Windows.
  if (next_registered_message_ == 0) return 0;
  const UINT number = next_registered_message_;
  next_registered_message_ = number == 0xFFFF ? 0 : static_cast<UINT>(number + 1);
  registered_messages_.emplace(std::move(key), number);
  return number;
}

LONG User::dispatch(const MSG& message) {
  try {
    return dispatch_to_procedure(message);
  } catch (const std::bad_alloc& failure) {
    drop_failed(message, failure);
  } catch (const std::runtime_error& failure) {
    drop_failed(message, failure);
  }
  return 0;
}

void User::drop_failed(const MSG& message, const std::exception& failure) {
  resource_faults_.report("handling a message", failure);
  // The update region that the failed paint left would make WM_PAINT again at once.
  if (message.message == WM_PAINT && window(message.hwnd) != nullptr) {
    ValidateRect(message.hwnd, nullptr);
  }
}

LONG User::dispatch_to_procedure(const MSG& message) {
  LONG result = 0;
  if (message.message == WM_TIMER && message.lParam != 0) {
    // A timer with a procedure calls it instead of the window procedure.
    for (const Timer& t : timers_) {
      if (t.window == message.hwnd && t.id == message.wParam && t.procedure != nullptr) {
        const TIMERPROC procedure = t.procedure;
        procedure(message.hwnd, WM_TIMER, message.wParam, backend_.now_ms());
        break;
      }
    }
  } else if (window(message.hwnd) != nullptr) {
    result = send(message.hwnd, message.message, message.wParam, message.lParam);
  }
  if (dispatch_observer_) dispatch_observer_(message);
  return result;
}

BOOL User::translate(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return FALSE;
  if (!pending_character_) return FALSE;
  const PendingCharacter pending = *pending_character_;
  if (pending.virtual_key != message.wParam || pending.time != message.time ||
      pending.hwnd != message.hwnd) {
    return FALSE;
  }
  pending_character_.reset();
  const UINT char_message = message.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  post(message.hwnd, char_message, static_cast<BYTE>(pending.character), message.lParam);
  return TRUE;
}

}  // namespace win::user
