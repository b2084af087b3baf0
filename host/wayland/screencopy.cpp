/*
 * Asks the compositor to describe its copy, hands it a wl_buffer in an offered format, waits for
 * the result and then puts the pixels right in place. The listener callbacks run while
 * capture_output waits in dispatch_until, and they record the answers in one CopyState on its
 * stack, which the conditions of both waits read. The format must be known before the copy is
 * requested, and the flip and colour conversion must wait until it is ready.
 */
#include "host/wayland/screencopy.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "wlr-screencopy-unstable-v1-client.h"

namespace host::wayland {

namespace {

enum class Order { xrgb, xbgr };

struct CopyState {
  std::uint32_t format = 0;
  std::optional<Order> order;  // the chosen format's byte order, once one fits
  int width = 0, height = 0, stride = 0;
  bool described = false;  // buffer_done came
  bool inverted = false;
  bool ready = false, failed = false;
};

// Alpha and X variants share an order because the fourth byte is cleared after the copy anyway.
std::optional<Order> order_of(std::uint32_t format) {
  switch (format) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888: return Order::xrgb;
    case WL_SHM_FORMAT_XBGR8888:
    case WL_SHM_FORMAT_ABGR8888: return Order::xbgr;
    default: return std::nullopt;
  }
}

// May run several times for one frame, once for each offer. For a width of 1366 the stride must be
// 5464; an offer with 5504 is passed over and a later one can still fit.
void on_buffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
               std::uint32_t height, std::uint32_t stride) {
  auto* state = static_cast<CopyState*>(data);
  const std::optional<Order> order = order_of(format);
  // The first format that fits wins; rows must have no padding.
  if (state->order || !order || stride != width * 4) return;
  state->format = format;
  state->order = order;
  state->width = static_cast<int>(width);
  state->height = static_cast<int>(height);
  state->stride = static_cast<int>(stride);
}
void on_flags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  static_cast<CopyState*>(data)->inverted = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}
void on_ready(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
  static_cast<CopyState*>(data)->ready = true;
}
void on_failed(void* data, zwlr_screencopy_frame_v1*) { static_cast<CopyState*>(data)->failed = true; }
void on_damage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t) {}
void on_dmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void on_buffer_done(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<CopyState*>(data)->described = true;
}

// Entries follow the protocol's event order. Events of no interest need a handler too, since
// libwayland aborts on a null one.
constexpr zwlr_screencopy_frame_v1_listener frame_listener{
    on_buffer, on_flags, on_ready, on_failed, on_damage, on_dmabuf, on_buffer_done};

}  // namespace

bool capture_output(Display& display, const Output& output, ShmBuffer& target, int timeout_ms) {
  if (display.screencopy() == nullptr) return false;
  CopyState state;
  zwlr_screencopy_frame_v1* frame =
      zwlr_screencopy_manager_v1_capture_output(display.screencopy(), 0, output.output);
  // The frame keeps a pointer to the local state, so it has to be destroyed before this function
  // returns.
  zwlr_screencopy_frame_v1_add_listener(frame, &frame_listener, &state);
  wl_buffer* copy = nullptr;
  // A timeout, a failure, no fitting format or another size leaves copy null, which also skips the
  // second wait.
  if (display.dispatch_until([&] { return state.described || state.failed; }, timeout_ms) &&
      state.order && !state.failed && state.width == target.width() &&
      state.height == target.height()) {
    copy = target.same_pixels_as(state.format);
    zwlr_screencopy_frame_v1_copy(frame, copy);
  }
  // A failure ends this wait early as well, so ready decides. Both waits get the full timeout:
  // with 500 ms the call can take about a second.
  const bool copied =
      copy != nullptr &&
      display.dispatch_until([&] { return state.ready || state.failed; }, timeout_ms) &&
      state.ready;
  if (copy != nullptr) wl_buffer_destroy(copy);
  zwlr_screencopy_frame_v1_destroy(frame);
  if (!copied) return false;
  const int width = target.width(), height = target.height();
  std::uint32_t* const pixels = target.pixels();
  const std::size_t count = static_cast<std::size_t>(width) * height;
#ifdef MADV_POPULATE_WRITE
  // The compositor's copy made the pages; mapping them here at once is far cheaper than
  // a fault for each (a kernel without this advice just takes the faults).
  madvise(pixels, count * sizeof *pixels, MADV_POPULATE_WRITE);
#endif
  if (state.inverted) {
    // Swaps rows from the outside in. With height 5, rows 0 and 4 then 1 and 3 change places, and
    // row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
      std::swap_ranges(pixels + static_cast<std::size_t>(top) * width,
                       pixels + static_cast<std::size_t>(top + 1) * width,
                       pixels + static_cast<std::size_t>(bottom) * width);
    }
  }
  // The fourth byte is alpha or undefined; the framebuffer's pixels have none.
  std::uint32_t* const end = pixels + count;
  if (*state.order == Order::xrgb) {
    for (std::uint32_t* p = pixels; p != end; ++p) *p &= 0x00FFFFFFu;
  } else {
    // Swaps the lowest and third bytes and drops the fourth: 0xFF332211 becomes 0x00112233.
    for (std::uint32_t* p = pixels; p != end; ++p) {
      *p = ((*p & 0xFFu) << 16) | (*p & 0xFF00u) | ((*p >> 16) & 0xFFu);
    }
  }
  return true;
}

}  // namespace host::wayland
