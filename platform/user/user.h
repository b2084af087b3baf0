// USER state: window classes, windows and their z-order, the message queue, timers,
// input, cursor, focus and activation, hooks.
//
// Contract: owned by win::Platform. The win.h functions reach it only in their bridges
// (win_window.cpp, win_message.cpp, win_dialog.cpp, through user/current.h); everything
// else gets it from its owner, or from the window it serves. Draws only through gdi.
// The methods are grouped by the file that defines them. The dialog manager's
// files build on the internal API in the "For the dialog manager" section; tests use
// the "Inspection" section. Nothing here reads the wall clock: time is
// backend.now_ms(). Nothing blocks except GetMessage, which blocks in backend.wait_input.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/faults.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/handle_table.h"
#include "platform/gdi/region.h"
#include "platform/kernel/kernel.h"
#include "platform/user/resource_fault.h"
#include "platform/user/window.h"
#include "platform/win.h"

namespace win::user {

class User;
class DialogManager;

// Which messages a GetMessage or PeekMessage call accepts.
struct MessageFilter {
  HWND window;  // null: every window of the task
  UINT first = 0;
  UINT last = 0;  // first == last == 0: every message
  bool accepts(const MSG& message) const;
  bool accepts_window(HWND hwnd, const User& user) const;
};

// One system timer, as SetTimer made it.
struct Timer {
  HWND window;
  UINT id = 0;
  std::uint32_t interval_ms = 1;
  TIMERPROC procedure = nullptr;
  std::uint64_t start_ms = 0;  // backend clock when set
  std::uint64_t due_ms = 0;    // the next multiple of the interval after start
};

class User {
 public:
  User(Backend& backend, Faults& faults, kernel::Kernel& kernel, gdi::Gdi& gdi);
  ~User();
  User(const User&) = delete;
  User& operator=(const User&) = delete;

  // Registers the system's window classes (static, edit, button, the dialog class).
  // Called once by Platform after every layer exists. (user/system_classes.cpp)
  void install_system_classes();
  // The dialog manager: dialogs, controls and menus of this platform (dialog_manager.h);
  // made by install_system_classes.
  DialogManager& dialogs() { return *dialog_manager_; }
  ResourceFaultReporter& resource_faults() { return resource_faults_; }

  // --- For Platform::set_tick_observer and tests
  // Called after every DispatchMessage returns, with the message dispatched.
  void set_dispatch_observer(std::function<void(const MSG&)> observer);

  // --- Inspection, for tests
  // Top-level windows in z-order, topmost first (hidden ones included).
  std::vector<HWND> top_level_windows() const;
  // Children of `parent` in z-order, topmost first.
  std::vector<HWND> child_windows(HWND parent) const;
  std::vector<Timer> timers() const;
  HWND focus() const { return focus_; }
  HWND active_window() const { return active_; }
  HWND capture() const { return capture_; }
  std::int16_t cursor_show_count() const { return cursor_count_; }
  // The system cursors are their resource numbers: 32512 the arrow, 32513 the I-beam;
  // CursorState::shape carries the same values to the host.
  HCURSOR cursor_shape() const { return cursor_shape_; }
  POINT cursor_position() const { return cursor_pos_; }
  std::size_t posted_message_count() const { return posted_.size(); }
  std::size_t hook_count() const { return hooks_.size(); }
  // The area that still has to be painted, screen pixels.
  gdi::Region update_region(HWND hwnd) const;

  // --- For the dialog manager and the other files of user/
  Window* window(HWND hwnd);
  const Window* window(HWND hwnd) const;
  const WindowClass* window_class(std::string_view name) const;
  LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Runs the WH_MSGFILTER chain for a message of a modal loop; lParam of the hook call
  // is a far-pointer token to `message`, released after. True when the hook took the
  // message and the loop must drop it.
  bool call_message_filter(std::int16_t code, MSG& message);
  // The client area and the whole window, screen pixels.
  RECT client_rect_on_screen(HWND hwnd) const;
  // What a DC may draw on: the window's area (client area or whole window) minus what
  // covers it, screen pixels.
  enum class Area { client, whole_window };
  gdi::Region visible_region(HWND hwnd, Area area) const;
  // A DC for the whole window (the frame painters' WM_NCPAINT), clipped to its visible
  // region; close it with gdi().close_dc. Null when the DC table is full.
  HDC open_window_dc(HWND hwnd);
  bool is_active(HWND top_level) const { return active_ == top_level; }
  HWND top_level_of(HWND hwnd) const;
  // True when `hwnd` is `ancestor` or lies inside it (a child, grandchild, ...).
  bool is_within(HWND hwnd, HWND ancestor) const;
  // Visible itself and all its ancestors.
  bool is_shown(HWND hwnd) const;
  // Enabled itself and all its ancestors: what may get input.
  bool accepts_input(HWND hwnd) const;
  gdi::Gdi& gdi() { return gdi_; }
  kernel::Kernel& kernel() { return kernel_; }
  Faults& faults() { return faults_; }
  Backend& backend() { return backend_; }

