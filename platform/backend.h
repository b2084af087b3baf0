// The narrow interface between the platform and the host that shows it.
//
// Contract: the host implements Backend (headless: virtual clock, scripted input, no
// display; live: X11, Wayland or SDL2). The platform calls it from its one thread only,
// from inside GetMessage and the cursor services; the backend never calls into the
// platform or the program, except the ScreenStorage it was handed, and that only from
// inside the calls the platform makes to it. The platform never includes SDL or any host
// header; the host never reaches into platform internals except through
// platform/platform.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/windows_1252.h"

namespace win {

struct ScreenSize {
  int width = 640;
  int height = 480;
};

// A view of the screen framebuffer: 32-bit 0x00RRGGBB pixels, row after row.
struct PixelView {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels from one row to the next
};

// A rectangle of screen pixels, right and bottom exclusive.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A rectangle of screen pixels set to one pixel value (0x00RRGGBB).
struct SolidFill {
  PixelRect rect;
  std::uint32_t pixel = 0;
  friend bool operator==(const SolidFill&, const SolidFill&) = default;
};

// Where the screen framebuffer keeps its pixels. A display backend may lend it memory of
// its own (the window's surface) so that presenting sends the damage without a copy.
//
// Contract: implemented by the platform's framebuffer; the backend calls it only from
// inside the Backend calls the platform makes. Each call copies the current picture
// over, so the screen shows the same before and after it.
class ScreenStorage {
 public:
  // From now on the pixels live in `pixels`: the screen's height rows, `stride` pixels
  // (at least its width) from one row to the next. The memory must stay the backend's
  // until move_home() or until the storage is withdrawn. Where the pixels live already,
  // nothing is copied.
  virtual void move_to(std::uint32_t* pixels, int stride) = 0;
  // Back into the framebuffer's own memory; the lent memory is never touched again.
  virtual void move_home() = 0;
  // Where the pixels are now, with every solid fill drawn so far in them.
  virtual PixelView view() const = 0;

 protected:
  ~ScreenStorage() = default;
};

// Memory that a backend lends the framebuffer: the screen's height rows, `stride` pixels
// (at least its width) from one row to the next.
struct LentPixels {
  std::uint32_t* pixels = nullptr;
  int stride = 0;
};

enum class KeyModifier : std::uint8_t { none = 0, shift = 1, ctrl = 2, alt = 4 };
constexpr KeyModifier operator|(KeyModifier a, KeyModifier b) {
  return KeyModifier(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool has(KeyModifier set, KeyModifier m) {
  return (std::uint8_t(set) & std::uint8_t(m)) != 0;
}

enum class MouseButton : std::uint8_t { left, right, middle };

// One event of the user's input, as the host saw it.
struct InputEvent {
  // close_request: the window manager asked to close the window; the platform turns it
  // into WM_SYSCOMMAND SC_CLOSE for the active window.
  enum class Kind : std::uint8_t {
    key_down,
    key_up,
    mouse_move,
    button_down,
    button_up,
    close_request
  };
  Kind kind = Kind::mouse_move;
  std::uint16_t virtual_key = 0;  // key events: the Windows virtual-key code
  // key_down: the Windows-1252 character it types, or 0; windows_1252.h converts a
  // host's Unicode text.
  std::uint8_t character = 0;
  KeyModifier modifiers = KeyModifier::none;  // key and button events
  MouseButton button = MouseButton::left;     // button events
  int x = 0, y = 0;  // mouse events: screen pixels (moves are clamped by the platform)
};

// The cursor overlay that the host draws over the screen; never part of the framebuffer.
struct CursorState {
  bool visible = false;  // show count >= 0 and a shape is set
  int x = 0, y = 0;      // hot spot, screen pixels
  std::uint16_t shape = 0;  // the HCURSOR value; 0 when none
};

// The shapes a host may tell apart: LoadCursor hands out a system cursor's resource id as
// its HCURSOR, so these are IDC_ARROW's and IDC_IBEAM's.
inline constexpr std::uint16_t arrow_cursor_shape = 32512;
inline constexpr std::uint16_t text_cursor_shape = 32513;

enum class WaitOutcome { event, deadline, never };

class Backend {
 public:
  virtual ~Backend() = default;

  virtual ScreenSize screen_size() const = 0;
  // Hands over the initial screen image (the desktop): screen_size().width * height
  // pixels, which the framebuffer keeps as its own memory, so the backend holds no copy.
  // Called once; a picture of another size is cropped or padded with black.
  virtual std::vector<std::uint32_t> take_initial_screen() = 0;
  // The initial screen where it already lies in memory of the backend's, as 0x00RRGGBB
  // pixels (a grab that the display server wrote straight into memory it shares): the
  // framebuffer starts there as if it had moved there (ScreenStorage::move_to), without
  // the copy, and take_initial_screen() is not called. Null pixels where there is none.
  // Called once, first.
  virtual LentPixels initial_screen_in_place() { return {}; }
  // The framebuffer, once it holds the initial screen; null when it is about to go, after
  // which the backend must not call it. A backend that lends no memory ignores it, and
  // the framebuffer keeps its own.
  virtual void share_screen(ScreenStorage* /*storage*/) {}

  // Milliseconds since the run started; monotonic. Headless: the virtual clock.
  virtual std::uint32_t now_ms() = 0;
  // Calendar time, seconds since 1970.
  virtual std::int64_t calendar_seconds() = 0;

  // Waits for the next input event, until the absolute time deadline_ms when given.
  // event: `out` holds it (headless: the clock moved to its time). deadline: nothing came
  // before it (headless: the clock now reads deadline_ms). never: nothing can come any
  // more and there is no deadline, so waiting would never end.
  // Input due at the deadline itself comes before it.
  virtual WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms,
                                 InputEvent& out) = 0;

  // Whether present() takes the solid fills apart from the pixels. A backend that draws
  // rectangles of one colour itself (the X server's XFillRectangles) says yes; the
  // framebuffer then rasterises those fills only when something reads it.
  virtual bool wants_fills() const { return false; }
  // Shows what changed on the screen. Called once before each wait, and only when
  // something changed. `screen` and the lists are valid for this call; the framebuffer
  // may move at the backend's request (ScreenStorage).
  // Without wants_fills(): `fills` is empty, `screen` holds the whole picture and
  // `damage` lists every rectangle that changed since the last present.
  // With wants_fills(): `fills` lists, in the order they were drawn, the solid fills
  // since the last present, which `screen` need not hold yet; `damage` lists the other
  // changes, disjoint from every fill, and `screen`'s pixels inside it are final. The
  // backend draws the fills in their order (or groups them wherever that gives the same
  // pixels), then the damage from `screen`; the result is the whole picture. Pixels of
  // `screen` outside the damage may be stale; a backend that needs them (to redraw the
  // window after an exposure) asks ScreenStorage::view(), which rasterises first.
  virtual void present(const PixelView& screen, std::span<const PixelRect> damage,
                       std::span<const SolidFill> fills) = 0;

  // The cursor moved, appeared, vanished or changed its shape.
  virtual void cursor_changed(const CursorState& cursor) = 0;
  // SetCursorPos moved the cursor: a live host moves the real pointer.
  virtual void warp_cursor(int x, int y) = 0;

  // True once the host wants the run to end (tick limit reached, SIGTERM). GetMessage
  // asks before it waits and before it returns a message.
  virtual bool stop_requested() = 0;
};

}  // namespace win
