// The screen's picture on the covering surface: only what changed is committed.
//
// Implements: one shared-memory buffer of the surface's size, attached again with the
// damage of each commit. On a surface that shows the whole screen the framebuffer lives
// in that buffer (win::ScreenStorage; from the start where the desktop was copied
// straight into it), so that presenting sends the damage without a copy; on a part of a
// screen that spans several outputs each commit copies the damage into it first.
// Commits carry wl_surface.damage_buffer rectangles and wait for the frame callback of
// the previous one, so a burst of presents between two frames of the output becomes
// one commit. The figures for SPIEGELFLUG_STATS.
// The compositor may still hold the buffer when the platform draws again: one that
// gives it back once it has taken the pixels in is waited for; one that keeps it while
// it shows it (it reads the pixels when it paints, as sway's pixman renderer does) is
// drawn into all the same, as the X11 backend draws into the image the X server shows.
// The compositor paints some time after a commit: a paint that falls inside the next
// tick can show part of that tick for one frame, and the commit after it carries that
// tick's damage, so the frame after is right. A second buffer would spare that frame at
// the cost of a screenful of memory and a copy of every damage.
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
  std::uint64_t copied_pixels = 0;   // pixels copied into the buffer (none while lent)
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

  // Whether the surface shows the whole screen, so that the framebuffer can live in its
  // buffer.
  bool holds_screen() const { return lending_possible_; }
  // The framebuffer is going: it draws no more, wherever it lives.
  void forget_storage() { lent_ = false; }
  // The presenter is going: a framebuffer that lives in its buffer moves home first, so
  // that another presenter can take it while this one's buffer still shows.
  void give_back_storage();

  // From now on show the screen on `surface` (configured), starting with all of it.
  // `in_place`, for a presenter that holds_screen(): the buffer, of the screen's size,
  // that the framebuffer lives in already; else a new buffer is made. False with `error`
  // set when none can be made.
  bool attach(wl_surface* surface, wl_shm* shm, std::unique_ptr<ShmBuffer> in_place,
              std::string& error);

  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage);
  // After the connection's events were read: commits what waited for a frame callback
  // or a released buffer.
  void commit_pending();
  // Before the platform may draw again into the buffer the compositor was given: a
  // compositor that releases it once it has taken the pixels in gets the time to.
  // `sync` waits until the compositor has answered every request so far, so that a
  // release on its way arrives; one that has not come by then never comes before the
  // next buffer would (the compositor holds the buffer it shows), and it is not waited
  // for again.
  template <class Sync>
  void prepare_drawing(Sync sync) {
    if (!lent_ || compositor_holds_ || !buffer_->busy()) return;
    sync();
    compositor_holds_ = buffer_->busy();
  }

  const PresentStats& stats() const { return stats_; }

 private:
  int width() const { return area_.right - area_.left; }
  int height() const { return area_.bottom - area_.top; }
  // Brings the buffer up to the framebuffer where it does not live there.
  void copy_pending();
  void commit();
  static void frame_done(void* data, wl_callback* callback, std::uint32_t time);

  const ScreenSource& source_;
  win::PixelRect area_;
  wl_surface* surface_ = nullptr;
  std::unique_ptr<ShmBuffer> buffer_;
  bool lent_ = false;  // the framebuffer lives in the buffer
  bool lending_possible_ = true;
  bool compositor_holds_ = false;  // the compositor keeps the buffer while it shows it
  wl_callback* frame_ = nullptr;  // the frame callback of the last commit, until done
  std::vector<win::PixelRect> pending_;  // damage not yet committed, buffer pixels
  PresentStats stats_;
};

}  // namespace host::wayland