  // --- window_class.cpp
  ATOM register_class(const WNDCLASS& wc);

  // --- window.cpp
  HWND create_window(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style,
                     std::int16_t x, std::int16_t y, std::int16_t width,
                     std::int16_t height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPARAM create_params);
  BOOL destroy_window(HWND hwnd);
  LONG get_window_long(HWND hwnd, std::int16_t index) const;
  LONG set_window_long(HWND hwnd, std::int16_t index, LONG value);
  WORD get_window_word(HWND hwnd, std::int16_t index) const;

  // --- window_pos.cpp
  BOOL show_window(HWND hwnd, std::int16_t command);
  void move_window(HWND hwnd, std::int16_t x, std::int16_t y, std::int16_t width,
                   std::int16_t height, bool repaint);
  BOOL enable_window(HWND hwnd, bool enable);
  HWND window_from_point(POINT screen) const;
  // The window that mouse input at `screen` goes to: as window_from_point, but a child
  // that answers WM_NCHITTEST with HTTRANSPARENT (a group box) lets the point through
  // to the siblings below it, as in Windows.
  HWND mouse_window_at(POINT screen);

  // --- z_order.cpp
  // Puts a top-level window at the top of its band (the topmost band for
  // WS_EX_TOPMOST and for windows owned by a topmost window), with the windows it
  // owns above it.
  void bring_to_top(HWND hwnd);
  bool in_topmost_band(const Window& w) const;
  // Every window in painting order: top-level windows bottom to top would be drawing
  // order; this is the search order, topmost first, each window before its children.
  std::vector<HWND> windows_top_down() const;
  // The first window of that order for which `pick` is true, or null; it makes no list.
  template <class Pick>
  HWND find_top_down(const Pick& pick) const {
    for (HWND top : top_levels_)
      if (const HWND found = find_in_tree(top, pick)) return found;
    return {};
  }

  // --- visible_region.cpp
  // Marks `area` (screen pixels) for repainting, with erase, in every shown window
  // whose visible part it touches, and paints the desktop's picture where no window
  // lies: what a hidden, moved or destroyed window uncovered.
  void expose(const gdi::Region& area);

  // --- paint.cpp
  void invalidate(HWND hwnd, const gdi::Region& area_on_screen, bool erase);
  void validate(HWND hwnd, const gdi::Region* area_on_screen);
  HDC get_dc(HWND hwnd);
  std::int16_t release_dc(HWND hwnd, HDC dc);
  HDC begin_paint(HWND hwnd, PAINTSTRUCT& paint);
  void end_paint(HWND hwnd, const PAINTSTRUCT& paint);
  void update_window(HWND hwnd);
  bool needs_paint(const Window& w) const;

  // --- message_queue.cpp
  BOOL post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void post_quit(std::int16_t exit_code);
  UINT register_window_message(LPCSTR name);
  LONG dispatch(const MSG& message);
  BOOL translate(const MSG& message);

  // --- get_message.cpp
  BOOL get_message(MSG& out, const MessageFilter& filter);
  BOOL peek_message(MSG& out, const MessageFilter& filter, bool remove);

  // --- timer.cpp
  UINT set_timer(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC procedure);
  BOOL kill_timer(HWND hwnd, UINT id);
  void kill_timers_of(HWND hwnd);

  // --- input.cpp
  std::int16_t key_state(std::int16_t virtual_key) const;

  // --- cursor.cpp
  std::int16_t show_cursor(bool show);
  HCURSOR set_cursor(HCURSOR cursor);
  HCURSOR load_cursor(HINSTANCE instance, LPCSTR name) const;
  void set_cursor_pos(std::int16_t x, std::int16_t y);
  HWND set_capture(HWND hwnd);
  void release_capture();

  // --- focus_activation.cpp
  HWND set_focus(HWND hwnd);
  // Makes `hwnd` (a top-level window, or null) the active window. False when the
  // active window refused to give up activation (WM_NCACTIVATE answered FALSE) and
  // the refusal counts; a window that hides or goes away cannot refuse.
  enum class Refusal { respected, overridden };
  bool activate(HWND hwnd, WPARAM how, Refusal refusal = Refusal::respected);
  // A window is going away or hiding: activation passes to its owner or to the next
  // shown top-level window, and the focus leaves it.
  void pass_activation_from(HWND hwnd);

  // --- defwindow.cpp
  LRESULT default_window_procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // --- hook.cpp
  HOOKPROC set_windows_hook(std::int16_t kind, HOOKPROC procedure);
  BOOL unhook_windows_hook(std::int16_t kind, HOOKPROC procedure);
  LRESULT default_hook_procedure(std::int16_t code, WPARAM wParam, LPARAM lParam,
                                 HOOKPROC* next);

