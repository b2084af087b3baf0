/*
 * Copies an output's picture into ordinary memory in two exchanges with the compositor. The
 * listener callbacks only note what arrives in a CopyState. capture_output runs the connection
 * until the formats have been described, makes a ShmBuffer in the chosen one, asks for the copy
 * and waits again for ready or failed. The rows are then converted one by one; a timeout or a
 * failure on the way gives an empty result.
 */
#include "host/wayland/screencopy.h"

#include <string>

#include "host/wayland/shm_buffer.h"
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

// The alpha formats count as their X twins, because the conversion drops the top byte.
std::optional<Order> order_of(std::uint32_t format) {
  switch (format) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888: return Order::xrgb;
    case WL_SHM_FORMAT_XBGR8888:
    case WL_SHM_FORMAT_ABGR8888: return Order::xbgr;
    default: return std::nullopt;
  }
}

// A width of 1920 passes with a stride of 7680 but not 7936: the copy loop steps by width, and
// ShmBuffer lays out rows of width * 4 bytes.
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

// libwayland calls these by position and aborts on an event whose handler is null, so ignored
// events need empty functions too.
constexpr zwlr_screencopy_frame_v1_listener frame_listener{
    on_buffer, on_flags, on_ready, on_failed, on_damage, on_dmabuf, on_buffer_done};

}  // namespace

std::optional<Capture> capture_output(Display& display, const Output& output, int timeout_ms) {
  if (display.screencopy() == nullptr) return std::nullopt;
  CopyState state;
  zwlr_screencopy_frame_v1* frame =
      zwlr_screencopy_manager_v1_capture_output(display.screencopy(), 0, output.output);
  // The frame keeps a pointer to this local state, so every path from here on must reach the
  // destroy call below.
  zwlr_screencopy_frame_v1_add_listener(frame, &frame_listener, &state);
  std::optional<Capture> result;
  std::unique_ptr<ShmBuffer> buffer;
  // When no offered format fitted, order is still empty: no buffer is made and the copy is
  // skipped.
  if (display.dispatch_until([&] { return state.described || state.failed; }, timeout_ms) &&
      state.order && !state.failed) {
    std::string error;
    buffer = ShmBuffer::create(display.shm(), state.width, state.height, error, state.format);
  }
  if (buffer) {
    zwlr_screencopy_frame_v1_copy(frame, buffer->get());
    if (display.dispatch_until([&] { return state.ready || state.failed; }, timeout_ms) &&
        state.ready) {
      Capture capture;
      capture.width = state.width;
      capture.height = state.height;
      capture.pixels.resize(static_cast<std::size_t>(state.width) * state.height);
      for (int y = 0; y < state.height; ++y) {
        // In an inverted copy of height 1080, row 0 of the result comes from row 1079.
        const int from_row = state.inverted ? state.height - 1 - y : y;
        const std::uint32_t* from = buffer->pixels() + static_cast<std::size_t>(from_row) * state.width;
        std::uint32_t* to = capture.pixels.data() + static_cast<std::size_t>(y) * state.width;
        for (int x = 0; x < state.width; ++x) {
          const std::uint32_t p = from[x];
          // For xbgr, red and blue change places: 0xFF332211 becomes 0x00112233.
          to[x] = *state.order == Order::xrgb
                      ? p & 0x00FFFFFFu
                      : ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        }
      }
      result = std::move(capture);
    }
  }
  zwlr_screencopy_frame_v1_destroy(frame);
  return result;
}

}  // namespace host::wayland
