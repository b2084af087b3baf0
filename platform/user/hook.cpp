// Message-filter hooks: the WH_MSGFILTER chain that modal loops call before they
// handle a message.
//
// SetWindowsHook puts a procedure at the head of the chain and returns the one it
// displaced, which the procedure keeps and hands to DefHookProc to pass a call on.
#include <algorithm>

#include "platform/user/scoped_far_pointer.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

HOOKPROC User::set_windows_hook(std::int16_t kind, HOOKPROC procedure) {
  if (kind != WH_MSGFILTER) unsupported("SetWindowsHook of a kind other than WH_MSGFILTER");
  // A failed installation returns null and installs nothing; the program can only
  // carry on without its hook.
  if (faults_.should_fail(Service::SetWindowsHook) || procedure == nullptr) return nullptr;
  const HOOKPROC previous = hooks_.empty() ? nullptr : hooks_.front();
  hooks_.insert(hooks_.begin(), procedure);
  return previous;
}

BOOL User::unhook_windows_hook(std::int16_t kind, HOOKPROC procedure) {
  if (kind != WH_MSGFILTER) return FALSE;
  const auto found = std::find(hooks_.begin(), hooks_.end(), procedure);
  if (found == hooks_.end()) return FALSE;
  hooks_.erase(found);
  return TRUE;
}

LRESULT User::default_hook_procedure(std::int16_t code, WPARAM wParam, LPARAM lParam,
                                     HOOKPROC* next) {
  // The next procedure is called only while it is still installed: one that was
  // unhooked meanwhile may be freed already.
  if (next == nullptr || *next == nullptr) return 0;
  if (std::find(hooks_.begin(), hooks_.end(), *next) == hooks_.end()) return 0;
  return (*next)(code, wParam, lParam);
}

bool User::call_message_filter(std::int16_t code, MSG& message) {
  if (hooks_.empty()) return false;
  const HOOKPROC head = hooks_.front();
  const ScopedFarPointer pointer(&message);
  return head(code, 0, pointer.token()) != 0;
}

}  // namespace win::user
