/*
 * Reaches through SDL to the X11 window beneath it and works on that window with Xlib. The
 * functions that take an SDL window first ask SDL for its native handles and give up quietly on
 * another video driver. Their requests travel on SDL's own connection, so they keep their order
 * with SDL's requests; only the search for a window manager opens a connection, and closes it
 * again.
 */
#include "host/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "host/x11/screen_window.h"
#include "host/x11/window_presenter.h"

namespace host::sdl {

namespace {

class WindowPicture final : public X11Picture {
 public:
  WindowPicture(Display* display, Window window, const XWindowAttributes& attributes,
                win::ScreenSize screen, std::shared_ptr<x11::SharedMemory> memory)
      : presenter_(display, window, attributes, screen, std::move(memory)) {}
  bool usable() const { return presenter_.usable(); }
  std::uint32_t* memory() const override { return presenter_.memory(); }
  int stride() const override { return presenter_.stride(); }
  void put(const win::PixelView& view, std::span<const win::PixelRect> rects) override {
    presenter_.put(view, rects);
  }

 private:
  x11::WindowPresenter presenter_;
};

}  // namespace

std::unique_ptr<X11Picture> x11_picture(SDL_Window* window, win::ScreenSize screen,
                                        std::shared_ptr<x11::SharedMemory> memory) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn the layout of the struct, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
    return nullptr;
  }
  auto picture = std::make_unique<WindowPicture>(info.info.x11.display, info.info.x11.window,
                                                 attributes, screen, std::move(memory));
  // The picture already owns `memory` here, so a refusal drops that reference with it.
  if (!picture->usable()) return nullptr;
  return picture;
}

void unmap_at_once(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XUnmapWindow(info.info.x11.display, info.info.x11.window);
  // Sends the buffered unmap and waits until the server has handled it.
  XSync(info.info.x11.display, False);
}

bool x11_display() {
  // Null until SDL's video is initialised, which counts as no X11.
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

void ask_full_screen_above(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                         XInternAtom(display, "_NET_WM_STATE_ABOVE", False)};
  // Format 32 takes an array of C longs, which Atom matches on 64-bit systems too. Window managers
  // read this property when the window maps, so it must be written before that.
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_STATE", False),
                  XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(states),
                  2);
}

bool window_manager_runs() {
  if (!x11_display()) return true;
  Display* display = XOpenDisplay(nullptr);
  // True keeps SdlWindow::open from forcing override-redirect on a guess.
  if (display == nullptr) return true;
  const bool runs = x11::window_manager_runs(display);
  XCloseDisplay(display);
  return runs;
}

}  // namespace host::sdl
