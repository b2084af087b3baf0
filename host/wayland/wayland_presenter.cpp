#include "host/wayland/wayland_presenter.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace host::wayland {

namespace {

// Beyond this many rectangles a new one joins the one it wastes the least with: a few
// more pixels copied and committed, no list that grows while a buffer waits. (The
// outlines lie in the four corners: one box around them all would be the whole screen.)
constexpr std::size_t max_damage_rects = 256;

std::int64_t area(const win::PixelRect& r) {
  return std::int64_t(r.right - r.left) * (r.bottom - r.top);
}

win::PixelRect joined(const win::PixelRect& a, const win::PixelRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool contains(const win::PixelRect& outer, const win::PixelRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

void add_damage(std::vector<win::PixelRect>& list, win::PixelRect rect) {
  for (;;) {
    for (const win::PixelRect& r : list) {
      if (contains(r, rect)) return;
    }
    std::erase_if(list, [&](const win::PixelRect& r) { return contains(rect, r); });
    if (list.size() < max_damage_rects) {
      list.push_back(rect);
      return;
    }
    std::size_t best = 0;
    std::int64_t best_waste = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::int64_t waste = area(joined(list[i], rect)) - area(list[i]) - area(rect);
      if (waste < best_waste) {
        best_waste = waste;
        best = i;
      }
    }
    // The joined box may now hold others; it goes in as a new rectangle.
    rect = joined(list[best], rect);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(best));
  }
}

}  // namespace

ScreenSource::ScreenSource(win::ScreenSize size, std::vector<std::uint32_t> initial_picture)
    : size_(size), initial_(std::move(initial_picture)) {}

win::PixelView ScreenSource::view() const {
  if (storage_ != nullptr) return storage_->view();
  return {};
}

Presenter::Presenter(const ScreenSource& source, win::PixelRect area)
    : source_(source), area_(area) {
  // Only a surface that shows the whole screen can hold the framebuffer.
  const win::ScreenSize screen = source.size();
  lending_possible_ = area.left == 0 && area.top == 0 && area.right == screen.width &&
                      area.bottom == screen.height;
}

Presenter::~Presenter() {
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  // A framebuffer still in a buffer moves out before the memory goes.
  give_back_storage();
}

void Presenter::give_back_storage() {
  if (lent_ && source_.storage() != nullptr) source_.storage()->move_home();
  lent_ = false;
  lending_possible_ = false;
}

bool Presenter::attach(wl_surface* surface, wl_shm* shm, std::unique_ptr<ShmBuffer> in_place,
                       std::string& error) {
  buffer_ = std::move(in_place);
  if (!buffer_) buffer_ = ShmBuffer::create(shm, width(), height(), error);
  if (!buffer_) return false;
  surface_ = surface;
  if (source_.storage() != nullptr && lending_possible_) {
    // Moving in copies the picture, which covers the whole buffer; nothing where the
    // framebuffer lives there already.
    source_.storage()->move_to(buffer_->pixels(), buffer_->stride());
    lent_ = true;
  }
  pending_.assign(1, {0, 0, width(), height()});
  commit();
  return true;
}

void Presenter::present(const win::PixelView& screen, std::span<const win::PixelRect> damage) {
  ++stats_.presents;
  // Never read past the view, should it be smaller than the screen; buffer pixels.
  const int right = std::min(area_.right, screen.width);
  const int bottom = std::min(area_.bottom, screen.height);
  for (const win::PixelRect& given : damage) {
    const win::PixelRect rect{std::max(given.left, area_.left) - area_.left,
                              std::max(given.top, area_.top) - area_.top,
                              std::min(given.right, right) - area_.left,
                              std::min(given.bottom, bottom) - area_.top};
    if (rect.left >= rect.right || rect.top >= rect.bottom) continue;
    stats_.damaged_pixels +=
        static_cast<std::uint64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
    add_damage(pending_, rect);
  }
  commit_pending();
}

void Presenter::commit_pending() {
  if (surface_ == nullptr || pending_.empty() || frame_ != nullptr) return;
  commit();
}

void Presenter::copy_pending() {
  const win::PixelView view = source_.view();
  if (view.pixels == nullptr) return;
  for (const win::PixelRect& rect : pending_) {
    // Buffer pixels; the screen's are area_ further on. Beyond the screen the buffer
    // keeps the black it was made with.
    const int left = std::max(rect.left, -area_.left);
    const int right = std::min(rect.right, view.width - area_.left);
    const int top = std::max(rect.top, -area_.top);
    const int bottom = std::min(rect.bottom, view.height - area_.top);
    if (right <= left || bottom <= top) continue;
    for (int y = top; y < bottom; ++y) {
      std::memcpy(buffer_->pixels() + static_cast<std::size_t>(y) * buffer_->stride() + left,
                  view.pixels + static_cast<std::ptrdiff_t>(y + area_.top) * view.stride +
                      area_.left + left,
                  static_cast<std::size_t>(right - left) * 4);
    }
    stats_.copied_pixels += static_cast<std::uint64_t>(right - left) * (bottom - top);
  }
}

void Presenter::commit() {
  if (!lent_) copy_pending();
  wl_surface_attach(surface_, buffer_->get(), 0, 0);
  for (const win::PixelRect& rect : pending_) {
    wl_surface_damage_buffer(surface_, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top);
    stats_.committed_pixels +=
        static_cast<std::uint64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
  }
  pending_.clear();
  static constexpr wl_callback_listener listener{&Presenter::frame_done};
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &listener, this);
  wl_surface_commit(surface_);
  buffer_->mark_busy();
  ++stats_.commits;
  stats_.lent = lent_;
}

void Presenter::frame_done(void* data, wl_callback* callback, std::uint32_t) {
  auto* self = static_cast<Presenter*>(data);
  wl_callback_destroy(callback);
  self->frame_ = nullptr;
}

}  // namespace host::wayland
