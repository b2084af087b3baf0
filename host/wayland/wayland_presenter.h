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
// Does not implement: scaling (the screen is the output's size), a GPU path.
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

class Presenter {
 public:
  Presenter(win::ScreenSize screen, std::vector<std::uint32_t> initial_picture);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Hands over the screen as it starts (win::Backend::take_initial_screen); the
  // framebuffer keeps it, so nothing here holds a second screenful.
  std::vector<std::uint32_t> take_initial_picture() { return std::move(initial_); }
  // The framebuffer, or null once it is going (win::Backend::share_screen).
  void share(win::ScreenStorage* storage);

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

  win::PixelView source() const;
  void stop_lending();
  // A buffer that the compositor has released, made if needed; null when all are busy
  // and no more may be made.
  Slot* free_slot();
  void commit(Slot& slot);
  static void frame_done(void* data, wl_callback* callback, std::uint32_t time);

  win::ScreenSize screen_;
  std::vector<std::uint32_t> initial_;  // until the framebuffer takes it
  win::ScreenStorage* storage_ = nullptr;
  wl_surface* surface_ = nullptr;
  wl_shm* shm_ = nullptr;
  std::vector<Slot> slots_;
  ShmBuffer* lent_ = nullptr;  // the buffer the framebuffer lives in, if any
  bool lending_possible_ = true;
  wl_callback* frame_ = nullptr;  // the frame callback of the last commit, until done
  std::vector<win::PixelRect> pending_;  // damage not yet committed
  PresentStats stats_;
};

}  // namespace host::wayland
