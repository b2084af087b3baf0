// Message-filter hooks and far pointers of the native build.
//
// Checklist: SetWindowsHook(WH_MSGFILTER) installs a Win32 WH_MSGFILTER hook on the
// saver's thread, which hands the saver's hook procedure the filtered message as a
// 16-bit MSG behind a far pointer; DefHookProc passes the Win32 original on. One hook
// procedure at a time. Far pointers are tokens for the time of the call that carries
// them, as on the platform: an x64 pointer does not fit a 32-bit LPARAM. Does not offer
// other hook kinds.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win32/handles.h"

namespace win32 {

namespace {

struct Hook {
  win::HOOKPROC procedure = nullptr;
  HHOOK handle = nullptr;
};

thread_local Hook hook;

struct HookCall {
  int code;
  WPARAM wParam;
  LPARAM lParam;
};

thread_local std::vector<HookCall> hook_calls;
thread_local std::vector<const void*> far_pointers = {nullptr};  // index: token

LRESULT CALLBACK message_filter(int code, WPARAM wParam, LPARAM lParam) {
  const auto* native_message = reinterpret_cast<const ::MSG*>(lParam);
  if (hook.procedure == nullptr || code < 0 || native_message == nullptr) {
    return CallNextHookEx(hook.handle, code, wParam, lParam);
  }
  win::MSG m;
  m.hwnd = wrap(native_message->hwnd);
  m.message = static_cast<win::UINT>(native_message->message);
  m.wParam = static_cast<win::WPARAM>(native_message->wParam);
  m.lParam = static_cast<win::LPARAM>(native_message->lParam);
  m.time = native_message->time;
  m.pt = win::POINT{static_cast<std::int16_t>(native_message->pt.x),
                    static_cast<std::int16_t>(native_message->pt.y)};
  hook_calls.push_back({code, wParam, lParam});
  const win::LPARAM token = win::MakeFarPointer(&m);
  const win::LRESULT result = hook.procedure(static_cast<std::int16_t>(code), 0, token);
  win::ReleaseFarPointer(token);
  hook_calls.pop_back();
  return result;
}

}  // namespace

}  // namespace win32

namespace win {

HOOKPROC SetWindowsHook(std::int16_t hookKind, HOOKPROC procedure) {
  if (hookKind != WH_MSGFILTER) {
    std::fprintf(stderr, "spiegelflug: only WH_MSGFILTER hooks are supported\n");
    std::abort();
  }
  if (win32::hook.procedure != nullptr) {
    std::fprintf(stderr, "spiegelflug: a second message-filter hook is not supported\n");
    std::abort();
  }
  win32::hook.handle = SetWindowsHookExA(WH_MSGFILTER, win32::message_filter, nullptr,
                                         GetCurrentThreadId());
  if (win32::hook.handle == nullptr) return nullptr;
  win32::hook.procedure = procedure;
  // No hook of this program was installed before it.
  return nullptr;
}

BOOL UnhookWindowsHook(std::int16_t hookKind, HOOKPROC procedure) {
  if (hookKind != WH_MSGFILTER || procedure != win32::hook.procedure ||
      win32::hook.handle == nullptr) {
    return FALSE;
  }
  const BOOL removed = UnhookWindowsHookEx(win32::hook.handle) ? TRUE : FALSE;
  win32::hook = {};
  return removed;
}

LRESULT DefHookProc(std::int16_t code, WPARAM /*wParam*/, LPARAM /*lParam*/,
                    HOOKPROC* /*nextHook*/) {
  if (win32::hook_calls.empty()) return 0;
  const win32::HookCall& call = win32::hook_calls.back();
  return static_cast<LRESULT>(
      CallNextHookEx(win32::hook.handle, code, call.wParam, call.lParam));
}

LPARAM MakeFarPointer(const void* pointer) {
  auto& table = win32::far_pointers;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table[i] == nullptr) {
      table[i] = pointer;
      return static_cast<LPARAM>(i);
    }
  }
  table.push_back(pointer);
  return static_cast<LPARAM>(table.size() - 1);
}

void ReleaseFarPointer(LPARAM token) {
  auto& table = win32::far_pointers;
  if (token > 0 && static_cast<std::size_t>(token) < table.size()) table[static_cast<std::size_t>(token)] = nullptr;
}

void* FarPointer(LPARAM token) {
  const auto& table = win32::far_pointers;
  if (token <= 0 || static_cast<std::size_t>(token) >= table.size()) return nullptr;
  return const_cast<void*>(table[static_cast<std::size_t>(token)]);
}

}  // namespace win
