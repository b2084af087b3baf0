/*
 * Forwards each page service to the JavaScript object in Module["spiegelflugPage"], which must
 * exist before the first call. The stubs hold the JavaScript, and the functions of the page
 * namespace wrap them, turning flags into integers and back. Only the wait stub is asynchronous:
 * it suspends the C++ stack until the awaited promise settles. Fetching the desktop does work of
 * its own, since the picture's transparency has to be resolved before the host can use it.
 */
#include "host/web/page.h"

#include <emscripten.h>

#include <vector>

namespace {

// clang-format off
EM_JS(void, page_start, (int width, int height, const void* rgba), {
  Module["spiegelflugPage"].start(width, height, rgba);
});
EM_JS(int, page_next_event, (void* out), {
  return Module["spiegelflugPage"].nextEvent(out);
});
EM_ASYNC_JS(void, page_wait, (int timeout_ms), {
  await Module["spiegelflugPage"].wait(timeout_ms);
});
EM_JS(void, page_put_pixels, (int x, int y, int width, int height), {
  Module["spiegelflugPage"].putPixels(x, y, width, height);
});
EM_JS(void, page_show_cursor, (int visible, int text), {
  Module["spiegelflugPage"].showCursor(visible, text);
});
EM_JS(int, page_desktop_width, (), { return Module["spiegelflugPage"].desktopSize()[0]; });
EM_JS(int, page_desktop_height, (), { return Module["spiegelflugPage"].desktopSize()[1]; });
EM_JS(void, page_desktop_copy, (void* rgba), { Module["spiegelflugPage"].desktopCopy(rgba); });
EM_JS(int, page_profile_readable, (), { return Module["spiegelflugPage"].profileReadable(); });
EM_JS(void, page_store_profile, (), { Module["spiegelflugPage"].storeProfile(); });
EM_JS(void, page_finish, (int status), { Module["spiegelflugPage"].finish(status); });
// clang-format on

}  // namespace

namespace host::web::page {

// The glue writes the event's fields at these offsets.
static_assert(sizeof(PageEvent) == 8 * 4 + 64);

// Only the address crosses over; the pixels stay in the module's memory.
void start(int width, int height, const std::uint8_t* rgba) { page_start(width, height, rgba); }
bool next_event(PageEvent& out) { return page_next_event(&out) != 0; }
void wait(int timeout_ms) { page_wait(timeout_ms); }
void put_pixels(int x, int y, int width, int height) { page_put_pixels(x, y, width, height); }
void show_cursor(bool visible, bool text) { page_show_cursor(visible ? 1 : 0, text ? 1 : 0); }

std::optional<Image> desktop() {
  const int width = page_desktop_width();
  const int height = page_desktop_height();
  // A side of zero or less means there is no picture, and nothing is allocated or copied.
  if (width <= 0 || height <= 0) return std::nullopt;
  std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
  page_desktop_copy(rgba.data());
  Image image{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint8_t* p = &rgba[i * 4];
    // Adding 127 rounds to the nearest value: 201 at alpha 128 gives (25728 + 127) / 255 = 101,
    // where plain division gives 100. Alpha 255 keeps the colour and alpha 0 gives black.
    const auto on_black = [alpha = p[3]](std::uint8_t c) {
      return std::uint32_t((c * alpha + 127) / 255);
    };
    // Packed as 0x00RRGGBB with the top byte zero; the alpha is used up by now.
    image.pixels[i] = on_black(p[0]) << 16 | on_black(p[1]) << 8 | on_black(p[2]);
  }
  return image;
}

bool profile_readable() { return page_profile_readable() != 0; }
void store_profile() { page_store_profile(); }
void finish(int status) { page_finish(status); }

}  // namespace host::web::page
