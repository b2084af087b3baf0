// Records a run as an animated GIF (--record FILE.gif, through giflib).
//
// Contract: the host makes one recorder before the run, hands it the screen once at the
// start and then on every tick of the saver window (from the dispatch observer), and
// once more with finish() at the end. Without --record no recorder exists, so an ordinary run
// does no work per tick. The cursor is never part of a frame; it is not in the
// framebuffer.
//
// Each frame is shown for the virtual time until the next one, in GIF centiseconds; the
// rounding remainder is carried forward so that the GIF keeps the run's pace. A tick
// that changes nothing makes no frame (the previous one stays longer), and ticks closer
// together than min_delay_cs are merged, because viewers slow frames that short down.
// A frame stores only the bounding box of what changed since the previous frame, with
// unchanged pixels inside it transparent, in a palette of its own: exact when its
// colours fit, otherwise a uniform 6x7x6 colour cube.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

struct GifFileType;

namespace host {

class GifRecorder {
 public:
  // Creates the file; nullptr and the reason in `error` when that fails.
  static std::unique_ptr<GifRecorder> create(const std::string& path, win::ScreenSize size,
                                             std::string& error);
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // The screen as it is at virtual time `time_ms`; must have the recorder's size.
  void add_frame(const win::PixelView& screen, std::uint32_t time_ms);
  // Takes the screen as the run left it, writes the last frame and closes the file.
  // False, with the reason, when writing failed at any point of the run.
  bool finish(const win::PixelView& screen, std::uint32_t time_ms, std::string& error);

  // Viewers show frames of 0 or 1 centiseconds for much longer; shorter ticks merge.
  static constexpr int min_delay_cs = 2;

 private:
  GifRecorder(GifFileType* gif, std::string path, win::ScreenSize size);
  void emit_pending(int delay_cs);
  bool check(int giflib_result);

  GifFileType* gif_;
  std::string path_;
  win::ScreenSize size_;
  std::vector<std::uint32_t> shown_;    // the picture after the frames written so far
  std::vector<std::uint32_t> pending_;  // the picture of the frame not yet written
  bool have_pending_ = false;
  bool wrote_first_ = false;
  std::uint32_t origin_ms_ = 0;  // virtual time of the first frame
  std::int64_t emitted_cs_ = 0;  // GIF time at which the pending frame shows
  int last_delay_cs_ = 0;
  std::string error_;  // the first write error
};

}  // namespace host
