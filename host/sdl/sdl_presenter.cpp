#include "host/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstring>

namespace host::sdl {

namespace {

win::PixelRect clipped(const win::PixelRect& rect, win::ScreenSize screen) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, screen.width),
          std::min(rect.bottom, screen.height)};
}

bool empty(const win::PixelRect& rect) {
  return rect.left >= rect.right || rect.top >= rect.bottom;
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

Presenter::Presenter(win::ScreenSize screen)
    : screen_(screen), copy_(static_cast<std::size_t>(screen.width) * screen.height, 0) {}

void Presenter::set_picture(std::span<const std::uint32_t> pixels) {
  std::copy_n(pixels.begin(), std::min(pixels.size(), copy_.size()), copy_.begin());
  redraw_pending_ = true;
}

void Presenter::attach(SDL_Window* window) {
  window_ = window;
  window_changed();
}

void Presenter::window_changed() {
  redraw_pending_ = true;
  // The pointer's events need the new placement before anything is drawn.
  surface();
}

SDL_Surface* Presenter::surface() {
  if (window_ == nullptr) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return nullptr;
  if (surface->w != surface_width_ || surface->h != surface_height_) {
    surface_width_ = surface->w;
    surface_height_ = surface->h;
    viewport_ = Viewport(screen_, surface->w, surface->h);
    // A new surface holds nothing of the old picture.
    redraw_pending_ = true;
  }
  return surface;
}

void Presenter::take(const win::PixelView& screen, const win::PixelRect& rect) {
  const int width = rect.right - rect.left;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const std::uint32_t* from = screen.pixels + static_cast<std::size_t>(y) * screen.stride + rect.left;
    std::uint32_t* to = copy_.data() + static_cast<std::size_t>(y) * screen_.width + rect.left;
    for (int x = 0; x < width; ++x) stats_.changed_pixels += (to[x] != (from[x] & 0x00FFFFFF));
    std::memcpy(to, from, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
  }
  stats_.damaged_pixels += static_cast<std::uint64_t>(width) * (rect.bottom - rect.top);
}

void Presenter::put_row(SDL_Surface* surface, int x, int y, const std::uint32_t* pixels,
                        int count) {
  auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888) {
    std::memcpy(to + x * 4, pixels, static_cast<std::size_t>(count) * 4);
  } else if (format == SDL_PIXELFORMAT_ARGB8888) {
    // Opaque, or a compositor would show the desktop through the saver.
    auto* out = reinterpret_cast<std::uint32_t*>(to) + x;
    for (int i = 0; i < count; ++i) out[i] = pixels[i] | 0xFF000000u;
  } else {
    SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_RGB888, pixels, count * 4, format,
                      to + x * surface->format->BytesPerPixel, surface->pitch);
  }
}

SDL_Rect Presenter::draw(SDL_Surface* surface, const win::PixelRect& rect) {
  const win::PixelRect area = viewport_.to_window(rect);
  const int width = area.right - area.left;
  if (width <= 0 || area.bottom <= area.top) return {0, 0, 0, 0};
  if (viewport_.identity()) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      put_row(surface, rect.left, y, copy_.data() + static_cast<std::size_t>(y) * screen_.width + rect.left,
              width);
    }
  } else {
    row_.resize(static_cast<std::size_t>(width));
    int scaled_source = -1;
    for (int y = area.top; y < area.bottom; ++y) {
      const int source_y = viewport_.source_row(y);
      if (source_y != scaled_source) {
        const std::uint32_t* source = copy_.data() + static_cast<std::size_t>(source_y) * screen_.width;
        for (int x = 0; x < width; ++x) row_[x] = source[viewport_.source_column(area.left + x)];
        scaled_source = source_y;
      }
      put_row(surface, area.left, y, row_.data(), width);
    }
  }
  return {area.left, area.top, width, area.bottom - area.top};
}

void Presenter::draw_all(SDL_Surface* surface) {
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  draw(surface, {0, 0, screen_.width, screen_.height});
  SDL_UpdateWindowSurface(window_);
  ++stats_.full_redraws;
  stats_.full_redraw_pixels += static_cast<std::uint64_t>(surface->w) * surface->h;
}

bool Presenter::redraw_if_pending() {
  SDL_Surface* target = surface();
  if (target == nullptr || !redraw_pending_) return false;
  redraw_pending_ = false;
  SurfaceLock lock(target);
  draw_all(target);
  return true;
}

void Presenter::present(const win::PixelView& screen, std::span<const win::PixelRect> damage) {
  ++stats_.presents;
  // Never read past the view, should it be smaller than the screen this was made for.
  const win::ScreenSize readable{std::min(screen_.width, screen.width),
                                 std::min(screen_.height, screen.height)};
  for (const win::PixelRect& given : damage) {
    const win::PixelRect rect = clipped(given, readable);
    if (!empty(rect)) take(screen, rect);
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
    const win::PixelRect rect = clipped(given, screen_);
    if (empty(rect)) continue;
    const SDL_Rect drawn = draw(target, rect);
    if (drawn.w <= 0 || drawn.h <= 0) continue;
    rects_.push_back(drawn);
    stats_.window_pixels += static_cast<std::uint64_t>(drawn.w) * drawn.h;
  }
  if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

}  // namespace host::sdl