  // --- metrics.cpp
  std::int16_t system_metric(std::int16_t index) const;

 private:
  // z_order.cpp
  template <class Pick>
  HWND find_in_tree(HWND hwnd, const Pick& pick) const {
    if (pick(hwnd)) return hwnd;
    for (HWND child : window(hwnd)->children)
      if (const HWND found = find_in_tree(child, pick)) return found;
    return {};
  }
  // get_message.cpp
  bool take_message(MSG& out, const MessageFilter& filter, bool remove);
  std::optional<std::uint32_t> next_deadline(const MessageFilter& filter) const;
  void present_and_update_cursor();
  void poll_input();
  // One look for a message, and the wait when there is none: true when `out` holds one.
  bool take_or_wait(MSG& out, const MessageFilter& filter);
  // After a resource fault in take_or_wait: says so and waits a moment.
  void pause_after_fault(const std::exception& failure);
  // message_queue.cpp
  LONG dispatch_to_procedure(const MSG& message);
  // A message whose handling ran out of a resource is dropped: says so, and validates a
  // window whose paint failed.
  void drop_failed(const MSG& message, const std::exception& failure);
  // input.cpp
  void queue_input(const InputEvent& event);
  bool take_input(MSG& out, const MessageFilter& filter, bool remove);
  // What became of the queued event at the head: a message, nothing the filter takes
  // (it stays), or nothing at all (it is gone, or must be looked at again).
  enum class InputTaking { taken, refused, dropped };
  struct QueuedInput;
  InputTaking take_close_request(const QueuedInput& q, MSG& out, const MessageFilter& filter,
                                 bool remove);
  InputTaking take_key(const QueuedInput& q, MSG& out, const MessageFilter& filter, bool remove);
  InputTaking take_mouse(const QueuedInput& q, MSG& out, const MessageFilter& filter, bool remove);
  void check_cursor_window();
  // timer.cpp
  bool take_timer(MSG& out, const MessageFilter& filter, bool remove);
  // paint.cpp
  bool take_paint(MSG& out, const MessageFilter& filter);
  // window.cpp
  void destroy_tree(HWND hwnd);
  void unlink(HWND hwnd);
  // cursor.cpp
  CursorState cursor_state() const;

  MSG make_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const;

  Backend& backend_;
  Faults& faults_;
  kernel::Kernel& kernel_;
  gdi::Gdi& gdi_;

  std::deque<WindowClass> classes_;  // a deque, so that Window::window_class stays valid
  gdi::HandleTable<std::unique_ptr<Window>> windows_;
  std::vector<HWND> top_levels_;  // z-order, topmost first

  std::deque<MSG> posted_;
  std::optional<std::int16_t> quit_code_;
  std::map<std::string, UINT> registered_messages_;  // by upper-cased name
  UINT next_registered_message_ = 0xC000;
  std::function<void(const MSG&)> dispatch_observer_;
  ResourceFaultReporter resource_faults_;
  std::unique_ptr<DialogManager> dialog_manager_;

  std::vector<Timer> timers_;

  // Input that came from the backend (or from SetCursorPos) and is not a message yet.
  struct QueuedInput {
    InputEvent event;
    std::uint32_t time_ms = 0;
  };
  std::deque<QueuedInput> input_;
  POINT last_mouse_message_pos_;  // where the last mouse message said the cursor was
  struct Click {
    MouseButton button = MouseButton::left;
    HWND window;
    POINT pos;
    std::uint32_t time_ms = 0;
  };
  std::optional<Click> last_click_;  // the last button press that can start a double-click
  WPARAM buttons_down_ = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
  std::array<bool, 256> keys_down_{};
  KeyModifier modifiers_ = KeyModifier::none;
  // The character of the last key-down handed out, until TranslateMessage uses it. Only
  // that one is kept: typed text is never stored beyond the message that carries it.
  struct PendingCharacter {
    WPARAM virtual_key = 0;
    DWORD time = 0;
    HWND hwnd;
    char character = 0;
  };
  std::optional<PendingCharacter> pending_character_;

  HWND focus_;
  HWND active_;
  HWND capture_;
  bool task_active_ = false;  // WM_ACTIVATEAPP(TRUE) was sent and not yet taken back

  std::int16_t cursor_count_ = 0;
  HCURSOR cursor_shape_{arrow_cursor_shape};  // the arrow, as the desktop shows it
  // A window appeared or went away: the window now under the cursor gets a
  // WM_SETCURSOR before the next input, so that its cursor shows without a move.
  bool cursor_check_pending_ = false;
  POINT cursor_pos_;
  std::optional<CursorState> shown_cursor_;  // what the backend was last told

  std::vector<HOOKPROC> hooks_;  // WH_MSGFILTER chain, most recent first
};

}  // namespace win::user
