// The screen's picture on the covering surface: only what changed is committed.
//
// Implements: shared-memory buffers of the screen's size, the framebuffer living in one
// of them (win::ScreenStorage) so that presenting sends the damage without a copy, as
// long as the compositor gives the buffer back before the platform draws again; where
// it does not (a compositor that keeps reading the last buffer until the next one
// comes), the framebuffer moves home once and each present copies the damage into a
// buffer the compositor has released, each buffer catching up on what changed since it
// was last shown. Commits carry wl_surface.damage_buffer rectangles and wait for the
// frame callback of the previous one, so a burst of presents between two frames of the
// output becomes one commit. The figures for SPIEGELFLUG_STATS.
// One presenter serves one surface, which shows an area of the screen (all of it on
// one output; its output's part when one screen spans several). The area may reach
// past the screen (an output larger than the screen, the screen centred on it): what
// lies beyond the screen is black.
// Does not implement: scaling (an area is its output's size), a GPU path.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/wayland/shm_buffer.h"
#include "platform/backend.h"

namespace host::wayland {

struct PresentStats {
  std::uint64_t presents = 0;
  std::uint64_t commits = 0;
  std::uint64_t damaged_pixels = 0;  // screen pixels the platform reported changed
  std::uint64_t copied_pixels = 0;   // pixels copied into buffers (none while lent)
  std::uint64_t committed_pixels = 0;  // pixels of the damage rectangles committed
  bool lent = false;  // the framebuffer lived in a buffer at the end
};

// The screen's pixels wherever they are: the initial picture until the platform's
// framebuffer takes it over, then the framebuffer.
class ScreenSource {
 public:
  ScreenSource(win::ScreenSize size, std::vector<std::uint32_t> initial_picture);

  win::ScreenSize size() const { return size_; }
  // Hands the initial picture over (win::Backend::take_initial_screen).
  std::vector<std::uint32_t> take_initial_picture() { return std::move(initial_); }
  // The framebuffer, or null once it is going (win::Backend::share_screen).
  void share(win::ScreenStorage* storage) { storage_ = storage; }
  win::ScreenStorage* storage() const { return storage_; }
  // Empty before the framebuffer is shared and after it went.
  win::PixelView view() const;

 private:
  win::ScreenSize size_;
  std::vector<std::uint32_t> initial_;
  win::ScreenStorage* storage_ = nullptr;
};

class Presenter {
 public:
  // Shows `area` of the screen (screen pixels; the buffer is its size); `source`
  // outlives it.
  Presenter(const ScreenSource& source, win::PixelRect area);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // The framebuffer is going: it draws no more, wherever it lives.
  void forget_storage() { lent_ = nullptr; }
  // The presenter is going: a framebuffer that lives in one of its buffers moves home
  // first, so that another presenter can take it while this one's buffer still shows.
  void give_back_storage();

  // From now on show the screen on `surface` (configured), starting with all of it.
  // False with `error` set when no buffer can be made.
  bool attach(wl_surface* surface, wl_shm* shm, std::string& error);
  bool attached() const { return surface_ != nullptr; }

  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage);
  // After the connection's events were read: commits what waited for a frame callback
  // or a released buffer.
  void commit_pending();
  // Before the platform may draw again: the framebuffer must lie in memory the
  // compositor does not read. `sync` waits until the compositor has answered every
  // request so far, so that a release on its way arrives.
  template <class Sync>
  void prepare_drawing(Sync sync) {
    if (lent_ == nullptr || !lent_->busy()) return;
    sync();
    if (lent_ != nullptr && lent_->busy()) stop_lending();
  }

  const PresentStats& stats() const { return stats_; }

 private:
  struct Slot {
    std::unique_ptr<ShmBuffer> buffer;
    std::vector<win::PixelRect> missing;  // what changed since this buffer was shown
  };

  void stop_lending();
  int width() const { return area_.right - area_.left; }
  int height() const { return area_.bottom - area_.top; }
  // A buffer that the compositor has released, made if needed; null when all are busy
  // and no more may be made.
  Slot* free_slot();
  void commit(Slot& slot);
  static void frame_done(void* data, wl_callback* callback, std::uint32_t time);

  const ScreenSource& source_;
  win::PixelRect area_;
  wl_surface* surface_ = nullptr;
  wl_shm* shm_ = nullptr;
  std::vector<Slot> slots_;
  ShmBuffer* lent_ = nullptr;  // the buffer the framebuffer lives in, if any
  bool lending_possible_ = true;
  wl_callback* frame_ = nullptr;  // the frame callback of the last commit, until done
  std::vector<win::PixelRect> pending_;  // damage not yet committed, buffer pixels
  PresentStats stats_;
};

}  // namespace host::wayland
