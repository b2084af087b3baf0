#include "host/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstring>

namespace host::sdl {

namespace {

win::PixelRect clipped(const win::PixelRect& rect, int width, int height) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
          std::min(rect.bottom, height)};
}

bool empty(const win::PixelRect& rect) {
  return rect.left >= rect.right || rect.top >= rect.bottom;
}

bool plain_32_bit(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_RGB888 ||
         surface->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// Holds a surface locked for writing while it lives, where the surface needs it.
class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface* surface) : surface_(surface) {
    locked_ = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
  }
  ~SurfaceLock() {
    if (locked_) SDL_UnlockSurface(surface_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface* surface_;
  bool locked_ = false;
};

}  // namespace

Presenter::Presenter(win::ScreenSize screen, CountChanges count,
                     std::shared_ptr<x11::SharedMemory> memory)
    : screen_(screen), memory_(std::move(memory)), count_(count) {}

void Presenter::attach(SDL_Window* window) {
  window_ = window;
  on_x11_ = x11_display();
  window_changed();
}

void Presenter::share(win::ScreenStorage* storage) {
  // A framebuffer that goes draws no more, wherever it lives.
  lent_ = nullptr;
  in_picture_ = false;
  storage_ = storage;
}

void Presenter::window_changed() {
  // A new size has moved the framebuffer out of SDL's surface already
  // (SdlBackend::wait_input); shown and exposed windows keep their surface, and the
  // framebuffer stays in it. The X11 picture's memory is the presenter's own.
  redraw_pending_ = true;
  // The pointer's events need the new placement before anything is drawn.
  if (!direct()) surface();
}

void Presenter::detach() {
  release_surface();
  leave_picture();
  picture_.reset();
  window_ = nullptr;
}

void Presenter::leave_picture() {
  if (!in_picture_) return;
  storage_->move_home();
  in_picture_ = false;
}

void Presenter::update_viewport(int width, int height) {
  if (width == surface_width_ && height == surface_height_) return;
  surface_width_ = width;
  surface_height_ = height;
  viewport_ = Viewport(screen_, width, height);
  // A new size holds nothing of the old picture.
  redraw_pending_ = true;
}

bool Presenter::direct() {
  if (window_ == nullptr || !on_x11_) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  update_viewport(width, height);
  if (!viewport_.identity()) return false;
  if (!picture_) {
    picture_ = x11_picture(window_, screen_, memory_);
    // A visual that cannot be drawn: SDL converts the pixels.
    if (!picture_) on_x11_ = false;
  }
  return picture_ != nullptr;
}

void Presenter::release_surface() {
  if (lent_ == nullptr) return;
  storage_->move_home();
  lent_ = nullptr;
  // Moving in again redraws everything, so a new surface gets the whole picture.
  redraw_pending_ = true;
}

win::PixelView Presenter::source() const {
  // Nothing to show before the framebuffer is shared or once it is gone.
  return storage_ != nullptr ? storage_->view() : win::PixelView{};
}

bool Presenter::can_lend(const SDL_Surface* surface) const {
  // The other formats need a conversion, and ARGB8888 an opaque top byte that the
  // raster operations would not keep.
  return storage_ != nullptr && viewport_.identity() &&
         surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface) &&
         surface->w == screen_.width && surface->h == screen_.height &&
         surface->pitch % 4 == 0;
}

SDL_Surface* Presenter::surface() {
  if (window_ == nullptr) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return nullptr;
  update_viewport(surface->w, surface->h);
  return surface;
}

void Presenter::put_row(SDL_Surface* surface, int x, int y, const std::uint32_t* pixels,
                        int count) {
  auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888) {
    auto* out = reinterpret_cast<std::uint32_t*>(to) + x;
    // The outlines' sides are a pixel or two wide; a call to memcpy costs more there.
    if (count <= 8) {
      for (int i = 0; i < count; ++i) out[i] = pixels[i];
    } else {
      std::memcpy(out, pixels, static_cast<std::size_t>(count) * 4);
    }
  } else if (format == SDL_PIXELFORMAT_ARGB8888) {
    // Opaque, or a compositor would show the desktop through the saver.
    auto* out = reinterpret_cast<std::uint32_t*>(to) + x;
    for (int i = 0; i < count; ++i) out[i] = pixels[i] | 0xFF000000u;
  } else {
    SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_RGB888, pixels, count * 4, format,
                      to + x * surface->format->BytesPerPixel, surface->pitch);
  }
}

