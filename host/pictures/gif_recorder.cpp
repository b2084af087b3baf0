/*
 * Turns a series of screens into GIF frames while holding back the newest one, because a frame's
 * delay is known only when the next change arrives. add_frame() compares the screen with pending_
 * and, on a change, has emit_pending() write the old pending picture with the time it was up.
 * emit_pending() diffs that picture against shown_, builds a palette for the changed box and hands
 * giflib the indexes. The first error, kept in error_, stops further frames. finish() must come
 * last, since it writes the held frame and closes the file.
 */
#include "host/pictures/gif_recorder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace host {

namespace {

struct Bounds {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool empty() const { return right <= left || bottom <= top; }
};

// The smallest rectangle that holds every pixel in which `now` differs from `before`.
Bounds changed_bounds(const std::vector<std::uint32_t>& before,
                      const std::vector<std::uint32_t>& now, win::ScreenSize size) {
  // Starts inside out, so the first differing row replaces all four values through min and max. If
  // no row differs, right stays 0 and empty() reports it.
  Bounds bounds{size.width, size.height, 0, 0};
  for (int y = 0; y < size.height; ++y) {
    const std::uint32_t* a = before.data() + std::size_t(y) * size.width;
    const std::uint32_t* b = now.data() + std::size_t(y) * size.width;
    if (std::memcmp(a, b, sizeof(std::uint32_t) * size.width) == 0) continue;
    // The two scans have no range check: the memcmp above has proved that the row holds a
    // difference, and both stop there at the latest.
    int left = 0, right = size.width;
    while (a[left] == b[left]) ++left;
    while (a[right - 1] == b[right - 1]) --right;
    bounds = {std::min(bounds.left, left), std::min(bounds.top, y), std::max(bounds.right, right),
              y + 1};
  }
  return bounds;
}

// Palette indexes of one frame.
class FramePalette {
 public:
  // `colours` are the distinct colours that must be drawn; `transparent` reserves an
  // index for pixels that keep the previous frame's colour.
  FramePalette(const std::unordered_map<std::uint32_t, int>& colours, bool transparent) {
    // A GIF palette holds at most 256 entries, and the transparent index takes one of them. So 256
    // colours are exact in a frame without transparency but go to the cube in one with it.
    const int capacity = transparent ? 255 : 256;
    exact_ = int(colours.size()) <= capacity;
    if (exact_) {
      exact_index_ = colours;
      entries_.resize(colours.size());
      for (const auto& [colour, index] : colours) entries_[std::size_t(index)] = colour;
    } else {
      // The nesting order fixes the index as r * 42 + g * 6 + b, which index_of() relies on. The
      // 252 entries leave room for the transparent one.
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
          for (int b = 0; b < 6; ++b)
            entries_.push_back(std::uint32_t(r * 51) << 16 | std::uint32_t(g * 255 / 6) << 8 |
                               std::uint32_t(b * 51));
    }
    if (transparent) {
      transparent_index_ = int(entries_.size());
      entries_.push_back(0);
    }
  }

  GifPixelType index_of(std::uint32_t colour) const {
    if (exact_) return GifPixelType(exact_index_.at(colour));
    // Adding 127 before the division rounds to the nearest level. For 0x808080 red gives (128 * 5
    // + 127) / 255 = 3, and green and blue give 3 too, so the index is 3 * 42 + 3 * 6 + 3 = 147.
    const auto level = [](std::uint32_t channel, int steps) {
      return int((channel * std::uint32_t(steps - 1) + 127) / 255);
    };
    return GifPixelType(level(colour >> 16 & 0xFF, 6) * 42 + level(colour >> 8 & 0xFF, 7) * 6 +
                        level(colour & 0xFF, 6));
  }
  int transparent_index() const { return transparent_index_; }

  // A giflib colour map; its size must be a power of two.
  ColorMapObject* make_map() const {
    // Rounds up, so 3 entries make a map of 4 and 253 make one of 256; the slots left over are
    // filled with black. The caller owns the map.
    int size = 2;
    while (size < int(entries_.size())) size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (map == nullptr) return nullptr;
    for (int i = 0; i < size; ++i) {
      const std::uint32_t colour = i < int(entries_.size()) ? entries_[std::size_t(i)] : 0;
      map->Colors[i] = {GifByteType(colour >> 16), GifByteType(colour >> 8), GifByteType(colour)};
    }
    return map;
  }

