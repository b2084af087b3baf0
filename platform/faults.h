// Fault injection: makes a named service fail on its next calls, so that tests can
// reach the failure paths that the program relies on.
//
// Contract: the services below check `should_fail` at entry and fail exactly as they
// would in Windows (a null handle, 0, FALSE) without side effects. Only tests arm
// faults; a normal run never does.
#pragma once

#include <array>
#include <cstddef>

namespace win {

enum class Service : std::size_t {
  SetTimer,
  GetDC,
  MakeProcInstance,
  RegisterClass,
  CreateWindowEx,
  RegisterWindowMessage,
  SetWindowsHook,
  DialogBox,
  MessageBox,
  ProfileWrite,
  CreatePen,
  CreateSolidBrush,
  CreateBrushIndirect,
  count_
};

class Faults {
 public:
  // The next `calls` calls of `service` fail.
  void fail_next(Service service, int calls = 1) { pending_[index(service)] += calls; }
  void clear() { pending_.fill(0); }
  // Used by the services: true, and one fewer pending, when this call must fail.
  bool should_fail(Service service) {
    int& left = pending_[index(service)];
    if (left <= 0) return false;
    --left;
    return true;
  }

 private:
  static constexpr std::size_t index(Service s) { return static_cast<std::size_t>(s); }
  std::array<int, static_cast<std::size_t>(Service::count_)> pending_{};
};

}  // namespace win
