// A Wayland client for the live tests, standing in for the user and for other programs:
//   test_client pointer DX,DY [DX,DY ...]  moves the seat's pointer by each step, through a
//                                         virtual pointer (the headless compositor has no
//                                         pointer device of its own)
//   test_client click                     presses and releases the left button there
//   test_client window RRGGBB             opens a window of that colour and prints
//                                         "key CODE" for every key it receives, until
//                                         SIGTERM
//   test_client ticking                   opens a window of a pattern that differs at
//                                         every place (see pattern()), whose top rows
//                                         change colour at every frame, until SIGTERM
// Exit status 0 when the compositor took the requests, 1 when it lacks what is needed.
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace {

// What the compositor offers. A null member means that it was not announced: main insists on the
// seat, compositor and shm, while wm_base and pointers are checked by the mode that needs them.
struct Globals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* wm_base = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

// Runs once for each announced global while main waits in its first roundtrip. wl_compositor is
// bound at version 4 because wl_surface_damage_buffer needs it; version 1 is enough for the
// others, and it also keeps later events, such as key repeat, from being sent.
void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  auto* g = static_cast<Globals*>(data);
  const std::string_view which = interface;
  if (which == wl_compositor_interface.name) {
    g->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (which == wl_shm_interface.name) {
    g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (which == wl_seat_interface.name) {
    g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (which == xdg_wm_base_interface.name) {
    g->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  } else if (which == zwlr_virtual_pointer_manager_v1_interface.name) {
    g->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
// Has to exist although it does nothing, because libwayland cannot call an empty listener slot.
void global_remove(void*, wl_registry*, std::uint32_t) {}

// Call this after pointer or window has destroyed its own objects and before the display is
// disconnected: xdg_wm_base must outlive the surfaces made from it.
void release(Globals& g) {
  if (g.pointers != nullptr) zwlr_virtual_pointer_manager_v1_destroy(g.pointers);
  if (g.wm_base != nullptr) xdg_wm_base_destroy(g.wm_base);
  if (g.seat != nullptr) wl_seat_destroy(g.seat);
  if (g.shm != nullptr) wl_shm_destroy(g.shm);
  if (g.compositor != nullptr) wl_compositor_destroy(g.compositor);
}
// libwayland keeps the address of a listener and does not copy it, so the listeners here are
// constants that live as long as the program.
constexpr wl_registry_listener registry_listener{global, global_remove};

// Milliseconds from an arbitrary start, for event times: 12 s and 345678901 ns give 12345. The
// value wraps after about 49 days.
std::uint32_t time_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Each argument is one step, either "click" or a relative move "DX,DY". Steps before a malformed
// one have already been carried out when it returns 1.
int pointer(wl_display* display, const Globals& g, int count, char** steps) {
  if (g.pointers == nullptr) {
    std::fprintf(stderr, "test_client: no zwlr_virtual_pointer_manager_v1\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(steps[i], "click") == 0) {
      zwlr_virtual_pointer_v1_button(pointer, time_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
      // A frame closes a group of events. This one keeps the press apart from the release, whose
      // own frame is the shared one after the branch.
      zwlr_virtual_pointer_v1_frame(pointer);
      zwlr_virtual_pointer_v1_button(pointer, time_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
      int dx = 0, dy = 0;
      if (std::sscanf(steps[i], "%d,%d", &dx, &dy) != 2) {
        std::fprintf(stderr, "test_client: '%s' is not DX,DY\n", steps[i]);
        return 1;
      }
      // Wayland passes distances as fixed-point numbers with 8 fraction bits, so 5 is sent as
      // 1280.
      zwlr_virtual_pointer_v1_motion(pointer, time_ms(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    // Waits until the compositor has handled the step, so the pause that follows really lies
    // between two steps.
    wl_display_roundtrip(display);
    // One step at a time, as a hand moves a mouse.
    usleep(30000);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  return 0;
}

// Set by the SIGTERM handler or by the close event and read by the loop in window; this type may
// be written from a signal handler.
volatile std::sig_atomic_t stop = 0;

// The code is the kernel's key number, so the A key prints "key 30". Releases print nothing.
void key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t code, std::uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
    std::printf("key %u\n", code);
    // Output to a pipe is held back in a buffer, so without the flush a waiting reader would not
    // see the line in time.
    std::fflush(stdout);
  }
}
// The descriptor belongs to the receiver and would leak if it were not closed.
void keymap(void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) { close(fd); }
// Tells the reader that keys go to this window from now on.
void enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
  std::printf("focus\n");
  std::fflush(stdout);
}
void leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t) {}
void repeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
constexpr wl_keyboard_listener keyboard_listener{keymap, enter, leave, key, modifiers, repeat};

// The rows of a ticking window that change at every frame.
constexpr int ticking_rows = 8;

// A ticking window's pixel below its top rows: no two places within 256 pixels alike,
// red and blue unlike, so that a picture shifted, flipped or with its channels swapped
// differs from it.
std::uint32_t pattern(int x, int y) {
  return (std::uint32_t((x * 3) & 0xFF) << 16) | (std::uint32_t((y * 5) & 0xFF) << 8) |
         std::uint32_t(((x >> 2) ^ (y >> 3)) & 0xFF);
}

struct Window {
  wl_surface* surface = nullptr;
  wl_shm* shm = nullptr;
  std::uint32_t colour = 0;
  bool ticking = false;
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  std::size_t bytes = 0;
  int width = 0;
  std::uint32_t frames = 0;
};

void tick(Window& w);
void frame_done(void* data, wl_callback* callback, std::uint32_t) {
  wl_callback_destroy(callback);
  tick(*static_cast<Window*>(data));
}
constexpr wl_callback_listener frame_listener{frame_done};

// The next frame of a ticking window: its top rows in a colour no frame before had.
void tick(Window& w) {
  ++w.frames;
  const std::uint32_t colour = (w.frames * 0x3B1D07u) & 0xFFFFFFu;
  for (std::size_t i = 0; i < std::size_t(w.width) * ticking_rows; ++i) w.pixels[i] = colour;
  wl_surface_attach(w.surface, w.buffer, 0, 0);
  wl_surface_damage_buffer(w.surface, 0, 0, w.width, ticking_rows);
  wl_callback_add_listener(wl_surface_frame(w.surface), &frame_listener, &w);
  wl_surface_commit(w.surface);
}

// A client that leaves pings unanswered can be treated as hung.
void ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
constexpr xdg_wm_base_listener wm_base_listener{ping};

void toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
  auto* w = static_cast<Window*>(data);
  if (width <= 0) width = 320;
  if (height <= 0) height = 240;
  const std::size_t bytes = std::size_t(width) * height * 4;
  const int fd = memfd_create("test-window", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0) std::exit(1);
  auto* pixels = static_cast<std::uint32_t*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  if (pixels == MAP_FAILED) std::exit(1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[std::size_t(y) * width + x] = w->ticking ? pattern(x, y) : w->colour;
  }
  if (w->pixels != nullptr) munmap(w->pixels, w->bytes);
  w->pixels = pixels;
  w->bytes = bytes;
  w->width = width;
  wl_shm_pool* pool = wl_shm_create_pool(w->shm, fd, std::int32_t(bytes));
  if (w->buffer != nullptr) wl_buffer_destroy(w->buffer);
  w->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
}
void toplevel_close(void*, xdg_toplevel*) { stop = 1; }
void toplevel_bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void toplevel_caps(void*, xdg_toplevel*, wl_array*) {}
constexpr xdg_toplevel_listener toplevel_listener{toplevel_configure, toplevel_close, toplevel_bounds,
                                                  toplevel_caps};

void surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* w = static_cast<Window*>(data);
  xdg_surface_ack_configure(surface, serial);
  wl_surface_attach(w->surface, w->buffer, 0, 0);
  wl_surface_damage_buffer(w->surface, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
  // A ticking window's first frame asks for the next one, and each frame after for its own.
  if (w->ticking && w->frames++ == 0) {
    wl_callback_add_listener(wl_surface_frame(w->surface), &frame_listener, w);
  }
  wl_surface_commit(w->surface);
}
constexpr xdg_surface_listener surface_listener{surface_configure};

int window(wl_display* display, const Globals& g, const char* colour, bool ticking) {
  if (g.wm_base == nullptr) {
    std::fprintf(stderr, "test_client: no xdg_wm_base\n");
    return 1;
  }
  std::signal(SIGTERM, [](int) { stop = 1; });
  Window w;
  w.shm = g.shm;
  w.colour = static_cast<std::uint32_t>(std::strtoul(colour, nullptr, 16));
  w.ticking = ticking;
  xdg_wm_base_add_listener(g.wm_base, &wm_base_listener, nullptr);
  // The keys are looked at only in a window of one colour; asking for them needs a seat
  // with a keyboard, which a headless compositor has only while a virtual one lasts.
  wl_keyboard* keyboard = ticking ? nullptr : wl_seat_get_keyboard(g.seat);
  if (keyboard != nullptr) wl_keyboard_add_listener(keyboard, &keyboard_listener, nullptr);
  w.surface = wl_compositor_create_surface(g.compositor);
  xdg_surface* surface = xdg_wm_base_get_xdg_surface(g.wm_base, w.surface);
  xdg_surface_add_listener(surface, &surface_listener, &w);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, &w);
  xdg_toplevel_set_title(toplevel, "test window");
  wl_surface_commit(w.surface);
  std::printf("open\n");
  std::fflush(stdout);
  while (!stop) {
    wl_display_flush(display);
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, 100) > 0 && wl_display_dispatch(display) < 0) break;
  }
  xdg_toplevel_destroy(toplevel);
  xdg_surface_destroy(surface);
  wl_surface_destroy(w.surface);
  if (w.buffer != nullptr) wl_buffer_destroy(w.buffer);
  if (w.pixels != nullptr) munmap(w.pixels, w.bytes);
  if (keyboard != nullptr) wl_keyboard_destroy(keyboard);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: test_client pointer DX,DY|click ... | window RRGGBB | ticking\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "test_client: no Wayland compositor\n");
    return 1;
  }
  Globals g;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &g);
  wl_display_roundtrip(display);
  if (g.seat == nullptr || g.compositor == nullptr || g.shm == nullptr) {
    std::fprintf(stderr, "test_client: the compositor lacks a seat, wl_compositor or wl_shm\n");
    release(g);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 1;
  }
  const std::string_view mode = argv[1];
  int status = 2;
  if (mode == "pointer") status = pointer(display, g, argc - 2, argv + 2);
  if (mode == "window" && argc == 3) status = window(display, g, argv[2], false);
  if (mode == "ticking" && argc == 2) status = window(display, g, "0", true);
  release(g);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return status;
}