 private:
  bool exact_ = true;
  std::unordered_map<std::uint32_t, int> exact_index_;
  std::vector<std::uint32_t> entries_;
  int transparent_index_ = NO_TRANSPARENT_COLOR;
};

struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

std::unique_ptr<GifRecorder> GifRecorder::create(const std::string& path, win::ScreenSize size,
                                                 std::string& error) {
  // Opened here, because giflib would create the file readable by its owner only.
  const int handle = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (handle < 0) {
    error = path + ": cannot create the GIF file (" + std::strerror(errno) + ")";
    return nullptr;
  }
  int code = 0;
  GifFileType* gif = EGifOpenFileHandle(handle, &code);
  if (gif == nullptr) {
    close(handle);
    error = path + ": cannot create the GIF file (" + GifErrorString(code) + ")";
    return nullptr;
  }
  // From here the recorder owns the GIF file, so a failed header write below closes it through the
  // destructor.
  std::unique_ptr<GifRecorder> recorder(new GifRecorder(gif, path, size));
  // Must come before the screen descriptor, which writes the version into the header. The
  // extensions used here belong to GIF89a.
  EGifSetGifVersion(gif, true);
  // Loop for ever: the NETSCAPE2.0 application extension with a loop count of 0.
  static constexpr GifByteType loop_forever[] = {1, 0, 0};
  if (!recorder->check(EGifPutScreenDesc(gif, size.width, size.height, 8, 0, nullptr)) ||
      !recorder->check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE)) ||
      !recorder->check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0")) ||
      !recorder->check(EGifPutExtensionBlock(gif, 3, loop_forever)) ||
      !recorder->check(EGifPutExtensionTrailer(gif))) {
    error = recorder->error_;
    return nullptr;
  }
  return recorder;
}

GifRecorder::GifRecorder(GifFileType* gif, std::string path, win::ScreenSize size)
    : gif_(gif),
      path_(std::move(path)),
      size_(size),
      shown_(std::size_t(size.width) * size.height),
      pending_(std::size_t(size.width) * size.height) {}

GifRecorder::~GifRecorder() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifRecorder::check(int giflib_result) {
  if (giflib_result == GIF_OK) return true;
  // Keeps the first failure, as later ones tend to follow from it. A non-empty error_ is also what
  // makes add_frame() and finish() stop writing frames.
  if (error_.empty()) {
    error_ = path_ + ": cannot write the GIF file (" + GifErrorString(gif_->Error) + ")";
  }
  return false;
}

void GifRecorder::add_frame(const win::PixelView& screen, std::uint32_t time_ms) {
  if (!error_.empty()) return;
  const auto copy_into = [&](std::vector<std::uint32_t>& target) {
    for (int y = 0; y < size_.height; ++y) {
      std::copy_n(screen.pixels + std::size_t(y) * screen.stride, size_.width,
                  target.begin() + std::size_t(y) * size_.width);
    }
  };
  if (!have_pending_) {
    copy_into(pending_);
    have_pending_ = true;
    origin_ms_ = time_ms;
    return;
  }
  bool same = true;
  for (int y = 0; y < size_.height && same; ++y) {
    same = std::equal(pending_.begin() + std::size_t(y) * size_.width,
                      pending_.begin() + std::size_t(y + 1) * size_.width,
                      screen.pixels + std::size_t(y) * screen.stride);
  }
  if (same) return;
  // Rounds the time since the start, not each step, so errors do not add up: changes at 55, 110
  // and 165 ms fall on 6, 11 and 17 centiseconds, giving delays of 6, 5 and 6. The unsigned
  // subtraction stays right when the millisecond clock wraps.
  const std::int64_t total_cs = (std::int64_t(time_ms - origin_ms_) + 5) / 10;
  const int delay_cs = int(total_cs - emitted_cs_);
  // When too little time has passed, the pending picture is replaced unwritten and emitted_cs_
  // stays, so the new picture takes over its start. With changes at 10 and 30 ms, the first gives
  // a delay of 1 and merges; the second gives 3 and writes the merged picture.
  if (delay_cs >= min_delay_cs) {
    emit_pending(delay_cs);
    emitted_cs_ += delay_cs;
  }
  copy_into(pending_);
}