SDL_Rect Presenter::draw(SDL_Surface* surface, const win::PixelView& view,
                         const win::PixelRect& rect) {
  const win::PixelRect area = viewport_.to_window(rect);
  const int width = area.right - area.left;
  if (width <= 0 || area.bottom <= area.top) return {0, 0, 0, 0};
  if (viewport_.identity()) {
    const bool count = count_ == CountChanges::yes && plain_32_bit(surface);
    if (!count && width <= 8 && surface->format->format == SDL_PIXELFORMAT_RGB888) {
      // The outlines' sides: a column or two down the whole screen, cheapest as a plain
      // loop of stores without a call per row.
      const std::uint32_t* from = view.pixels + static_cast<std::size_t>(rect.top) * view.stride + rect.left;
      auto* to = static_cast<std::uint8_t*>(surface->pixels) +
                 static_cast<std::size_t>(rect.top) * surface->pitch + rect.left * 4;
      for (int y = rect.top; y < rect.bottom; ++y, from += view.stride, to += surface->pitch) {
        auto* out = reinterpret_cast<std::uint32_t*>(to);
        for (int x = 0; x < width; ++x) out[x] = from[x];
      }
      return {area.left, area.top, width, area.bottom - area.top};
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
      const std::uint32_t* from = view.pixels + static_cast<std::size_t>(y) * view.stride + rect.left;
      if (count) {
        const auto* shown = reinterpret_cast<const std::uint32_t*>(
                                static_cast<const std::uint8_t*>(surface->pixels) +
                                static_cast<std::size_t>(y) * surface->pitch) +
                            rect.left;
        for (int x = 0; x < width; ++x) {
          stats_.changed_pixels += ((shown[x] ^ from[x]) & 0x00FFFFFF) != 0;
        }
      }
      put_row(surface, rect.left, y, from, width);
    }
    return {area.left, area.top, width, area.bottom - area.top};
  }
  row_.resize(static_cast<std::size_t>(width));
  int scaled_source = -1;
  for (int y = area.top; y < area.bottom; ++y) {
    const int source_y = viewport_.source_row(y);
    if (source_y != scaled_source) {
      const std::uint32_t* from = view.pixels + static_cast<std::size_t>(source_y) * view.stride;
      for (int x = 0; x < width; ++x) row_[x] = from[viewport_.source_column(area.left + x)];
      scaled_source = source_y;
    }
    put_row(surface, area.left, y, row_.data(), width);
  }
  return {area.left, area.top, width, area.bottom - area.top};
}

void Presenter::draw_all(SDL_Surface* surface) {
  leave_picture();
  if (lent_ == nullptr && can_lend(surface)) {
    // Moving in copies the picture, which covers the whole surface.
    storage_->move_to(static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4);
    lent_ = surface;
  } else if (lent_ == nullptr) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const win::PixelView view = source();
    draw(surface, view, clipped({0, 0, screen_.width, screen_.height}, view.width, view.height));
  }
  SDL_UpdateWindowSurface(window_);
  ++stats_.full_redraws;
  stats_.full_redraw_pixels += static_cast<std::uint64_t>(surface->w) * surface->h;
}

void Presenter::draw_all_direct() {
  if (!in_picture_ && storage_ != nullptr && picture_->memory() != nullptr) {
    // Moving in copies the picture, unless the framebuffer started there; from now on
    // the server reads the framebuffer itself.
    storage_->move_to(picture_->memory(), picture_->stride());
    in_picture_ = true;
  }
  const win::PixelRect all{0, 0, screen_.width, screen_.height};
  picture_->put(source(), {&all, 1});
  ++stats_.full_redraws;
  stats_.full_redraw_pixels += static_cast<std::uint64_t>(screen_.width) * screen_.height;
}

bool Presenter::redraw_if_pending() {
  if (direct()) {
    if (!redraw_pending_) return false;
    redraw_pending_ = false;
    draw_all_direct();
    return true;
  }
  SDL_Surface* target = surface();
  if (target == nullptr || !redraw_pending_) return false;
  redraw_pending_ = false;
  SurfaceLock lock(target);
  draw_all(target);
  return true;
}

void Presenter::count_sent_unscaled(const win::PixelRect& rect) {
  const auto pixels =
      static_cast<std::uint64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
  stats_.damaged_pixels += pixels;
  stats_.window_pixels += pixels;
}

bool Presenter::send_lent(std::span<const win::PixelRect> damage, int width, int height) {
  rects_.clear();
  for (const win::PixelRect& given : damage) {
    const win::PixelRect rect = clipped(given, width, height);
    if (empty(rect)) continue;
    count_sent_unscaled(rect);
    rects_.push_back({rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
  }
  stats_.changes_counted = false;
  if (rects_.empty()) return true;
  // SDL refuses a surface it has given up (the window was resized) but frees it only
  // when asked for the new one, so the framebuffer can still move out.
  if (SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) == 0)
    return true;
  release_surface();
  return false;
}

void Presenter::present(const win::PixelView& screen, std::span<const win::PixelRect> damage) {
  ++stats_.presents;
  // Never read past the view, should it be smaller than the screen this was made for.
  const int width = std::min(screen_.width, screen.width);
  const int height = std::min(screen_.height, screen.height);
  if (lent_ != nullptr && send_lent(damage, width, height)) return;
  if (direct()) {
    if (redraw_pending_) {
      redraw_pending_ = false;
      draw_all_direct();
      return;
    }
    for (const win::PixelRect& given : damage) {
      const win::PixelRect rect = clipped(given, width, height);
      if (!empty(rect)) count_sent_unscaled(rect);
    }
    stats_.changes_counted = false;
    picture_->put(screen, damage);
    return;
  }
  SDL_Surface* target = surface();
  if (target == nullptr) return;
  SurfaceLock lock(target);
  if (redraw_pending_) {
    redraw_pending_ = false;
    draw_all(target);
    return;
  }
  rects_.clear();
  for (const win::PixelRect& given : damage) {
    const win::PixelRect rect = clipped(given, width, height);
    if (empty(rect)) continue;
    stats_.damaged_pixels += static_cast<std::uint64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
    const SDL_Rect drawn = draw(target, screen, rect);
    if (drawn.w <= 0 || drawn.h <= 0) continue;
    rects_.push_back(drawn);
    stats_.window_pixels += static_cast<std::uint64_t>(drawn.w) * drawn.h;
  }
  if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

}  // namespace host::sdl