void GifRecorder::emit_pending(int delay_cs) {
  last_delay_cs_ = delay_cs;
  Bounds bounds = wrote_first_ ? changed_bounds(shown_, pending_, size_)
                               : Bounds{0, 0, size_.width, size_.height};
  // A frame that changes nothing still holds its time: one transparent pixel.
  const bool nothing_changed = bounds.empty();
  // This happens when merged ticks changed the screen and then changed it back to what is already
  // shown.
  if (nothing_changed) bounds = {0, 0, 1, 1};

  std::unordered_map<std::uint32_t, int> colours;
  bool transparent = nothing_changed;
  for (int y = bounds.top; y < bounds.bottom && !nothing_changed; ++y) {
    for (int x = bounds.left; x < bounds.right; ++x) {
      const std::size_t at = std::size_t(y) * size_.width + x;
      // Transparency is reserved only if the box holds an unchanged pixel; a box that changed
      // throughout can use the full 256 colours.
      if (wrote_first_ && shown_[at] == pending_[at]) transparent = true;
      // Past 256 colours the cube takes over, so counting further is wasted work.
      else if (colours.size() <= 256)
        colours.try_emplace(pending_[at], int(colours.size()));
    }
  }
  const FramePalette palette(colours, transparent);
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  std::vector<GifPixelType> indexes(std::size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = std::size_t(y + bounds.top) * size_.width + (x + bounds.left);
      // Must match the test in the counting loop above: a pixel drawn here but not counted there
      // would make the exact palette's at() throw.
      const bool keep = nothing_changed || (wrote_first_ && shown_[at] == pending_[at]);
      indexes[std::size_t(y) * width + x] =
          keep ? GifPixelType(palette.transparent_index()) : palette.index_of(pending_[at]);
    }
  }

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // later frames draw over this one
  // The GIF format stores the delay in 16 bits, so a longer hold is cut to 65535 centiseconds,
  // about 655 seconds.
  control.DelayTime = std::min(delay_cs, 65535);
  control.TransparentColor = palette.transparent_index();
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  const std::unique_ptr<ColorMapObject, MapFreer> map(palette.make_map());
  if (!check(map ? GIF_OK : GIF_ERROR) ||
      !check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension)) ||
      !check(EGifPutImageDesc(gif_, bounds.left, bounds.top, width, height, false, map.get())) ||
      !check(EGifPutLine(gif_, indexes.data(), int(indexes.size())))) {
    return;
  }
  wrote_first_ = true;
  // shown_ keeps the source colours even where the cube approximated them, so an unchanged pixel
  // still compares equal next time. pending_ now holds the older picture, which add_frame()
  // overwrites at once.
  shown_.swap(pending_);
}

bool GifRecorder::finish(const win::PixelView& screen, std::uint32_t time_ms, std::string& error) {
  add_frame(screen, time_ms);
  if (error_.empty()) {
    // The last frame has no successor to time it: it keeps the run's pace.
    const std::int64_t total_cs = (std::int64_t(time_ms - origin_ms_) + 5) / 10;
    // If the final screen has just become pending, no time has passed for it and the previous
    // delay is used. If it had been up for a while, that time counts when longer.
    emit_pending(std::max({int(total_cs - emitted_cs_), last_delay_cs_, min_delay_cs}));
  }
  // Closing frees the GIF object, so its error comes through `code` rather than check(), and gif_
  // is cleared to keep the destructor from closing it again.
  int code = 0;
  const int closed = EGifCloseFile(gif_, &code);
  gif_ = nullptr;
  if (closed != GIF_OK && error_.empty()) {
    error_ = path_ + ": cannot write the GIF file (" + GifErrorString(code) + ")";
  }
  error = error_;
  return error_.empty();
}

}  // namespace host
